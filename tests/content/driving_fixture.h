#pragma once
// A driving scene of the build list played offline outside any room (the player's car comes as
// a plain instance), with a tap on a HUD button by path.
#include <gtest/gtest.h>

#include <string>

#include "content/build_list.h"
#include "engine/core/prefs.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "net/bridge/network.h"

namespace content::testing {

class DrivingSceneTest : public ::testing::Test {
protected:
    engine::World world{Options()};
    engine::World::Scope scope{world};

    static engine::WorldOptions Options() {
        engine::WorldOptions o;
        o.buildList = content::BuildList();
        o.seed = 5;
        return o;
    }
    void SetUp() override { net::Network::Of(world).client().SetOfflineMode(true); }

    // Loads the scene with the car `carId` chosen.
    void Load(int buildIndex, int carId = 0) {
        world.prefs().SetInt("CarID", carId);
        world.LoadSceneNow(buildIndex);
    }
    bool Tap(const std::string& path) {
        engine::GameObject* go = world.Find(path);
        auto* b = go ? go->GetComponent<engine::Button>() : nullptr;
        return b && b->Click();
    }
};

}  // namespace content::testing
