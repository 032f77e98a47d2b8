// The camera manager: the slot list (named cameras, the cockpit last), the stored choice, the
// cycling with its HUD rule, the far clip of the free pass, and the trailer volume's block.
#include <vector>

#include "cameras_fixture.h"
#include "engine/core/log.h"
#include "game/cameras/snow_system.h"

namespace game::testing {
namespace {

class CameraManagerTest : public CameraFixture {};

// With the default spec the slots are Chase 0, Orbit 1 and cockpit 2. The first choice is made by
// enabling camera components alone, so all three objects stay active; NextCam goes further and
// switches off the objects of the other slots.
TEST_F(CameraManagerTest, FirstRunShowsSlotZeroWithEveryCameraObjectActive) {
    Open();
    AddCar();
    StartManager();
    EXPECT_EQ(manager->slotCount(), 3);
    EXPECT_EQ(manager->Cams.back().get(), cockpit);
    EXPECT_EQ(manager->CameraID, 0);
    EXPECT_EQ(EnabledSlots(), std::vector<int>{0});
    EXPECT_EQ(ActiveSlots(), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(manager->ActiveCamera(), sceneCameras[0]);
    EXPECT_FALSE(manager->IsFirstPerson());
    EXPECT_FALSE(world.prefs().HasKey(CameraManager::kKeyCamID)) << "only a reset stores";
}

// A rewritten case expects the stored number to be replaced by 0; otherwise the preference must
// keep its value.
struct StoredCase {
    int stored;
    int expectedSlot;
    bool rewritten;
};

class CameraManagerStored : public CameraFixture,
                            public ::testing::WithParamInterface<StoredCase> {};

TEST_P(CameraManagerStored, AStoredSlotOutsideTheListStartsAtZeroAndIsStored) {
    // The preference is written before the scene opens, so it is in place whenever the manager
    // reads it during its start.
    world.prefs().SetInt(CameraManager::kKeyCamID, GetParam().stored);
    Open();
    AddCar();
    StartManager();
    EXPECT_EQ(manager->CameraID, GetParam().expectedSlot);
    // The default of -99 matches no case, so a key that had been deleted could not pass as a kept
    // value.
    EXPECT_EQ(world.prefs().GetInt(CameraManager::kKeyCamID, -99),
              GetParam().rewritten ? 0 : GetParam().stored);
    EXPECT_EQ(EnabledSlots(), std::vector<int>{GetParam().expectedSlot});
}

// Three slots make 0 to 2 valid, so 3 is the first number past the end and -1 the first one below.
INSTANTIATE_TEST_SUITE_P(Slots, CameraManagerStored,
                         ::testing::Values(StoredCase{1, 1, false}, StoredCase{2, 2, false},
                                           StoredCase{3, 0, true}, StoredCase{-1, 0, true},
                                           StoredCase{1000000, 0, true}));

TEST_F(CameraManagerTest, NextCamWrapsAfterTheLastSlotAndStoresEachChoice) {
    Open();
    AddCar();
    StartManager();
    // From slot 0 four presses give 1, 2, 0, 1, one more than a full round, so the wrap is checked
    // and also the press after it.
    std::vector<int> seen;
    for (int i = 0; i < 4; ++i) {
        manager->NextCam();
        seen.push_back(manager->CameraID);
        // The choice is stored by the press itself, as no frame runs between NextCam and this
        // read. The default of -1 is never a slot, so a missing key fails.
        EXPECT_EQ(world.prefs().GetInt(CameraManager::kKeyCamID, -1), manager->CameraID);
        // Only the chosen camera's object is active after a press.
        EXPECT_EQ(ActiveSlots(), std::vector<int>{manager->CameraID});
        EXPECT_TRUE(manager->ActiveCamera()->isActiveAndEnabled());
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 0, 1}));
}

// The list needs the active player vehicle. Until there is one, both calls must leave the slot and
// the preference untouched, and ActiveCamera falls back to the main camera.
TEST_F(CameraManagerTest, BeforeTheCarArrivesNothingChangesAndTheMainCameraIsActive) {
    Open();
    world.StepFrames(5);
    EXPECT_FALSE(manager->listBuilt());
    EXPECT_FALSE(manager->canChangeCamera);
    manager->NextCam();
    manager->ActivateCam(1);
    EXPECT_EQ(manager->CameraID, 0);
    EXPECT_FALSE(world.prefs().HasKey(CameraManager::kKeyCamID));
    EXPECT_EQ(manager->ActiveCamera(), mainCamera());
    EXPECT_FALSE(manager->IsFirstPerson());
    // The car arrives late: the list is built then.
    AddCar();
    StartManager();
    EXPECT_EQ(manager->slotCount(), 3);
}

// The three HUD flags are the expected active state of the buttons; firstPerson is the expected
// answer of IsFirstPerson at that slot.
struct HudCase {
    std::vector<std::string> cameras;
    int slot;
    bool settings, photo, door, firstPerson;
};

class CameraManagerHud : public CameraFixture, public ::testing::WithParamInterface<HudCase> {};

TEST_P(CameraManagerHud, TheSettingsButtonShowsAtSlotTwoAndFirstPersonAtTheLastSlot) {
    const HudCase& c = GetParam();
    spec.cameras = c.cameras;
    world.prefs().SetInt(CameraManager::kKeyCamID, c.slot);
    Open();
    AddCar();
    StartManager();
    // The slot is reached through the stored choice, and an out-of-range value would fall back to
    // 0. Stopping here keeps such a fallback from being read as wrong buttons.
    ASSERT_EQ(manager->CameraID, c.slot);
    EXPECT_EQ(settingsButton->activeSelf(), c.settings);
    EXPECT_EQ(photoButton->activeSelf(), c.photo);
    EXPECT_EQ(doorButton->activeSelf(), c.door);
    EXPECT_EQ(manager->IsFirstPerson(), c.firstPerson);
}

// Two rules are told apart here. The buttons go by the number 2, and first person goes by the last
// slot when that is the cockpit. With two names both fall on slot 2; with three names slot 2 is an
// ordinary camera with the settings button, and the cockpit in slot 3 has the photo and door
// buttons.
INSTANTIATE_TEST_SUITE_P(Slots, CameraManagerHud,
                         ::testing::Values(HudCase{{"A", "B"}, 0, false, true, true, false},
                                           HudCase{{"A", "B"}, 2, true, false, false, true},
                                           HudCase{{"A", "B", "C"}, 2, true, false, false, false},
                                           HudCase{{"A", "B", "C"}, 3, false, true, true, true}));

TEST_F(CameraManagerTest, ACarWithoutDoorsNeverShowsTheDoorButton) {
    spec.doors = false;
    Open();
    // The fixture builds the door button inactive, so it is switched on first; otherwise the test
    // would pass even if the manager never touched it. The loop looks at slots 0, 1, 2 and 0
    // again.
    doorButton->SetActive(true);
    AddCar();
    StartManager();
    for (int i = 0; i < 4; ++i) {
        EXPECT_FALSE(doorButton->activeSelf()) << "slot " << manager->CameraID;
        manager->NextCam();
    }
}

// The last slot is now a named camera, so being last is not enough to count as first person. The
// presses visit slots 1, 0 and 1.
TEST_F(CameraManagerTest, WithoutACockpitTheListHoldsOnlyTheNamedCameras) {
    spec.cockpit = false;
    Open();
    AddCar();
    StartManager();
    EXPECT_EQ(manager->slotCount(), 2);
    for (int i = 0; i < 3; ++i) {
        manager->NextCam();
        EXPECT_FALSE(manager->IsFirstPerson());
    }
}

TEST_F(CameraManagerTest, ACockpitInAnotherCarIsNotTaken) {
    Open();
    GameObject* other = world.CreateObject("Other car");
    AddCockpit(other);
    // AddCockpit overwrites the fixture's cockpit pointer, so the foreign camera has to be kept
    // before AddCar replaces it. The count of three shows that it was not added as an extra slot
    // either.
    engine::Camera* foreign = cockpit;
    AddCar();
    StartManager();
    EXPECT_EQ(manager->slotCount(), 3);
    EXPECT_NE(manager->Cams.back().get(), foreign);
    EXPECT_EQ(manager->Cams.back().get(), cockpit);
}

TEST_F(CameraManagerTest, TheFreePassSetsTheFarClipOfEveryListedCamera) {
    // Build index 1 runs the same scene builder under the other scene name, so the name is all
    // that differs from the next test. The main camera is in no slot and keeps its own far clip.
    Open(1);
    AddCar();
    StartManager();
    for (auto& slot : manager->Cams)
        EXPECT_EQ(slot->farClipPlane, CameraManager::kFarClip);
    EXPECT_NE(mainCamera()->farClipPlane, CameraManager::kFarClip);
}

TEST_F(CameraManagerTest, OtherScenesKeepTheFarClipAsSet) {
    Open(0);
    AddCar();
    StartManager();
    for (auto& slot : manager->Cams)
        EXPECT_EQ(slot->farClipPlane, engine::Camera{}.farClipPlane);
}

TEST_F(CameraManagerTest, ANameWithoutACameraLeavesAnEmptySlotThatNothingTrips) {
    spec.cameras = {"Chase", "Missing"};
    engine::LogCapture cap(world.log());
    Open();
    // The fixture makes an object for every name in the spec, so this one is destroyed before the
    // car arrives and the list is built. The slot stays in the list as null, which keeps the later
    // numbers unchanged: the cockpit is still slot 2. EnabledSlots and ActiveSlots dereference
    // each entry, so they don't suit such a list.
    world.Destroy(world.Find("Missing"));
    AddCar();
    StartManager();
    EXPECT_EQ(cap.Count("no camera named \"Missing\""), 1);
    ASSERT_EQ(manager->slotCount(), 3);
    manager->NextCam();  // onto the empty slot
    EXPECT_EQ(manager->CameraID, 1);
    EXPECT_EQ(manager->ActiveCamera(), mainCamera());
    manager->ActivateCam(1);
    manager->NextCam();
    EXPECT_TRUE(manager->IsFirstPerson());
}

TEST_F(CameraManagerTest, AnEmptyListDoesNothing) {
    spec.cameras = {};
    spec.cockpit = false;
    Open();
    AddCar();
    StartManager();
    EXPECT_EQ(manager->slotCount(), 0);
    // The 5 is written after the start, so only the two calls below could change it. With no slots
    // there is nothing to wrap to, and NextCam must leave before it stores anything.
    world.prefs().SetInt(CameraManager::kKeyCamID, 5);
    manager->NextCam();
    manager->ActivateCam(0);
    EXPECT_EQ(manager->CameraID, 0);
    EXPECT_EQ(world.prefs().GetInt(CameraManager::kKeyCamID), 5) << "nothing stored";
    EXPECT_EQ(manager->ActiveCamera(), mainCamera());
}

TEST_F(CameraManagerTest, ActivateCamAfterNextCamLeavesTheChosenCameraRendering) {
    Open();
    AddCar();
    StartManager();
    manager->NextCam();  // slot 1: the objects of slots 0 and 2 are off
    // ActivateCam has to switch the camera's object back on as well as its component, because the
    // press before it turned the object off. It shows a camera without choosing it, so neither
    // CameraID nor the preference moves.
    manager->ActivateCam(0);
    EXPECT_TRUE(manager->Cams[0]->isActiveAndEnabled());
    EXPECT_EQ(EnabledSlots(), (std::vector<int>{0}));
    EXPECT_EQ(manager->CameraID, 1) << "the slot is left as it was";
    EXPECT_EQ(world.prefs().GetInt(CameraManager::kKeyCamID), 1);
    manager->ActivateCam(7);  // outside the list
    EXPECT_TRUE(manager->Cams[0]->isActiveAndEnabled());
}

TEST_F(CameraManagerTest, TheListenerFollowsTheCameraComponent) {
    Open();
    AddCar();
    StartManager();
    auto* listener = cockpit->GetComponent<engine::AudioListener>();
    // The listener takes over the camera's state during a frame, so a step is needed before each
    // check. Two presses lead from slot 0 to the cockpit.
    world.Step();
    EXPECT_FALSE(listener->enabled());
    manager->NextCam();
    manager->NextCam();
    world.Step();
    EXPECT_TRUE(listener->enabled());
}

TEST_F(CameraManagerTest, TheSnowFollowsTheActiveCamera) {
    Open();
    auto* snow = world.CreateObject("Snow")->AddComponent<SnowSystem>();
    // The snow is assigned before the start so that the first choice already sets its target.
    // Later presses pass on the new camera at once, without a step.
    manager->SnowSyst = snow;
    AddCar();
    StartManager();
    EXPECT_EQ(snow->Target.get(), sceneCameras[0]->gameObject());
    manager->NextCam();
    EXPECT_EQ(snow->Target.get(), sceneCameras[1]->gameObject());
    manager->NextCam();
    EXPECT_EQ(snow->Target.get(), cockpit->gameObject());
}

TEST_F(CameraManagerTest, ATrailerVolumeShowsItsSlotAndBlocksCyclingWhileTheCarIsInside) {
    Open();
    GameObject* volume = world.CreateObject("TrailerVolume");
    // The volume reaches from z = 17 to 23. The car's body extends 2.1 m either way from its
    // centre and the nose marker from 2.25 to 2.75 m ahead, so the nose enters first, at a car z
    // of about 14.25.
    volume->transform()->set_position({0.0f, 0.5f, 20.0f});
    auto* box = volume->AddComponent<engine::BoxCollider>();
    box->isTrigger = true;
    box->size = {6.0f, 4.0f, 6.0f};
    volume->AddComponent<TrailerCameraVolume>()->cameraSlot = 1;
    AddCar();
    // The car's nose marker, a second collider of the car that leaves the volume first.
    GameObject* nose = world.CreateObject("Front", car->transform());
    nose->transform()->set_localPosition({0.0f, 0.0f, 2.5f});
    auto* marker = nose->AddComponent<engine::BoxCollider>();
    marker->isTrigger = true;
    marker->size = {0.5f, 0.5f, 0.5f};
    StartManager();

    body->velocity = {0.0f, 0.0f, 10.0f};
    ASSERT_TRUE(world.StepUntil([&] { return !manager->canChangeCamera; }, 5.0f));
    body->velocity = Vector3::zero();
    // The volume shows slot 1 while CameraID stays 0. That number is what brings the player's own
    // camera back on leaving.
    EXPECT_EQ(EnabledSlots(), std::vector<int>{1});
    manager->NextCam();
    EXPECT_EQ(manager->CameraID, 0) << "cycling is blocked";
    EXPECT_FALSE(world.prefs().HasKey(CameraManager::kKeyCamID));

    // Half way out: the nose has left, the body is still inside.
    body->velocity = {0.0f, 0.0f, 10.0f};
    // At z = 22 the nose's rear edge is at 24.25, outside, while the body's rear is at 19.9, still
    // inside. Releasing the block on the first exit of any collider would fail here; the body
    // itself is clear only at about z = 25.1.
    ASSERT_TRUE(world.StepUntil([&] { return car->transform()->position().z > 22.0f; }, 5.0f));
    body->velocity = Vector3::zero();
    world.StepFrames(3);
    EXPECT_FALSE(manager->canChangeCamera);
    body->velocity = {0.0f, 0.0f, 10.0f};
    ASSERT_TRUE(world.StepUntil([&] { return manager->canChangeCamera; }, 5.0f));
    EXPECT_GT(car->transform()->position().z, 24.0f);
    EXPECT_EQ(EnabledSlots(), std::vector<int>{0});
    manager->NextCam();
    EXPECT_EQ(manager->CameraID, 1);
}

}  // namespace
}  // namespace game::testing
