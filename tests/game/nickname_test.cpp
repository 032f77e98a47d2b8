// Nicknames: the rule, the random first name, the garage's field and label, and the name
// labels over other players' cars with Worlds against an in-process room server.
#include <algorithm>
#include <cctype>
#include <cmath>

#include "chat_fixture.h"
#include "engine/core/prefs.h"
#include "engine/core/text.h"
#include "engine/render/camera.h"
#include "game/cameras/drone.h"
#include "game/online/car_nickname_label.h"
#include "game/online/nickname.h"

namespace game::testing {
namespace {

using engine::LogCapture;

// Length is counted in UTF-16 code units, not in bytes or visible characters, and the table has
// names on both sides of the limit. Length alone does not decide: white space of any tested kind
// is refused when nothing else is there, while " A " passes because one character in it is not a
// space.
TEST(Nickname, TheRuleTakesOneToFourteenUnitsThatAreNotAllWhiteSpace) {
    std::string emoji7;
    // Seven of these four-byte characters give 7 x 2 = 14 units, exactly the limit, though they
    // take 28 bytes. The later case that adds one "x" makes 15 units and must fail.
    for (int i = 0; i < 7; ++i)
        emoji7 += "\xF0\x9F\x9A\x97";  // two units each
    struct Case {
        std::string name;
        bool ok;
    };
    // The last case is three bytes long, well inside the limit, yet refused: 0xFF can't occur in
    // valid UTF-8, so broken text fails whatever its length.
    const Case cases[] = {
        {"", false},
        {"   ", false},
        {"\t\n ", false},
        {"\xC2\xA0\xE3\x80\x80", false},  // no-break and ideographic spaces
        {"A", true},
        {" A ", true},
        {"Player 12345", true},
        {std::string(14, 'x'), true},
        {std::string(15, 'x'), false},
        {"ЖЖЖЖЖЖЖЖЖЖЖЖЖЖ", true},  // 14 units, 28 bytes
        {emoji7, true},
        {emoji7 + "x", false},
        {"ab\xFF", false},
    };
    for (const Case& k : cases)
        EXPECT_EQ(NicknameInputField::CheckName(k.name), k.ok) << "\"" << k.name << "\"";
}

TEST(Nickname, ARandomNameIsPlayerAndANumberBelow99999) {
    // A fixed seed makes the 500 draws the same on each run, so a failure can be repeated.
    engine::WorldOptions o;
    o.seed = 3;
    engine::World w(o);
    for (int i = 0; i < 500; ++i) {
        std::string name = NicknameInputField::GetRandomPlayerName(w);
        // Searching backwards from position 0 can match only at position 0, so this is a test for
        // a prefix. The prefix is seven characters long, which is why the digits are taken from
        // index 7.
        ASSERT_EQ(name.rfind("Player ", 0), 0u) << name;
        std::string digits = name.substr(7);
        ASSERT_FALSE(digits.empty());
        ASSERT_TRUE(
            std::all_of(digits.begin(), digits.end(), [](char c) { return std::isdigit(c); }));
        // No padding with zeros: "0" itself is fine, "007" is not.
        ASSERT_TRUE(digits == "0" || digits[0] != '0') << name;
        // The longest name is therefore "Player 99998", 7 + 5 = 12 units, which leaves a generated
        // name inside the limit of 14.
        ASSERT_LE(std::stoi(digits), 99998);
        EXPECT_TRUE(NicknameInputField::CheckName(name));
    }
}

class NicknameFieldTest : public ::testing::Test {
protected:
    engine::World w;
    // Must stay declared after `w`: members are built from top to bottom and destroyed in reverse,
    // so the scope has a living World behind it from its first moment to its last.
    engine::World::Scope scope{w};
    engine::InputField* field = nullptr;
    NicknameInputField* nickname = nullptr;
    NicknameText* shown = nullptr;

    // The garage's field and label, as the garage builds them.
    void Build() {
        engine::GameObject* root = w.CreateObject("OnlineMenu");
        // The tree stays inactive while it is put together, so the components wake with `text` and
        // `_inputField` already set and with both listeners bound. Activating the root earlier
        // would start them half wired.
        root->SetActive(false);
        engine::GameObject* label = w.CreateObject("NicknameText", root->transform());
        shown = label->AddComponent<NicknameText>();
        shown->text = label->AddComponent<engine::Label>();
        engine::GameObject* go = w.CreateObject("Nickname", root->transform());
        field = go->AddComponent<engine::InputField>();
        nickname = go->AddComponent<NicknameInputField>();
        nickname->_inputField = field;
        // Both listeners hang on the same event, so a single finished edit reaches the component
        // that checks and stores the name as well as the label that shows it. The tests rely on
        // this when they call Edit() and then look at the store, the service and the label.
        field->onEndEdit.AddPersistentBound(nickname, &NicknameInputField::Input);
        field->onEndEdit.AddPersistentBound(shown, &NicknameText::Set);
        root->SetActive(true);
        w.StepFrames(2);
    }
    // The fallback text tells a key that was never written from one that holds a name.
    std::string Stored() { return w.prefs().GetString("Nickname", "<none>"); }
    std::string ServiceName() { return net::Network::Of(w).client().NickName(); }
};

// Nothing is stored before Build(), so waking the field has to make the name. The stored value is
// then the reference for the service, the input field and the label, which must agree with it.
TEST_F(NicknameFieldTest, AFirstStartStoresARandomNameThatTheServiceUses) {
    Build();
    std::string name = Stored();
    EXPECT_EQ(name.rfind("Player ", 0), 0u) << name;
    EXPECT_EQ(ServiceName(), name);
    EXPECT_EQ(field->text(), name);
    EXPECT_EQ(field->characterLimit(), kNicknameLimit);
    EXPECT_EQ(shown->text->visibleText(), name);
}

TEST_F(NicknameFieldTest, ABlankNameIsRevertedAndAFourteenUnitNameIsKept) {
    // The name has to be in the prefs before Build(), because building is what wakes the
    // components that read it.
    w.prefs().SetString("Nickname", "Ann");
    Build();
    EXPECT_EQ(field->text(), "Ann");

    // Three spaces fail the rule, so the edit is undone in the field itself, and neither the store
    // nor the service sees it.
    field->Edit("   ");
    EXPECT_EQ(field->text(), "Ann");
    EXPECT_EQ(Stored(), "Ann");
    EXPECT_EQ(ServiceName(), "Ann");

    // Fourteen two-byte letters: a limit that counted bytes would cut this name in half.
    const std::string fourteen = "ЖЖЖЖЖЖЖЖЖЖЖЖЖЖ";
    field->Edit(fourteen);
    EXPECT_EQ(Stored(), fourteen);
    EXPECT_EQ(ServiceName(), fourteen);
    EXPECT_EQ(nickname->currentName(), fourteen);
    EXPECT_EQ(shown->text->visibleText(), fourteen);

    // The field never holds more than 14 units: a longer name is cut before the rule sees it.
    field->Edit("abcdefghijklmnopq");
    // Seventeen letters, a to q, went in and the first fourteen, a to n, were stored. Without the
    // cut the rule would refuse 17 units and the earlier name would still be here.
    EXPECT_EQ(Stored(), "abcdefghijklmn");

    // The player's own markup shows as typed.
    field->Edit("<b>Bo</b>");
    EXPECT_EQ(shown->text->visibleText(), "<b>Bo</b>");
}

// EnsureNickname() is called without any garage objects, so the repair of a bad stored name does
// not depend on the input field. The two bad names break different halves of the rule: one is
// blank, the other has 40 units.
TEST_F(NicknameFieldTest, ABrokenStoredNameIsReplacedWithALogLine) {
    for (const std::string& bad : {std::string("    "), std::string(40, 'x')}) {
        w.prefs().SetString("Nickname", bad);
        // A new capture for each name, so the line logged for the first can't satisfy the check
        // for the second.
        LogCapture cap(w.log());
        EXPECT_EQ(NicknameInputField::EnsureNickname(w).rfind("Player ", 0), 0u);
        EXPECT_EQ(Stored().rfind("Player ", 0), 0u);
        EXPECT_TRUE(cap.Contains("stored nickname is not a valid name"));
    }
}

// Unlike CheckName(), which answers yes or no, ShownNickname() has to make something showable from
// whatever another player sent. Line breaks and tabs turn into one space each, a byte that is not
// UTF-8 turns into the replacement character U+FFFD, and the result is cut to 14 units.
TEST(Nickname, WhatOthersSeeOfANameIsOneLineOfAtMostFourteenUnits) {
    struct Case {
        std::string raw, shown;
    };
    const Case cases[] = {
        {"Bob", "Bob"},
        {"a\nb\rc\td", "a b c d"},
        {std::string(100, 'q'), std::string(14, 'q')},
        {"\xFF"
         "ok",
         "\xEF\xBF\xBDok"},
        {"ЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖ", "ЖЖЖЖЖЖЖЖЖЖЖЖЖЖ"},
    };
    for (const Case& k : cases)
        EXPECT_EQ(ShownNickname(k.raw), k.shown) << k.raw;
}

// ------------------------------------------------------------------ car labels

class CarLabelTest : public ChatTest {
public:
    // The label on the copy of the other player's car, once it shows a name.
    static CarNicknameLabel* OtherCarLabel(engine::World& w) {
        // Returns the first match, so the answer is unambiguous only with one other player in the
        // room. Null means that no such label exists yet, which lets callers poll this while they
        // step the session.
        for (auto* l : w.FindObjectsOfType<CarNicknameLabel>()) {
            auto* view = l->gameObject()->GetComponent<net::NetworkView>();
            if (view && !view->IsMine() && l->label()) return l;
        }
        return nullptr;
    }
    static CarNicknameLabel* OwnCarLabel(engine::World& w) {
        for (auto* l : w.FindObjectsOfType<CarNicknameLabel>()) {
            auto* view = l->gameObject()->GetComponent<net::NetworkView>();
            if (view && view->IsMine() && l->label()) return l;
        }
        return nullptr;
    }
    // The scene's cameras switched off and one of ours, tagged `tag`, in use.
    static engine::Camera* OnlyCamera(engine::World& w, const std::string& tag) {
        engine::World::Scope scope(w);
        for (auto* c : w.FindObjectsOfType<engine::Camera>(true))
            c->gameObject()->SetActive(false);
        engine::GameObject* go = w.CreateObject("TestCamera");
        go->set_tag(tag);
        return go->AddComponent<engine::Camera>();
    }
    // Ann hosts under a camera of ours and Bob joins: the camera, once Ann's World shows the
    // label on Bob's car (null when something on the way fails). `ann` is Ann's World.
    engine::Camera* AnnHostsAndBobJoins(engine::World*& ann) {
        // Set before any step that can fail, so the caller's pointer is valid even when the result
        // is null.
        ann = &Player("ann", "Ann");
        engine::World& bob = Player("bob", "Bob");
        if (!Host(*ann)) return nullptr;
        // Has to come between hosting and Bob's joining: a label takes its camera when it starts,
        // and a camera made later would be ignored.
        engine::Camera* cam = OnlyCamera(*ann, "MainCamera");
        if (!Join(bob)) return nullptr;
        engine::World& w = *ann;
        if (!StepUntil([&] { return OtherCarLabel(w) != nullptr; })) return nullptr;
        return cam;
    }
};

TEST_F(CarLabelTest, OtherPlayersCarsShowTheirOwnersNameAndTheOwnCarShowsNothing) {
    engine::World& ann = Player("ann", "Ann");
    // The markup takes 10 units, the line break becomes a space, and three of the eight x's fit:
    // 10 + 1 + 3 = 14, the text expected below.
    engine::World& bob = Player("bob", "<b>Bob</b>\nxxxxxxxx");
    ASSERT_TRUE(Host(ann));
    // A camera before Bob's car arrives, so that its label finds it.
    OnlyCamera(ann, "MainCamera");
    ASSERT_TRUE(Join(bob));
    ASSERT_TRUE(StepUntil([&] { return OtherCarLabel(ann) && OtherCarLabel(bob); }));
    StepSeconds(0.2f);

    // The name as written, one line, 14 units, never markup.
    engine::Label* onBob = OtherCarLabel(ann)->label();
    EXPECT_EQ(onBob->visibleText(), "<b>Bob</b> xxx");
    EXPECT_FALSE(onBob->richText);
    EXPECT_EQ(OtherCarLabel(bob)->label()->text(), "Ann");
    ASSERT_NE(OwnCarLabel(ann), nullptr);
    // The own car has a label too; it is its text that stays empty.
    EXPECT_EQ(OwnCarLabel(ann)->label()->text(), "");
    EXPECT_EQ(OwnCarLabel(bob)->label()->text(), "");

    // The label stands `height` above the car.
    CarNicknameLabel* label = OtherCarLabel(ann);
    engine::Vector3 above = onBob->transform()->position() - label->transform()->position();
    EXPECT_NEAR(above.y, label->height, 1e-3f);
}

TEST_F(CarLabelTest, ALabelTurnsItsBackToTheCameraWhereverTheCameraIs) {
    engine::World* annWorld = nullptr;
    engine::Camera* cam = AnnHostsAndBobJoins(annWorld);
    ASSERT_NE(cam, nullptr);
    engine::World& ann = *annWorld;
    engine::Transform* text = OtherCarLabel(ann)->label()->transform();
    const engine::Vector3 at = text->position();
    const engine::Quaternion halfTurn = engine::Quaternion::Euler(0.0f, 180.0f, 0.0f);
    // The offsets cover a camera on either side, one nearly straight overhead, where the direction
    // almost coincides with the up vector, and one far off and below the label.
    for (engine::Vector3 off :
         {engine::Vector3{0, 0, 5}, engine::Vector3{3, 2, -4}, engine::Vector3{-7, 0.5f, 1},
          engine::Vector3{0.2f, 9, 0.1f}, engine::Vector3{40, -3, 25}}) {
        cam->transform()->set_position(at + off);
        StepSeconds(0.05f);
        // As looking at the camera and then turning half way round about the label's own up.
        const engine::Vector3 toCam = cam->transform()->position() - text->position();
        const engine::Quaternion want =
            engine::Quaternion::LookRotation(toCam, engine::Vector3::up()) * halfTurn;
        const engine::Quaternion got = text->rotation();
        // A quaternion and its negative are the same rotation, so the sign of the dot product is
        // dropped. It equals the cosine of half the angle between the two, so 1 - 1e-6 allows
        // about 0.16 degrees.
        const float dot = got.x * want.x + got.y * want.y + got.z * want.z + got.w * want.w;
        EXPECT_GT(std::fabs(dot), 1.0f - 1e-6f) << off.x << " " << off.y << " " << off.z;
    }
}

TEST_F(CarLabelTest, ALabelFadesWithTheCamerasDistanceAndHidesThroughAForeignCamera) {
    engine::World* annWorld = nullptr;
    engine::Camera* cam = AnnHostsAndBobJoins(annWorld);
    ASSERT_NE(cam, nullptr);
    engine::World& ann = *annWorld;
    CarNicknameLabel* label = OtherCarLabel(ann);
    engine::Label* text = label->label();
    engine::Vector3 car = label->transform()->position();

    for (float d : {5.0f, 60.0f, 75.0f, 200.0f}) {
        cam->transform()->set_position(car + engine::Vector3{0.0f, 0.0f, d});
        StepSeconds(0.05f);
        // The distance is measured again after the step and put through the label's own curve, so
        // this loop checks that the curve is applied, not its shape. The fixed values at 5 and 200
        // further down pin the two ends.
        float dist =
            engine::Vector3::Distance(cam->transform()->position(), label->transform()->position());
        EXPECT_FLOAT_EQ(text->alpha(), label->_textFadeCurve.Evaluate(dist)) << d;
    }
    cam->transform()->set_position(car + engine::Vector3{0.0f, 0.0f, 5.0f});
    StepSeconds(0.05f);
    EXPECT_FLOAT_EQ(text->alpha(), 1.0f);
    // The readable face (the label's back) points at the camera.
    engine::Vector3 toCam = cam->transform()->position() - text->transform()->position();
    EXPECT_LT(engine::Vector3::Dot(text->transform()->forward(), toCam), 0.0f);
    cam->transform()->set_position(car + engine::Vector3{0.0f, 0.0f, 200.0f});
    StepSeconds(0.05f);
    EXPECT_FLOAT_EQ(text->alpha(), 0.0f);

    // Through a camera tagged neither "MainCamera" nor "GGG", or with no camera, it is hidden.
    cam->transform()->set_position(car + engine::Vector3{0.0f, 0.0f, 5.0f});
    struct Case {
        const char* tag;
        bool active;
        float alpha;
    };
    // At a distance of 5 the curve gives 1, so a zero here can come only from the camera check.
    // The last case returns to the first tag and shows that hiding is not permanent.
    for (const Case& k : {Case{"Untagged", true, 0.0f}, Case{"GGG", true, 1.0f},
                          Case{"MainCamera", false, 0.0f}, Case{"MainCamera", true, 1.0f}}) {
        cam->gameObject()->set_tag(k.tag);
        cam->gameObject()->SetActive(k.active);
        StepSeconds(0.05f);
        EXPECT_FLOAT_EQ(text->alpha(), k.alpha) << k.tag << " " << k.active;
    }
    // A camera made after the label started is never used.
    cam->gameObject()->SetActive(false);
    {
        engine::World::Scope scope(ann);
        engine::GameObject* late = ann.CreateObject("LateCamera");
        late->set_tag("MainCamera");
        late->AddComponent<engine::Camera>();
    }
    StepSeconds(0.05f);
    EXPECT_FLOAT_EQ(text->alpha(), 0.0f);
    // The label's own camera is inactive and the late one was not adopted, so it reports none.
    EXPECT_EQ(label->camera(), nullptr);
}

TEST_F(CarLabelTest, DroneModeHidesEveryLabelAndSwitchingItOffShowsThemOnTheNextFrame) {
    engine::World& ann = Player("ann", "Ann");
    engine::World& bob = Player("bob", "Bob");
    engine::World& carl = Player("carl", "Carl");
    ASSERT_TRUE(Host(ann));
    engine::Camera* cam = OnlyCamera(ann, "MainCamera");
    ASSERT_TRUE(Join(bob));
    ASSERT_TRUE(Join(carl));
    std::vector<engine::Label*> labels;
    ASSERT_TRUE(StepUntil([&] {
        // The predicate runs again on each poll. Without the clearing, one label found twice would
        // count as two.
        labels.clear();
        // The empty text filters out the label on Ann's own car, which leaves one each for Bob and
        // Carl.
        for (auto* l : ann.FindObjectsOfType<CarNicknameLabel>())
            if (l->label() && !l->label()->text().empty()) labels.push_back(l->label());
        return labels.size() == 2;
    }));
    cam->transform()->set_position(labels[0]->transform()->position() + engine::Vector3{3, 0, 0});
    StepSeconds(0.05f);
    // A baseline: the labels must be visible first, or the zeros after the switch to drone mode
    // would prove nothing.
    for (engine::Label* l : labels)
        EXPECT_GT(l->alpha(), 0.0f);

    CarUiManager* drone = CarUiManager::Instance(ann);
    ASSERT_NE(drone, nullptr);
    {
        engine::World::Scope scope(ann);
        ASSERT_TRUE(drone->StatusDrone(true));
    }
    ASSERT_TRUE(drone->Status());
    StepSeconds(0.05f);
    for (engine::Label* l : labels)
        EXPECT_FLOAT_EQ(l->alpha(), 0.0f);

    // The labels keep the drone panel they found until the hierarchy changes: with the panel
    // gone (its drone still flying) they show, and a new panel in drone mode hides them again.
    DroneController* flying = drone->MyDrone.get();
    ASSERT_NE(flying, nullptr);
    {
        engine::World::Scope scope(ann);
        ann.Destroy(drone);
    }
    StepSeconds(0.05f);
    ASSERT_EQ(CarUiManager::Instance(ann), nullptr);
    for (engine::Label* l : labels)
        EXPECT_GT(l->alpha(), 0.0f) << "no drone panel: drone mode off";
    {
        engine::World::Scope scope(ann);
        drone = ann.CreateObject("NewDroneUi")->AddComponent<CarUiManager>();
        drone->MyDrone = flying;
    }
    ASSERT_EQ(CarUiManager::Instance(ann), drone);
    ASSERT_TRUE(drone->Status());
    StepSeconds(0.05f);
    for (engine::Label* l : labels)
        EXPECT_FLOAT_EQ(l->alpha(), 0.0f) << "the new panel's drone mode";

    {
        engine::World::Scope scope(ann);
        drone->StatusDrone(false);
    }
    ASSERT_FALSE(drone->Status());
    // A single step instead of a stretch of time, because the labels must be back on the very next
    // frame.
    session->Step();
    for (engine::Label* l : labels)
        EXPECT_GT(l->alpha(), 0.0f);
}

}  // namespace
}  // namespace game::testing
