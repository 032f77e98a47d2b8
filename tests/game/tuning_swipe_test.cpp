#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/ui/button.h"
#include "engine/ui/scrollbar.h"
#include "game/tuning/swipe.h"

namespace game {
namespace {

// A snap list of `n` item buttons under one content object, with its scrollbar.
class SnapList : public ::testing::Test {
protected:
    engine::World world;
    engine::World::Scope scope{world};
    engine::Scrollbar* bar = nullptr;
    swipe* list = nullptr;
    std::vector<engine::Button*> items;

    void Build(int n) {
        engine::GameObject* barObject = world.CreateObject("Scrollbar");
        bar = barObject->AddComponent<engine::Scrollbar>();
        engine::GameObject* content = world.CreateObject("Content");
        list = content->AddComponent<swipe>();
        list->scrollbar = barObject;
        for (int i = 0; i < n; ++i) {
            engine::GameObject* item =
                world.CreateObject("Item" + std::to_string(i), content->transform());
            auto* b = item->AddComponent<engine::Button>();
            b->onClick.AddPersistentBound(list, &swipe::WhichBtnClicked, b);
            items.push_back(b);
        }
        world.Step();
    }
    // The finger drags the list to `value` for a frame and lets go.
    void Drag(float value) {
        engine::Input::Of(world).SetMouseButton(0, true);
        bar->set_value(value);
        world.Step();
        engine::Input::Of(world).SetMouseButton(0, false);
    }
    engine::Vector3 Scale(int i) {
        return items[static_cast<size_t>(i)]->transform()->localScale();
    }
};

TEST_F(SnapList, FiveItemsReleasedAtPointSixGlideToTheMiddleOne) {
    Build(5);
    engine::LogCapture log(world.log());
    Drag(0.6f);
    float last = bar->value();
    for (int frame = 0; frame < 120; ++frame) {
        world.Step();
        // A tenth of the remaining way each frame: towards 0.5, never past it, never a jump.
        EXPECT_LE(bar->value(), last);
        EXPECT_GE(bar->value(), 0.5f);
        EXPECT_NEAR(last - bar->value(), (last - 0.5f) * 0.1f, 1e-5f);
        last = bar->value();
    }
    EXPECT_NEAR(bar->value(), 0.5f, 1e-4f);
    EXPECT_NEAR(Scale(2).x, 1.0f, 1e-4f);
    EXPECT_NEAR(Scale(2).y, 1.0f, 1e-4f);
    for (int i : {0, 1, 3, 4}) {
        EXPECT_NEAR(Scale(i).x, 0.8f, 1e-4f) << i;
        EXPECT_NEAR(Scale(i).y, 0.8f, 1e-4f) << i;
    }
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(Scale(i).z, 0.0f) << i;
    EXPECT_EQ(list->selected(), 2);
    // Said when the item came to the centre, not every frame.
    EXPECT_EQ(log.Count("Current Selected Level2"), 1);
}

TEST_F(SnapList, AnItemTappedBeforeTheListsFirstFrameStillTakesTheList) {
    engine::GameObject* barObject = world.CreateObject("Scrollbar");
    bar = barObject->AddComponent<engine::Scrollbar>();
    engine::GameObject* content = world.CreateObject("Content");
    list = content->AddComponent<swipe>();
    list->scrollbar = barObject;
    for (int i = 0; i < 5; ++i)
        items.push_back(world.CreateObject("Item" + std::to_string(i), content->transform())
                            ->AddComponent<engine::Button>());
    list->WhichBtnClicked(items[3]);  // no frame has laid the list out yet
    world.StepSeconds(3.0f);
    EXPECT_NEAR(bar->value(), 0.75f, 1e-4f);
    EXPECT_EQ(list->selected(), 3);
}

TEST_F(SnapList, WhileTheFingerIsDownTheListFollowsIt) {
    Build(5);
    engine::Input::Of(world).SetMouseButton(0, true);
    bar->set_value(0.9f);
    world.StepFrames(30);
    EXPECT_EQ(bar->value(), 0.9f);      // no glide while held
    EXPECT_GT(Scale(4).x, Scale(3).x);  // the item under the finger grows
    engine::Input::Of(world).SetMouseButton(0, false);
    world.StepSeconds(3.0f);
    EXPECT_NEAR(bar->value(), 1.0f, 1e-4f);
}

// Lists that have no item at the released position: nothing snaps and nothing scales.
TEST_F(SnapList, NoItemAtThePositionLeavesTheListAlone) {
    struct Case {
        int items;
        float at;
        const char* what;
    };
    const Case cases[] = {
        {1, 0.3f, "one item has no position"},
        {1, 0.0f, "one item, even at 0"},
        {0, 0.4f, "an empty list"},
        {5, 0.125f, "exactly half-way between items 0 and 1"},
        {5, 0.375f, "exactly half-way between items 1 and 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        items.clear();
        Build(c.items);
        Drag(c.at);
        std::vector<engine::Vector3> before;
        for (int i = 0; i < c.items; ++i)
            before.push_back(Scale(i));
        int selected = list->selected();
        world.StepSeconds(2.0f);
        EXPECT_EQ(bar->value(), c.at);
        for (int i = 0; i < c.items; ++i)
            EXPECT_EQ(Scale(i), before[static_cast<size_t>(i)]) << i;
        EXPECT_EQ(list->selected(), selected);
        if (c.items == 1) {
            EXPECT_EQ(Scale(0), engine::Vector3::one());
        }
    }
}

TEST_F(SnapList, ATappedItemIsNamedClickedUntilTheNextFrameAndTheListGlidesToIt) {
    Build(5);
    ASSERT_TRUE(items[3]->Click());
    EXPECT_EQ(items[3]->gameObject()->name(), "clicked");
    world.Step();
    EXPECT_EQ(items[3]->gameObject()->name(), ".");
    world.StepSeconds(3.0f);
    EXPECT_NEAR(bar->value(), 0.75f, 1e-4f);
    EXPECT_EQ(list->selected(), 3);
    EXPECT_NEAR(Scale(3).x, 1.0f, 1e-4f);
    // A tap from the other end of the list: on its way at once, there within a few seconds.
    items.clear();
    Build(5);
    Drag(0.0f);
    world.StepSeconds(1.0f);
    ASSERT_TRUE(items[4]->Click());
    world.StepFrames(5);
    EXPECT_GT(bar->value(), 0.3f);
    world.StepSeconds(3.0f);
    EXPECT_NEAR(bar->value(), 1.0f, 1e-4f);
    EXPECT_EQ(list->selected(), 4);
}

}  // namespace
}  // namespace game
