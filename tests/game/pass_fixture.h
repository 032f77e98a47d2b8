#pragma once
// A pass scene as the content builds it, played offline outside any room (the car loader
// makes a plain car): the run's controller, the player's car and rams, kinematic boxes that
// the tests push against the car's side through the physics scene to make contacts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/build_list.h"
#include "engine/core/prefs.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/rigidbody.h"
#include "game/pass/pass_launcher.h"
#include "game/pass/pass_obstacles.h"
#include "game/pass/perevall_win_or_lose.h"
#include "net/bridge/network.h"

namespace game::testing {

// Counts the player's contacts with its object, with their times.
class TouchCounter : public engine::Component {
    ENGINE_COMPONENT(TouchCounter)
public:
    TouchCounter() = default;
    std::vector<float> times;
    int count() const { return static_cast<int>(times.size()); }
    void OnCollisionEnter(const engine::Collision& c) override {
        if (c.gameObject && c.gameObject->CompareTag("Player")) times.push_back(world().time());
    }
};

struct Ram {
    engine::GameObject* go = nullptr;
    engine::Rigidbody* body = nullptr;
    TouchCounter* touches = nullptr;
    CollisionPereval* obstacle = nullptr;
    engine::Vector3 home;
    engine::Vector3 towardsCar;
};

class PassSceneTest : public ::testing::Test {
protected:
    engine::World world{Options()};
    engine::World::Scope scope{world};

    static engine::WorldOptions Options() {
        engine::WorldOptions o;
        o.buildList = content::BuildList();
        o.seed = 5;
        return o;
    }
    void SetUp() override {
        world.prefs().SetInt("Car0", 3);
        world.prefs().SetInt("CarID", 0);
        net::Network::Of(world).client().SetOfflineMode(true);
        ChangeTrafficRank::AmountTraffic(world) = 10;
    }
    // Opens a pass scene and lets the car settle on its wheels.
    void Open(int buildIndex = content::scene::kPass) {
        world.LoadSceneNow(buildIndex);
        world.StepSeconds(1.5f);
    }
    PerevallWinOrLose* Run() { return PerevallWinOrLose::instance(world); }
    engine::GameObject* Car() { return world.FindWithTag("Player"); }
    // An object by path, shown or hidden.
    engine::GameObject* At(const std::string& path) {
        const size_t slash = path.find('/');
        const std::string root = path.substr(0, slash);
        for (engine::GameObject* go : world.RootObjects()) {
            if (go->name() != root) continue;
            if (slash == std::string::npos) return go;
            if (engine::Transform* t = go->transform()->Find(path.substr(slash + 1)))
                return t->gameObject();
        }
        return nullptr;
    }
    bool Shown(const std::string& path) {
        engine::GameObject* go = At(path);
        return go && go->activeInHierarchy();
    }
    std::string Text(const std::string& path) {
        engine::GameObject* go = At(path);
        auto* l = go ? go->GetComponent<engine::Label>() : nullptr;
        return l ? l->text() : std::string("<none>");
    }

    // A counting obstacle beside the car (side -1 left, +1 right), clear of it.
    Ram AddRam(float side) {
        Ram r;
        engine::Vector3 car = Car()->transform()->position();
        r.home = {car.x + side * 2.0f, 1.0f, car.z};
        r.towardsCar = {-side, 0.0f, 0.0f};
        r.go = world.CreateObject(side < 0.0f ? "RamLeft" : "RamRight");
        r.go->transform()->set_position(r.home);
        r.go->AddComponent<engine::BoxCollider>()->size = {1.0f, 2.0f, 3.0f};
        r.body = r.go->AddComponent<engine::Rigidbody>();
        r.body->isKinematic = true;
        r.body->useGravity = false;
        r.touches = r.go->AddComponent<TouchCounter>();
        r.go->AddComponent<engine::AudioSource>()->playOnAwake = false;
        r.obstacle = r.go->AddComponent<CollisionPereval>();
        r.obstacle->ALALA();
        world.Step();
        return r;
    }
    // Pushes the ram against the car until it touches, then takes it back; false when it never
    // touched.
    bool Bump(Ram& r) {
        const int before = r.touches->count();
        for (int i = 0; i < 120 && r.touches->count() == before; ++i) {
            r.body->MovePosition(r.go->transform()->position() + r.towardsCar * 0.05f);
            world.Step();
        }
        const bool touched = r.touches->count() > before;
        r.go->transform()->set_position(r.home);
        world.StepFrames(2);
        return touched;
    }
    // Moves the finish volume onto the car and steps until the run has ended, holding the
    // run's clock at `seconds` until the finish is taken.
    void FinishAt(float seconds, int contacts, int traffic) {
        PerevallWinOrLose* run = Run();
        run->ColisionInGame = contacts;
        run->AmountTraffic = traffic;
        run->transform()->set_position(Car()->transform()->position() +
                                       engine::Vector3{0.0f, 1.0f, 0.0f});
        for (int i = 0; i < 20 && !run->wasFinish; ++i) {
            run->TimeForLevel = seconds;
            world.Step();
        }
    }
};

}  // namespace game::testing
