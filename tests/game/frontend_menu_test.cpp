// Menu navigation and screen effects: the phone menu's way to the garage, the menu camera in
// garage scenes, the black fade, the rotator, the parallax and the text converter's alignment.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/core/world.h"
#include "engine/render/material.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/text.h"
#include "game/frontend/menu_navigation.h"
#include "game/frontend/screen_effects.h"
#include "game/frontend/text_component_converter.h"
#include "online_fixture.h"

namespace game::testing {
namespace {

using engine::GameObject;

// Takes the whole online fixture unchanged and only gives these tests their own suite name.
class PhoneMenuOnline : public OnlineTest {};

TEST_F(PhoneMenuOnline, TheGarageComesOnlyOnceTheClientReportsItselfDisconnected) {
    engine::World& w = Boot("phone");
    auto* phone = w.CreateObject("Phone")->AddComponent<PhoneMenu>();
    // The phone must outlive the change to City, because the same object asks for the garage
    // afterwards.
    w.DontDestroyOnLoad(phone->gameObject());
    // Any other scene loads at once, and the connection stays.
    phone->LoadLevel("City");
    StepUntil([&] { return Scene(w) == "City"; }, 2.0f);
    ASSERT_EQ(Scene(w), "City");
    EXPECT_TRUE(Client(w).IsConnected());

    // Counted after City has loaded, so that exactly one more load can be expected for the garage.
    const int loads = w.sceneLoadCount();
    phone->LoadLevel("Garage");
    phone->LoadMenu();  // a second tap while the first is under way
    // When the map is torn down for the garage, the client has already let go.
    bool early = false;
    // The check runs at the moment the old scene is unloaded. Looking only after the garage has
    // loaded would miss a client that was still connected when the load began. The hook writes to
    // the local `early`, so it is removed before that variable ends.
    int hook = w.AddHook(engine::FramePhase::SceneUnload, [&] {
        if (Client(w).IsConnected()) early = true;
    });
    // The load waits for the disconnection, which takes a number of frames, hence the generous
    // limit.
    ASSERT_TRUE(StepUntil([&] { return Scene(w) == "Garage"; }, 10.0f));
    w.RemoveHook(hook);
    EXPECT_FALSE(early) << "the garage loaded while the client was still connected";
    // Gives a late reaction to the disconnection, or the second tap, time to start another load
    // before the count is checked.
    StepSeconds(1.0f);
    // The game asked for this disconnection: nothing loads the garage a second time.
    EXPECT_EQ(w.sceneLoadCount(), loads + 1);
}

// Covers effects that need no connection. The five scenes differ only in name, and each holds one
// menu camera.
class Effects : public ::testing::Test {
protected:
    engine::World world{Options()};
    engine::World::Scope scope{world};

    // Static, because it is called to build `world` while the fixture itself is still under
    // construction.
    static engine::WorldOptions Options() {
        engine::WorldOptions o;
        o.seed = 2;
        // The order matters: tests open these scenes by index, so "Menu" is 0 and "garage" in
        // small letters is 3.
        for (const char* name : {"Menu", "Garage", "MyGarage2", "garage", "Level"})
            o.buildList.push_back({name, [](engine::World& w) {
                                       w.CreateObject("Camera")->AddComponent<MenuCamera>();
                                   }});
        return o;
    }
};

TEST_F(Effects, TheMenuCameraLeavesEverySceneWhoseNameHoldsGarage) {
    // The match is on part of the name and respects case: "MyGarage2" switches the camera off,
    // while "garage" leaves it on.
    const std::pair<int, bool> cases[] = {{0, true}, {1, false}, {2, false}, {3, true}, {4, true}};
    for (auto [index, stays] : cases) {
        world.LoadSceneNow(index);
        world.Step();
        // The search includes inactive objects. The camera is switched off and not destroyed, so
        // it must still be found.
        auto* cam = world.FindObjectOfType<MenuCamera>(true);
        ASSERT_NE(cam, nullptr);
        EXPECT_EQ(cam->gameObject()->activeSelf(), stays) << world.activeScene().name;
    }
}

TEST_F(Effects, TheBlackScreenFadesOverItsTimeAndHidesItself) {
    GameObject* go = world.CreateObject("Black");
    go->SetActive(false);
    auto* black = go->AddComponent<BlackScreen>();
    black->group = go->AddComponent<engine::CanvasGroup>();
    black->time = 2.0f;
    // A leftover value from an earlier fade; activation must set it back to 1 before the first
    // frame.
    black->group->set_alpha(0.3f);
    go->SetActive(true);
    EXPECT_FLOAT_EQ(black->group->alpha(), 1.0f);
    world.Step();
    EXPECT_NEAR(black->group->alpha(), 1.0f - world.frameTime() / 2.0f, 1e-4f);
    // With the frame above, a little over 1.9 of the 2 seconds have passed, so the screen is still
    // up. The next 0.15 takes it past the end.
    world.StepSeconds(1.9f);
    EXPECT_TRUE(go->activeSelf());
    world.StepSeconds(0.15f);
    EXPECT_FALSE(go->activeSelf());
    EXPECT_FLOAT_EQ(black->group->alpha(), 0.0f);

    // Shown again it fades again; with no time at all it hides on its first frame.
    for (float t : {0.0f, -1.0f}) {
        // Neither value can serve as a divisor for the fade: 0 gives no usable fraction and -1
        // would make the alpha grow.
        black->time = t;
        go->SetActive(true);
        world.Step();
        EXPECT_FALSE(go->activeSelf()) << t;
    }
}

TEST_F(Effects, TheRotatorTurnsAtItsRateAndTheParallaxScrollsTheSharedMaterial) {
    GameObject* stand = world.CreateObject("Stand");
    auto* rot = stand->AddComponent<Rotator>();
    rot->dir = {0.0f, 1.0f, 0.0f};
    rot->speed = 100.0f;
    auto material = engine::Material::Create(nullptr, "Sky");
    GameObject* a = world.CreateObject("SkyA");
    auto* parallax = a->AddComponent<Parallax>();
    parallax->start = 0.25f;
    parallax->speed = 0.5f;
    // The image arrives after the parallax on the same object, so the parallax must not depend on
    // finding it at the moment it is added.
    a->AddComponent<engine::Image>()->set_material(material);
    world.Step();  // started
    // The starting angle is taken after the first frame, so only the next 30 frames count toward
    // the turn.
    const float yaw0 = stand->transform()->localEulerAngles().y;
    world.StepFrames(30);
    const float turned = stand->transform()->localEulerAngles().y - yaw0;
    EXPECT_NEAR(turned, 100.0f * 30.0f * world.frameTime(), 0.05f);
    // The offset is worked out from the world's total time and not summed up per frame: start 0.25
    // plus 0.5 for each second.
    EXPECT_NEAR(material->mainTextureOffset().x, 0.25f + world.time() * 0.5f, 1e-4f);
    EXPECT_FLOAT_EQ(material->mainTextureOffset().y, 0.0f);
}

TEST(TextConverter, AlignmentCodesMapToTheLabelsAlignment) {
    // Each value is a sum. The code's remainder by 3 selects 1, 2 or 4, and its quotient selects
    // 256, 4096 or 1024. Code 5 has quotient 1 and remainder 2: 4096 + 4 = 4100. The quotient
    // parts do not rise in order, so the value cannot be had by simple scaling.
    const std::pair<int, int> table[] = {{0, 257},  {1, 258},  {2, 260},  {3, 4097}, {4, 4098},
                                         {5, 4100}, {6, 1025}, {7, 1026}, {8, 1028}};
    for (auto [code, value] : table) {
        auto a = TextComponentConverter::AlignmentOf(code);
        ASSERT_TRUE(a.has_value()) << code;
        EXPECT_EQ(static_cast<int>(*a), value) << code;
    }
    // The nearest codes outside 0 to 8 give an empty result, not a default alignment.
    EXPECT_FALSE(TextComponentConverter::AlignmentOf(9).has_value());
    EXPECT_FALSE(TextComponentConverter::AlignmentOf(-1).has_value());
}

TEST(TextConverter, EveryPlainTextBecomesALabelWithTheSameSettings) {
    engine::World world;
    engine::World::Scope scope(world);
    GameObject* hidden = world.CreateObject("Hidden");
    // The text sits on an inactive object, so the conversion has to search those as well.
    hidden->SetActive(false);
    auto* t = hidden->AddComponent<engine::Text>("Hello");
    t->fontSize = 22;
    t->color = {1.0f, 0.5f, 0.0f, 1.0f};
    t->alignment = engine::TextAnchor::LowerRight;
    auto* tool = world.CreateObject("Tool")->AddComponent<TextComponentConverter>();
    EXPECT_EQ(tool->Convert(), 1);
    // No frame is stepped after Convert, so the old component has to be gone by the time it
    // returns.
    EXPECT_EQ(hidden->GetComponent<engine::Text>(), nullptr);
    auto* label = hidden->GetComponent<engine::Label>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), "Hello");
    EXPECT_FLOAT_EQ(label->fontSize, 22.0f);
    EXPECT_FLOAT_EQ(label->color.g, 0.5f);
    EXPECT_EQ(label->alignment, engine::TextAlignment::BottomRight);
}

}  // namespace
}  // namespace game::testing
