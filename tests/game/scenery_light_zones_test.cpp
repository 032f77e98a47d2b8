// Light zones: per-light counts over overlapping zones, a car that goes away inside a zone,
// and the probe-placement octree.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/light.h"
#include "engine/render/renderer.h"
#include "game/scenery/light_zones.h"
#include "game/scenery/lighting_tools.h"

namespace game {
namespace {

using engine::GameObject;
using engine::Light;
using engine::Vector3;
using LightZones::LightZone;
using LightZones::LightZoneManager;

// Moves a kinematic player car through trigger boxes and checks the counts that decide which lamps
// are on. Entering a zone adds one to each light it lists, leaving takes one away, and the light
// stays on while its count in the manager is above zero. Lights must exist before AddZone is
// called, because FindLights runs inside it. The later tests run ProbesPlaceVolume::Generate on
// boxes with and without colliders, and check which anchor an override hands to its renderer.
class LightZonesTest : public ::testing::Test {
protected:
    engine::World world;
    engine::World::Scope scope{world};

    Light* AddLight(const std::string& name, Vector3 at) {
        GameObject* go = world.CreateObject(name);
        go->transform()->set_position(at);
        return go->AddComponent<Light>();
    }
    // A box trigger zone listing the lights found inside it.
    LightZone* AddZone(const std::string& name, Vector3 center, Vector3 size) {
        GameObject* go = world.CreateObject(name);
        go->transform()->set_position(center);
        auto* box = go->AddComponent<engine::BoxCollider>();
        box->isTrigger = true;
        box->size = size;
        auto* zone = go->AddComponent<LightZone>();
        // Called after the position and the box size are set, since the search uses the box as it
        // stands at this moment.
        zone->FindLights();
        return zone;
    }
    // A kinematic car body tagged "Player", moved by its transform.
    GameObject* AddCar(Vector3 at, const std::string& tag = "Player") {
        GameObject* go = world.CreateObject("Car");
        go->set_tag(tag);
        go->transform()->set_position(at);
        go->AddComponent<engine::BoxCollider>()->size = {1.8f, 1.2f, 4.0f};
        auto* rb = go->AddComponent<engine::Rigidbody>();
        // A kinematic body is not moved by forces or contacts, so the car stays exactly where
        // MoveTo puts it.
        rb->isKinematic = true;
        rb->useGravity = false;
        return go;
    }
    void MoveTo(GameObject* car, Vector3 at) {
        car->transform()->set_position(at);
        // Setting the position raises no enter or leave by itself; these frames let the physics
        // see the new overlaps before a test reads lamps or counts.
        world.StepFrames(3);
    }
    int CountOf(const Light* l) { return LightZoneManager::Instance(world)->CountOf(l); }
};

// Zone A covers z 0..20, zone B z 16..36; the lamp at z 18 is in both.
TEST_F(LightZonesTest, SharedLightStaysOnUntilTheLastZoneIsLeft) {
    Light* onlyA = AddLight("LampA", {0, 3, 5});
    Light* shared = AddLight("LampShared", {0, 3, 18});
    Light* onlyB = AddLight("LampB", {0, 3, 30});
    LightZone* a = AddZone("ZoneA", {0, 3, 10}, {10, 6, 20});
    LightZone* b = AddZone("ZoneB", {0, 3, 26}, {10, 6, 20});
    // A finds the lamps at z 5 and 18, B those at 18 and 30, so the shared lamp is in both lists.
    ASSERT_EQ(a->lights.size(), 2u);
    ASSERT_EQ(b->lights.size(), 2u);
    // The car is 4 m long and so covers z -22 to -18 here, short of zone A, which begins at 0.
    GameObject* car = AddCar({0, 1, -20});
    world.StepFrames(3);
    for (Light* l : {onlyA, shared, onlyB}) {
        EXPECT_FALSE(l->enabled()) << l->gameObject()->name() << " starts off";
        EXPECT_EQ(CountOf(l), 0);
    }
    // The two lists hold 2 + 2 entries but the shared lamp is registered once, which gives 3.
    EXPECT_EQ(LightZoneManager::Instance(world)->registeredCount(), 3);

    // One stop of the drive: where the car is put, which lamps should be on there, and how many
    // zones hold the shared lamp.
    struct Step {
        float z;
        const char* where;
        bool a, shared, b;
        int sharedCount;
    };
    // The car reaches 2 m either side of its z. At 18 it covers 16 to 20 and touches both zones,
    // at 30 it covers 28 to 32 and is clear of A, which ends at 20, and at 60 it is past B's end
    // at 36. The stops depend on each other, since each one starts from the counts the last one
    // left.
    const Step steps[] = {
        {5, "in A", true, true, false, 1},
        {18, "in A and B", true, true, true, 2},
        {30, "left A, in B", false, true, true, 1},
        {60, "left B", false, false, false, 0},
    };
    for (const Step& s : steps) {
        MoveTo(car, {0, 1, s.z});
        EXPECT_EQ(onlyA->enabled(), s.a) << s.where;
        EXPECT_EQ(shared->enabled(), s.shared) << s.where;
        EXPECT_EQ(onlyB->enabled(), s.b) << s.where;
        EXPECT_EQ(CountOf(shared), s.sharedCount) << s.where;
    }
}

TEST_F(LightZonesTest, LeavingWithoutEnteringNeverGoesBelowZero) {
    Light* lamp = AddLight("Lamp", {0, 3, 0});
    LightZone* zone = AddZone("Zone", {0, 3, 0}, {10, 6, 10});
    world.Step();
    LightZoneManager* m = LightZoneManager::Instance(world);
    // Lit by hand because zone lamps start off, so without this the check that a leave switches
    // the lamp off would prove nothing.
    lamp->set_enabled(true);
    // The manager is called directly, so these leaves have no enter before them. The count has to
    // stop at 0: if it went down to -2, the single enter below would bring it to -1 and the lamp
    // would stay dark with a car in the zone.
    m->SetZoneActive(*zone, false);
    m->SetZoneActive(*zone, false);
    EXPECT_EQ(m->CountOf(lamp), 0);
    EXPECT_FALSE(lamp->enabled()) << "a leave without an enter switches the lamp off";
    m->SetZoneActive(*zone, true);
    EXPECT_EQ(m->CountOf(lamp), 1);
    EXPECT_TRUE(lamp->enabled()) << "one enter after the stray leaves lights it";
}

TEST_F(LightZonesTest, OnlyPlayerCollidersCountAndEmptyEntriesAreSkipped) {
    Light* lamp = AddLight("Lamp", {0, 3, 0});
    LightZone* zone = AddZone("Zone", {0, 3, 0}, {10, 6, 10});
    // Placed ahead of the real lamp, so a loop that gave up at the empty entry would not reach the
    // lamp and the last check would fail.
    zone->lights.insert(zone->lights.begin(), engine::Ref<Light>());  // an empty entry
    GameObject* other = AddCar({0, 1, -20}, "Untagged");
    world.StepFrames(2);
    MoveTo(other, {0, 1, 0});
    EXPECT_FALSE(lamp->enabled()) << "a car that is not the player's";
    // Same body and same move as the first car, with a different tag, so it is the tag that
    // decides whether the lamp lights.
    GameObject* car = AddCar({0, 1, -20});
    world.StepFrames(2);
    MoveTo(car, {0, 1, 0});
    EXPECT_TRUE(lamp->enabled());
}

// The player's car going away inside a zone counts it out, however it goes.
TEST_F(LightZonesTest, CarThatGoesAwayInsideAZoneReleasesItsLights) {
    const char* ways[] = {"destroyed", "deactivated", "collider disabled"};
    for (const char* way : ways) {
        SCOPED_TRACE(way);
        // Each way gets a World of its own, hiding the fixture's, so that no count or lit lamp
        // carries over from the way before.
        engine::World w;
        engine::World::Scope s(w);
        GameObject* lampGo = w.CreateObject("Lamp");
        lampGo->transform()->set_position({0, 3, 0});
        auto* lamp = lampGo->AddComponent<Light>();
        GameObject* zoneGo = w.CreateObject("Zone");
        zoneGo->transform()->set_position({0, 3, 0});
        auto* box = zoneGo->AddComponent<engine::BoxCollider>();
        box->isTrigger = true;
        box->size = {10, 6, 10};
        zoneGo->AddComponent<LightZone>()->FindLights();
        GameObject* car = w.CreateObject("Car");
        car->set_tag("Player");
        car->transform()->set_position({0, 1, 0});
        auto* body = car->AddComponent<engine::BoxCollider>();
        auto* rb = car->AddComponent<engine::Rigidbody>();
        rb->isKinematic = true;
        // The car is made already inside the box, so the overlap found in the first frames has to
        // count as an enter although nothing drove in.
        w.StepFrames(3);
        ASSERT_TRUE(lamp->enabled());
        if (std::string(way) == "destroyed")
            w.Destroy(car);
        else if (std::string(way) == "deactivated")
            car->SetActive(false);
        else
            body->set_enabled(false);
        // The car has not moved, so no ordinary exit by distance can happen here. The zone has to
        // notice that the collider is gone and give the count back, or the lamp would stay lit for
        // good.
        w.StepFrames(2);
        EXPECT_FALSE(lamp->enabled());
        EXPECT_EQ(LightZoneManager::Instance(w)->CountOf(lamp), 0);
    }
}

TEST_F(LightZonesTest, EachSceneCountsAfreshAndALeaveAtUnloadMakesNoManager) {
    world.SetBuildList({{"Tunnel",
                         [](engine::World& w) {
                             // The lamp is made before the zone because FindLights, called below,
                             // lists the lights that are there at that time.
                             GameObject* lamp = w.CreateObject("Lamp");
                             lamp->transform()->set_position({0, 3, 0});
                             lamp->AddComponent<Light>();
                             GameObject* zone = w.CreateObject("Zone");
                             zone->transform()->set_position({0, 3, 0});
                             auto* box = zone->AddComponent<engine::BoxCollider>();
                             box->isTrigger = true;
                             box->size = {10, 6, 10};
                             zone->AddComponent<LightZone>()->FindLights();
                             GameObject* car = w.CreateObject("Car");
                             car->set_tag("Player");
                             car->AddComponent<engine::BoxCollider>();
                             car->AddComponent<engine::Rigidbody>()->isKinematic = true;
                             car->transform()->set_position({0, 1, 0});
                         }},
                        {"Empty", [](engine::World&) {}}});
    world.LoadSceneNow(0);
    world.StepFrames(3);
    LightZoneManager* first = LightZoneManager::Existing(world);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(world.Find("Lamp")->GetComponent<Light>()->enabled());
    // The scene is left while the car is still inside the zone, so its objects go away with the
    // lamp counted once. A leave handled during that teardown must not bring a manager into being.
    world.LoadScene(1);
    world.StepFrames(2);
    EXPECT_EQ(LightZoneManager::Existing(world), nullptr) << "no manager outlives its scene";
    // The search by name also catches a manager object that was made during the unload but that
    // Existing does not know of.
    EXPECT_EQ(world.Find("LightZoneManager"), nullptr);
}

// ------------------------------------------------------------------ probe volume

class ProbesTest : public ::testing::Test {
protected:
    engine::World world;
    engine::World::Scope scope{world};

    // Sets just the bounds. A test adds its blocks and then calls Generate, which writes the cells
    // into volumes.
    ProbesPlaceVolume* Volume(Vector3 center, Vector3 size) {
        auto* v = world.CreateObject("Probes")->AddComponent<ProbesPlaceVolume>();
        v->bounds = engine::Bounds(center, size);
        return v;
    }
    void AddBlock(Vector3 at, Vector3 size) {
        GameObject* go = world.CreateObject("Block");
        go->transform()->set_position(at);
        go->AddComponent<engine::BoxCollider>()->size = size;
    }
};

TEST_F(ProbesTest, EmptyOrSmallBoxesAreOneCell) {
    struct Case {
        const char* what;
        Vector3 size;
        bool block;
    };
    // The first box is large enough to split but has no collider in it. The other two hold a
    // collider but are 2 m or less along one axis, and one short axis is enough to stop the split
    // although the others are 8 m.
    const Case cases[] = {
        {"no collider in an 8 m box", {8, 8, 8}, false},
        {"2 m along one axis, collider inside", {8, 2, 8}, true},
        {"1 m along one axis, collider inside", {1, 8, 8}, true},
    };
    for (const Case& c : cases) {
        engine::World w;
        engine::World::Scope s(w);
        if (c.block) {
            GameObject* go = w.CreateObject("Block");
            // With no position set, the block sits at the origin, the centre of the box.
            go->AddComponent<engine::BoxCollider>()->size = {0.5f, 0.5f, 0.5f};
        }
        auto* v = w.CreateObject("Probes")->AddComponent<ProbesPlaceVolume>();
        v->bounds = engine::Bounds({0, 0, 0}, c.size);
        v->volumes = {engine::Bounds({9, 9, 9}, {1, 1, 1})};  // a stale result is replaced
        v->Generate();
        ASSERT_EQ(v->volumes.size(), 1u) << c.what;
        EXPECT_EQ(v->volumes[0].center, Vector3(0, 0, 0)) << c.what;
        EXPECT_EQ(v->volumes[0].size(), c.size) << c.what;
    }
}

TEST_F(ProbesTest, OneSplitListsTheOctantsInOrder) {
    // At the centre the block reaches into all eight octants, so each 2 m cell holds part of a
    // collider and it is the size limit that stops a second split.
    AddBlock({0, 0, 0}, {0.5f, 0.5f, 0.5f});
    ProbesPlaceVolume* v = Volume({0, 0, 0}, {4, 4, 4});
    v->Generate();
    // The 4 m box is split once into 2 m cells, which are not split further.
    const Vector3 expected[] = {{-1, -1, -1}, {-1, -1, 1}, {1, -1, -1}, {1, -1, 1},
                                {-1, 1, -1},  {-1, 1, 1},  {1, 1, -1},  {1, 1, 1}};
    // The order is part of the result: z changes sign fastest, then x, then y. Cell 1 is (-1, -1,
    // 1), cell 2 is (1, -1, -1) and cell 4 is (-1, 1, -1).
    ASSERT_EQ(v->volumes.size(), 8u);
    for (size_t i = 0; i < 8; ++i) {
        EXPECT_EQ(v->volumes[i].center, expected[i]) << "cell " << i;
        // Extents are half sizes, so 1 here means a cell 2 m wide.
        EXPECT_EQ(v->volumes[i].extents, Vector3(1, 1, 1)) << "cell " << i;
    }
}

TEST_F(ProbesTest, FineCellsOnlyWhereTheColliderIsAndTheCellsTileTheBox) {
    // An 8 m box with a small collider near its low corner: the octant holding the collider
    // splits again into eight 2 m cells, the other seven stay 4 m cells.
    AddBlock({-3, -3, -3}, {0.5f, 0.5f, 0.5f});
    ProbesPlaceVolume* v = Volume({0, 0, 0}, {8, 8, 8});
    v->Generate();
    // Seven octants left whole plus eight cells from the split one give 15.
    ASSERT_EQ(v->volumes.size(), 15u);
    float volume = 0;
    int small = 0;
    for (const auto& c : v->volumes) {
        Vector3 size = c.size();
        volume += size.x * size.y * size.z;
        // Exact comparison works because halving 8 gives 4 and 2 with no rounding.
        if (size.x == 2.0f) {
            ++small;
            EXPECT_LE(c.max().x, 0.0f) << "2 m cells only in the collider's octant";
        } else {
            EXPECT_EQ(size, Vector3(4, 4, 4));
        }
    }
    EXPECT_EQ(small, 8);
    // Eight cells of 8 cubic metres and seven of 64 make 64 + 448 = 512, the volume of the 8 m
    // box. The sum alone could hide an overlap balanced by a gap, so the pairs are compared next.
    EXPECT_FLOAT_EQ(volume, 512.0f) << "the cells fill the box";
    for (size_t i = 0; i < v->volumes.size(); ++i)
        for (size_t j = i + 1; j < v->volumes.size(); ++j) {
            const auto& a = v->volumes[i];
            const auto& b = v->volumes[j];
            Vector3 d = a.center - b.center;
            Vector3 e = a.extents + b.extents;
            // Two boxes are apart when, on at least one axis, their centres are no closer than the
            // sum of their half sizes. The >= lets neighbours share a face: 2 m cells centred at
            // -3 and -1 are 2 apart, and 1 + 1 = 2.
            bool apart = std::fabs(d.x) >= e.x || std::fabs(d.y) >= e.y || std::fabs(d.z) >= e.z;
            EXPECT_TRUE(apart) << "cells " << i << " and " << j << " overlap";
        }
    // The collider's octant is the first one listed (000), so its cells come first.
    EXPECT_EQ(v->volumes[0].center, Vector3(-3, -3, -3));
}

TEST(LightingAnchorTest, OverrideTakesTheNearestAnchorAbove) {
    engine::World world;
    engine::World::Scope scope(world);
    GameObject* outer = world.CreateObject("Outer");
    outer->AddComponent<LightingAnchor>();
    // Nested under another anchor so that the nearest one can be told from the topmost one.
    GameObject* inner = world.CreateObject("Inner", outer->transform());
    inner->AddComponent<LightingAnchor>();
    GameObject* mesh = world.CreateObject("Mesh", inner->transform());
    auto* r = mesh->AddComponent<engine::MeshRenderer>();
    GameObject* loose = world.CreateObject("Loose");
    auto* looseRenderer = loose->AddComponent<engine::MeshRenderer>();

    // Overrides are configured before they wake.
    GameObject* holder = world.CreateObject("Holder", inner->transform());
    // The anchor is looked up when the override wakes. On an active object that could happen
    // inside AddComponent, before _renderer is assigned.
    holder->SetActive(false);
    auto* ov = holder->AddComponent<LightingAnchorOverride>();
    ov->_renderer = r;
    holder->SetActive(true);
    EXPECT_EQ(r->probeAnchor.get(), inner->transform());

    // This holder and its renderer's object are both roots, so a search upwards finds no anchor,
    // and the renderer must be left as it was.
    GameObject* looseHolder = world.CreateObject("LooseHolder");
    looseHolder->SetActive(false);
    looseHolder->AddComponent<LightingAnchorOverride>()->_renderer = looseRenderer;
    looseHolder->SetActive(true);
    EXPECT_EQ(looseRenderer->probeAnchor.get(), nullptr) << "no anchor above: nothing set";
}

}  // namespace
}  // namespace game
