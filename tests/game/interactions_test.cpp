#include <gtest/gtest.h>

#include <string>

#include "cars_fixture.h"
#include "engine/core/log.h"
#include "engine/vehicle/car_controller.h"
#include "engine/vehicle/vehicle_registry.h"
#include "game/interactions/interactions_manager.h"
#include "game/interactions/interactive_part.h"

namespace game {
namespace {

using engine::Quaternion;

// A plain instance of the catalogue's kind of car model: four opening parts (driver's door,
// front-right door, hood, trunk) and the shell whose slots they switch.
class Hinges : public testing::CarsFixture {
protected:
    InteractionsManager* manager = nullptr;
    engine::Renderer* shell = nullptr;

    void SetUp() override {
        CarsFixture::SetUp();
        T_Rings* car = Spawn();
        world.Step();
        manager = car->GetComponent<InteractionsManager>();
        ASSERT_NE(manager, nullptr);
        ASSERT_EQ(manager->partCount(), 4);
        shell = RendererAt(car, "Doors/Shell");
        ASSERT_NE(shell, nullptr);
    }
    HingePart* Part(int i) { return dynamic_cast<HingePart*>(manager->part(i)); }
    float FromClosed(int i) {
        return HingeAngle(Part(i)->transform()->localRotation(), Part(i)->closedRotation);
    }
    float FromOpened(int i) {
        return HingeAngle(Part(i)->transform()->localRotation(), Part(i)->openedRotation);
    }
    bool SlotShut(int slot) {
        return Slot(shell, slot) == Part(0)->targetRenderers.at(0).closedMaterial;
    }
};

TEST_F(Hinges, TheModelsPartsAreListedInOrderAndStartClosedAndShut) {
    const char* names[] = {"DoorFL", "DoorFR", "Hood", "Trunk"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(manager->part(i)->gameObject()->name(), names[i]);
        EXPECT_EQ(manager->part(i)->index, i);
        EXPECT_EQ(manager->part(i)->manager.get(), manager);
        EXPECT_EQ(Part(i)->state, 0);
        EXPECT_TRUE(Part(i)->MaterialEnabled()) << names[i];
        EXPECT_TRUE(SlotShut(i)) << names[i];
    }
    EXPECT_TRUE(manager->GetComponent<engine::CarController>()->hasDoors);
}

TEST_F(Hinges, SeventyDegreesAtSixtyPerSecondTakeAboutOnePointOneSevenSeconds) {
    manager->Interact(0);
    EXPECT_EQ(Part(0)->state, 1);  // at once, before any frame
    int frames = 0;
    while (FromOpened(0) > 0.0f && frames < 200) {
        world.Step(1.0f / 60.0f);
        ++frames;
    }
    // 70 degrees at 1 degree a frame: 70 frames of 1/60 s.
    EXPECT_NEAR(frames, 70, 1);
    EXPECT_NEAR(FromClosed(0), 70.0f, 0.05f);
    EXPECT_EQ(Part(0)->transform()->localRotation(), Part(0)->openedRotation);
}

TEST_F(Hinges, APartAtRestIsPutExactlyOnItsTargetAndLeftThere) {
    // A hundredth of a degree off counts as at rest; the part still lands on its target.
    engine::Transform* t = Part(1)->transform();
    const Quaternion target = Part(1)->closedRotation.normalized();
    t->set_localRotation(target * Quaternion::Euler(0.0f, 0.01f, 0.0f));
    ASSERT_EQ(FromClosed(1), 0.0f);
    ASSERT_NE(t->localRotation().y, target.y);
    for (int frame = 0; frame < 3; ++frame) {
        world.Step();
        const Quaternion q = t->localRotation();
        EXPECT_EQ(q.x, target.x);
        EXPECT_EQ(q.y, target.y);
        EXPECT_EQ(q.z, target.z);
        EXPECT_EQ(q.w, target.w);
    }
    EXPECT_TRUE(Part(1)->MaterialEnabled());
}

// A part resting on its target is left alone frame after frame, but each thing it rests on,
// changed alone, sets it going again: its rotation moved from outside, its closed rotation, its
// state.
TEST_F(Hinges, ARestingPartMovesAgainWhenItsRotationItsClosedRotationOrItsStateChanges) {
    HingePart* part = Part(1);
    engine::Transform* t = part->transform();
    const Quaternion closed = part->closedRotation;
    const float frame = 1.0f / 60.0f;  // a degree a frame
    world.StepFrames(3);
    ASSERT_EQ(FromClosed(1), 0.0f);
    ASSERT_TRUE(SlotShut(1));

    t->set_localRotation(closed * Quaternion::Euler(0.0f, 5.0f, 0.0f));
    world.Step(frame);
    EXPECT_NEAR(FromClosed(1), 4.0f, 0.05f);
    EXPECT_FALSE(SlotShut(1));
    world.StepFrames(6);
    EXPECT_EQ(FromClosed(1), 0.0f);
    EXPECT_TRUE(SlotShut(1));

    // The closed rotation moved three degrees away: the part follows it and is not shut
    // until it is within a degree again.
    part->closedRotation = closed * Quaternion::Euler(0.0f, -3.0f, 0.0f);
    world.Step(frame);
    EXPECT_NEAR(FromClosed(1), 2.0f, 0.05f);
    EXPECT_FALSE(SlotShut(1));
    world.Step(frame);
    world.Step(frame);
    EXPECT_EQ(FromClosed(1), 0.0f);
    EXPECT_TRUE(SlotShut(1));
    // Back on the old closed rotation while resting: shut only once it is back there.
    part->closedRotation = closed;
    world.Step(frame);
    EXPECT_FALSE(SlotShut(1));
    world.StepFrames(3);
    EXPECT_TRUE(SlotShut(1));

    part->Set(1);
    world.Step(frame);
    EXPECT_NEAR(FromClosed(1), 1.0f, 0.05f);
    EXPECT_EQ(part->state, 1);
    world.StepFrames(200);
    ASSERT_EQ(FromOpened(1), 0.0f);
    ASSERT_FALSE(SlotShut(1));
    // Resting open, a closed rotation put where it rests makes it count as shut, and back.
    part->closedRotation = part->openedRotation;
    world.Step(frame);
    EXPECT_TRUE(SlotShut(1));
    EXPECT_EQ(FromOpened(1), 0.0f);
    part->closedRotation = closed;
    world.Step(frame);
    EXPECT_FALSE(SlotShut(1));
}

TEST_F(Hinges, AToggleHalfWayTurnsBackFromWhereItIs) {
    manager->Interact(0);
    world.StepFrames(30);  // 30 degrees open
    EXPECT_NEAR(FromClosed(0), 30.0f, 0.1f);
    manager->Interact(0);
    EXPECT_EQ(Part(0)->state, 0);
    world.StepFrames(10);
    EXPECT_NEAR(FromClosed(0), 20.0f, 0.1f);  // back the way it came, not on to open
    world.StepFrames(25);
    EXPECT_EQ(FromClosed(0), 0.0f);
}

TEST_F(Hinges, TheShutMaterialShowsOnlyWithinOneDegreeOfClosed) {
    engine::MaterialPtr own = Part(0)->targetRenderers.at(0).prevMaterial;
    ASSERT_NE(own, nullptr);
    manager->Interact(0);
    // Leaving: the first frame away from closed puts the opening's own material back.
    world.Step(1.0f / 120.0f);  // half a degree
    EXPECT_NEAR(FromClosed(0), 0.5f, 0.01f);
    EXPECT_TRUE(SlotShut(0));
    world.Step(1.0f / 60.0f);  // 1.5 degrees
    EXPECT_FALSE(SlotShut(0));
    EXPECT_EQ(Slot(shell, 0), own);
    world.StepFrames(100);
    // Coming back: shut again on the first frame within a degree, not before.
    manager->Interact(0);
    int shutFrames = 0;
    while (!SlotShut(0) && shutFrames < 400) {
        float before = FromClosed(0);
        world.Step(1.0f / 240.0f);  // a quarter degree a frame
        ++shutFrames;
        if (SlotShut(0)) {
            EXPECT_GE(before, 1.0f);
            EXPECT_LT(FromClosed(0), 1.0f);
        } else {
            EXPECT_GE(FromClosed(0), 1.0f);
        }
    }
    EXPECT_TRUE(SlotShut(0));
    // The other openings never moved and stayed shut throughout.
    for (int i = 1; i < 4; ++i)
        EXPECT_TRUE(SlotShut(i)) << i;
}

TEST_F(Hinges, TheDomeLightIsOffOnlyWhileBothFrontDoorsAreShut) {
    constexpr int kDome = 4;
    auto* dome = shell->GetComponent<MultiTargetPaint>();
    ASSERT_NE(dome, nullptr);
    ASSERT_EQ(dome->connectedParts.size(), 2u);
    engine::MaterialPtr off = dome->targetRenderer.closedMaterial;
    EXPECT_EQ(Slot(shell, kDome), off);

    struct Step {
        int toggle;    // part to toggle, -1 for none
        bool domeOff;  // after the doors have moved
    };
    const Step steps[] = {{0, false}, {1, false}, {0, false}, {1, true}, {2, true}, {1, false}};
    for (const Step& s : steps) {
        if (s.toggle >= 0) manager->Interact(s.toggle);
        world.StepSeconds(1.5f);
        EXPECT_EQ(Slot(shell, kDome) == off, s.domeOff) << "after toggling " << s.toggle;
    }
}

TEST_F(Hinges, AnIndexOutsideThePartListLogsAndChangesNothing) {
    for (int index : {-1, 4, 1000}) {
        engine::LogCapture log(world.log());
        manager->Interact(index);
        world.StepSeconds(0.5f);
        EXPECT_EQ(log.Count("Interaction index is out of range " + std::to_string(index) + "."), 1)
            << index;
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(Part(i)->state, 0);
            EXPECT_EQ(FromClosed(i), 0.0f);
        }
    }
}

// Editor data that does not fit: a slot the renderer lacks and an empty entry in the list.
TEST_F(Hinges, ASlotTheRendererLacksAndAnEmptyPartAreLeftAlone) {
    engine::GameObject* car = world.CreateObject("Odd");
    auto* r = world.CreateObject("Shell", car->transform())->AddComponent<engine::MeshRenderer>();
    r->set_sharedMaterials({engine::Material::Create()});
    const auto slots = r->sharedMaterials();
    engine::GameObject* doorObject = world.CreateObject("Door", car->transform());
    auto* door = doorObject->AddComponent<HingePart>();
    door->openedRot = {0, 45, 0};
    for (int slot : {-1, 1, 9}) {
        HingePart::TargetRenderer t;
        t.closedMaterial = engine::Material::Create();
        t.materialIndex = slot;
        t.meshRenderer = r;
        door->targetRenderers.push_back(t);
    }
    car->SetActive(false);
    auto* odd = car->AddComponent<InteractionsManager>();
    odd->parts = {door, nullptr};
    car->SetActive(true);
    world.StepFrames(2);
    EXPECT_TRUE(door->MaterialEnabled());
    EXPECT_EQ(r->sharedMaterials(), slots);
    odd->Interact(1);  // the empty entry: nothing
    odd->Interact(0);
    world.StepSeconds(1.0f);
    EXPECT_EQ(door->state, 1);
    EXPECT_FALSE(door->MaterialEnabled());
    EXPECT_EQ(r->sharedMaterials(), slots);
}

TEST_F(Hinges, TheHelperTogglesTheActiveCarOnly) {
    InteractionHelper* helper = world.CreateObject("HUD")->AddComponent<InteractionHelper>();
    auto& registry = engine::VehicleRegistry::Of(world);

    registry.Clear();
    helper->InteractActiveVehicle(0);  // no car: nothing
    EXPECT_EQ(Part(0)->state, 0);

    registry.SetActivePlayerVehicle(manager->GetComponent<engine::CarController>());
    helper->InteractActiveVehicle(3);
    EXPECT_EQ(Part(3)->state, 1);

    // A car model without opening parts.
    opts.name = "Plain";
    opts.openingParts = false;
    Build();
    T_Rings* plain = Spawn();
    EXPECT_FALSE(plain->GetComponent<engine::CarController>()->hasDoors);
    registry.SetActivePlayerVehicle(plain->GetComponent<engine::CarController>());
    engine::LogCapture log(world.log());
    helper->InteractActiveVehicle(0);
    EXPECT_TRUE(log.Contains("Car doesn't have InteractionsManager"));
}

}  // namespace
}  // namespace game
