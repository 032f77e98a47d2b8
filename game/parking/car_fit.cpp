#include "game/parking/car_fit.h"

#include <algorithm>
#include <bit>
#include <limits>
#include <string>

#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/wheel_collider.h"

namespace game {

namespace {

using engine::Vector3;

constexpr const char* kFrontTag = "Front";
constexpr const char* kBackTag = "Back";
// The end markers are trigger volumes only the park places read: on the layer that casts skip,
// so that the chase camera's obstacle cast (and the drone's pick ray) sees through them. On the
// car's own layer they held the chase camera at the car's back.
constexpr int kMarkerLayer =
    std::countr_zero(static_cast<unsigned>(engine::Physics::IgnoreRaycastLayer));

// Marks a car as fitted, so that the fitter looks at it once.
class ParkingFitted : public engine::Component {
    ENGINE_COMPONENT(ParkingFitted)
public:
    ParkingFitted() = default;
};

bool HasSolidBody(const engine::GameObject& car) {
    for (engine::Collider* c : car.GetComponentsInChildren<engine::Collider>(true)) {
        if (c->isTrigger || dynamic_cast<engine::WheelCollider*>(c)) continue;
        if (c->attachedRigidbody() && c->gameObject()->CompareTag(car.tag())) return true;
    }
    return false;
}

bool HasTagged(const engine::GameObject& car, const char* tag) {
    for (engine::Collider* c : car.GetComponentsInChildren<engine::Collider>(true))
        if (c->isTrigger && c->gameObject()->CompareTag(tag)) return true;
    return false;
}

// The car's body box in its root's space: from its wheels when it has some.
engine::Bounds BodyBox(const engine::GameObject& car) {
    const auto wheels = car.GetComponentsInChildren<engine::WheelCollider>(true);
    if (wheels.empty()) return engine::Bounds(Vector3{0.0f, 0.75f, 0.0f}, {1.8f, 0.7f, 4.2f});
    const float big = std::numeric_limits<float>::max();
    Vector3 lo{big, big, big}, hi{-big, -big, -big};
    float radius = 0.0f;
    for (const engine::WheelCollider* w : wheels) {
        Vector3 at =
            car.transform()->InverseTransformPoint(w->transform()->TransformPoint(w->center));
        lo = Vector3::Min(lo, at);
        hi = Vector3::Max(hi, at);
        radius = std::max(radius, w->radius);
    }
    const Vector3 size{std::max(hi.x - lo.x + 0.3f, 1.2f), 0.7f,
                       std::max(hi.z - lo.z + 2.0f * radius + 0.6f, 2.5f)};
    // The box sits on the wheel centres, clear of the ground the tyres stand on.
    const Vector3 center{(lo.x + hi.x) * 0.5f, hi.y + size.y * 0.5f, (lo.z + hi.z) * 0.5f};
    return engine::Bounds(center, size);
}

void AddMarker(engine::World& w, engine::GameObject& car, const char* tag, Vector3 at,
               Vector3 size) {
    engine::GameObject* marker = w.CreateObject(tag, car.transform());
    marker->set_tag(tag);
    marker->set_layer(kMarkerLayer);
    marker->transform()->set_localPosition(at);
    auto* box = marker->AddComponent<engine::BoxCollider>();
    box->isTrigger = true;
    box->size = size;
}

}  // namespace

ParkingFit FitForParking(engine::GameObject& car) {
    ParkingFit fit;
    engine::World& w = car.world();
    const engine::Bounds box = BodyBox(car);
    if (!HasSolidBody(car)) {
        // The body must not move the car's centre of mass: the model was tuned without it.
        if (auto* rb = car.GetComponent<engine::Rigidbody>())
            if (rb->automaticCenterOfMass()) rb->set_centerOfMass(rb->centerOfMass());
        auto* body = car.AddComponent<engine::BoxCollider>();
        body->center = box.center;
        body->size = box.size();
        fit.body = true;
    }
    const Vector3 markerSize{box.size().x * 0.5f, 0.3f, 0.3f};
    const float endInset = 0.2f;
    if (!HasTagged(car, kFrontTag)) {
        AddMarker(w, car, kFrontTag, {box.center.x, box.center.y, box.max().z - endInset},
                  markerSize);
        fit.front = true;
    }
    if (!HasTagged(car, kBackTag)) {
        AddMarker(w, car, kBackTag, {box.center.x, box.center.y, box.min().z + endInset},
                  markerSize);
        fit.back = true;
    }
    if (fit.body || fit.front || fit.back)
        w.log().Info("Parking: fitted '" + car.name() + "' with" + (fit.body ? " a body" : "") +
                     (fit.front || fit.back ? " end markers" : ""));
    return fit;
}

void ParkingCarFitter::Update() {
    // The cars still to fit are looked up again only when the hierarchy changed (a car
    // arrived, got its body, or was re-tagged); fitting one changes it, so the next frame looks
    // again and finds nothing left to do.
    const auto& unfitted = cars_.Get(world(), [this] {
        std::vector<engine::GameObject*> out;
        for (engine::GameObject* car : world().FindGameObjectsWithTag("Player"))
            if (!car->GetComponent<ParkingFitted>() && car->GetComponent<engine::Rigidbody>())
                out.push_back(car);
        return out;
    });
    for (engine::GameObject* car : unfitted) {
        car->AddComponent<ParkingFitted>();
        FitForParking(*car);
    }
}

}  // namespace game
