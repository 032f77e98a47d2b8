// The scenes of one thread share the constraint solver and the wheel pass's buffers (they keep
// nothing from one use to the next): scenes stepped in turn end exactly where each ends when
// stepped alone, to the bit, whatever their sizes and in either order.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/physics/collision.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_scene.h"
#include "engine/physics/wheel_collider.h"

namespace engine {
namespace {

constexpr float kStep = 0.02f;

// What the crate hears of its collisions, as bits: the step's contacts and pairs are gathered
// in buffers the scenes share too.
class Heard : public Component {
    ENGINE_COMPONENT(Heard)
public:
    std::vector<std::uint32_t> bits;
    void OnCollisionEnter(const Collision& c) override { Note(1, c); }
    void OnCollisionStay(const Collision& c) override { Note(2, c); }
    void OnCollisionExit(const Collision& c) override { Note(3, c); }

private:
    void Note(std::uint32_t kind, const Collision& c) {
        bits.push_back(kind);
        bits.push_back(static_cast<std::uint32_t>(c.contactCount()));
        for (const ContactPoint& p : c.contacts) {
            bits.push_back(std::bit_cast<std::uint32_t>(p.point.x));
            bits.push_back(std::bit_cast<std::uint32_t>(p.separation));
        }
        bits.push_back(std::bit_cast<std::uint32_t>(c.impulse.y));
    }
};
constexpr int kSteps = 120;

void Box(World& w, const std::string& name, Vector3 pos, Vector3 size,
         Transform* parent = nullptr) {
    GameObject* go = w.CreateObject(name, parent);
    go->transform()->set_localPosition(pos);
    go->AddComponent<BoxCollider>()->size = size;
}

// A dynamic car: two boxes and `wheels` driven wheels along its sides.
void Car(World& w, const std::string& name, Vector3 pos, float yaw, int wheels, float torque) {
    GameObject* car = w.CreateObject(name);
    car->transform()->set_position(pos);
    car->transform()->set_rotation(Quaternion::Euler(0, yaw, 0));
    auto* rb = car->AddComponent<Rigidbody>();
    rb->mass = 1200.0f;
    Box(w, name + "-hull", {0, 0.1f, 0}, {1.8f, 0.5f, 4.0f}, car->transform());
    Box(w, name + "-roof", {0, 0.6f, -0.3f}, {1.5f, 0.5f, 2.0f}, car->transform());
    for (int i = 0; i < wheels; ++i) {
        GameObject* go = w.CreateObject(name + "-wheel", car->transform());
        float along = 1.4f - 2.8f * static_cast<float>(i / 2) / static_cast<float>(wheels / 2 - 1);
        go->transform()->set_localPosition({i % 2 ? 0.8f : -0.8f, -0.2f, along});
        auto* wc = go->AddComponent<WheelCollider>();
        wc->radius = 0.35f;
        wc->suspensionDistance = 0.25f;
        wc->motorTorque = torque;
        wc->steerAngle = i < 2 ? 6.0f : 0.0f;
    }
}

// Scenes of different sizes, where cars meet the ground, steps, each other and a loose crate.
void Build(World& w, int variant) {
    Box(w, "ground", {0, -0.5f, 0}, {200, 1, 200});
    for (int i = 0; i < 6 + variant * 5; ++i)
        Box(w, "step", {-3.0f + 1.1f * static_cast<float>(i % 6), 0.06f, 3.0f + 2.0f * (i / 6)},
            {0.9f, 0.12f, 0.9f});
    GameObject* crate = w.CreateObject("crate");
    crate->transform()->set_position({0.3f, 0.6f, 9.0f});
    crate->AddComponent<BoxCollider>();
    crate->AddComponent<Rigidbody>()->mass = 40.0f;
    crate->AddComponent<Heard>();
    Car(w, "car", {0, 0.8f, 0}, 3.0f * static_cast<float>(variant), 4 + 2 * variant, 900.0f);
    if (variant > 0) Car(w, "other", {1.5f, 0.8f, 16.0f}, 180.0f, 4, 700.0f);
}

void Bits(std::vector<std::uint32_t>& out, float v) {
    out.push_back(std::bit_cast<std::uint32_t>(v));
}
void Bits(std::vector<std::uint32_t>& out, Vector3 v) {
    Bits(out, v.x);
    Bits(out, v.y);
    Bits(out, v.z);
}

// Every body's pose and velocities and every wheel's state after a step.
void Record(World& w, std::vector<std::uint32_t>& out) {
    for (Rigidbody* rb : w.FindObjectsOfType<Rigidbody>()) {
        Bits(out, rb->transform()->position());
        Quaternion q = rb->transform()->rotation();
        Bits(out, {q.x, q.y, q.z});
        Bits(out, q.w);
        Bits(out, rb->velocity);
        Bits(out, rb->angularVelocity);
    }
    for (Heard* h : w.FindObjectsOfType<Heard>()) {
        out.insert(out.end(), h->bits.begin(), h->bits.end());
        h->bits.clear();
    }
    for (WheelCollider* wc : w.FindObjectsOfType<WheelCollider>()) {
        Bits(out, wc->rpm());
        Bits(out, wc->compression());
        WheelHit h;
        out.push_back(wc->GetGroundHit(h) ? 1u : 0u);
        Bits(out, h.point);
        Bits(out, h.force);
        Bits(out, h.sidewaysSlip);
    }
}

std::vector<std::uint32_t> Alone(int variant) {
    World w;
    Build(w, variant);
    std::vector<std::uint32_t> out;
    for (int i = 0; i < kSteps; ++i) {
        w.Step(kStep);
        Record(w, out);
    }
    return out;
}

TEST(SharedBuffers, ScenesSteppedInTurnEndAsEachAlone) {
    const int variants[] = {0, 1, 2};
    std::vector<std::vector<std::uint32_t>> alone;
    for (int v : variants)
        alone.push_back(Alone(v));
    // The drive is not trivial: the cars move and their wheels meet something.
    ASSERT_NE(alone[0].size(), 0u);
    for (bool reversed : {false, true}) {
        SCOPED_TRACE(reversed ? "largest first" : "smallest first");
        std::vector<std::unique_ptr<World>> worlds;
        for (int v : variants) {
            worlds.push_back(std::make_unique<World>());
            Build(*worlds.back(), v);
        }
        std::vector<std::vector<std::uint32_t>> turns(worlds.size());
        for (int i = 0; i < kSteps; ++i)
            for (size_t k = 0; k < worlds.size(); ++k) {
                size_t at = reversed ? worlds.size() - 1 - k : k;
                worlds[at]->Step(kStep);
                Record(*worlds[at], turns[at]);
            }
        for (size_t k = 0; k < worlds.size(); ++k)
            EXPECT_TRUE(turns[k] == alone[k]) << "scene " << k;
    }
}

// Within the steps compared above the scenes' contacts went through the solver and were heard:
// the wheels met the ground, the crate was pushed and heard of its collisions.
TEST(SharedBuffers, TheScenesMeetThingsAndMove) {
    World w;
    Build(w, 1);
    GameObject* crate = w.Find("crate");
    ASSERT_NE(crate, nullptr);
    Vector3 start = crate->transform()->position();
    bool grounded = false;
    size_t heard = 0;
    for (int i = 0; i < kSteps; ++i) {
        w.Step(kStep);
        for (WheelCollider* wc : w.FindObjectsOfType<WheelCollider>())
            grounded = grounded || wc->isGrounded();
        heard += crate->GetComponent<Heard>()->bits.size();
    }
    EXPECT_TRUE(grounded);
    EXPECT_GT(heard, 0u);
    EXPECT_GT((crate->transform()->position() - start).magnitude(), 0.05f);
}

}  // namespace
}  // namespace engine
