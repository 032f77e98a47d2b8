/*
 * Drives the UI widgets from code, without drawing, and checks what they store and which events
 * they raise. Most tests build a widget in a fresh world, bind its event to a recorder component
 * and compare the recorded values with the expected list, so both a missing and a surplus
 * notification show up. Setters that notify and their silent twins are tested side by side. The
 * rich text tests need no world: they feed strings to the markup reader and compare the visible
 * text.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/text.h"
#include "engine/core/world.h"
#include "engine/input/pointer.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/color_picker.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scrollbar.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"

namespace engine {
namespace {

// A listener component as a scene binds one: records what its events deliver.
class Recorder : public Component {
    ENGINE_COMPONENT(Recorder)
public:
    std::vector<float> values;
    std::vector<Color> colors;
    std::vector<std::string> texts;
    int clicks = 0;
    void OnValue(float v) { values.push_back(v); }
    void OnColor(Color c) { colors.push_back(c); }
    void OnText(std::string t) { texts.push_back(std::move(t)); }
    void OnClick() { ++clicks; }
};

// Members are initialised in declaration order, so w has to stay above rec, which is created
// inside it. GoogleTest builds a new fixture for each test, so nothing recorded carries over from
// one to the next.
struct UiFixture : ::testing::Test {
    World w;
    Recorder* rec = w.CreateObject("Listener")->AddComponent<Recorder>();
};

using SliderTest = UiFixture;

TEST_F(SliderTest, SetFromCodeClampsRoundsAndNotifiesOnlyOnChange) {
    struct Case {
        float min, max;
        bool whole;
        float start, set;
        float expected;
        bool notified;
    };
    // Each row gives the range, whole-number mode, the starting value, the value set, the value
    // expected and whether the event fires. Clamping comes before rounding: 3.7 on 0 to 3 becomes
    // 3 and stays 3. Halves go to the even neighbour, so 2.5 gives 2, 1.5 gives 2 and -3.5 gives
    // -4. The event depends on the stored result and not on the input: 9 on a slider already at
    // its maximum of 2 changes nothing and stays silent.
    const Case cases[] = {
        {0.5f, 2.0f, false, 1.0f, 1.2f, 1.2f, true},
        {0.5f, 2.0f, false, 1.0f, 5.0f, 2.0f, true},   // above the range
        {0.5f, 2.0f, false, 1.0f, -3.0f, 0.5f, true},  // below the range
        {0.5f, 2.0f, false, 2.0f, 9.0f, 2.0f, false},  // clamps onto the value it has
        {0.5f, 2.0f, false, 1.0f, 1.0f, 1.0f, false},  // same value
        {0.0f, 3.0f, true, 0.0f, 2.5f, 2.0f, true},    // ties to even
        {0.0f, 3.0f, true, 0.0f, 1.5f, 2.0f, true},
        {0.0f, 3.0f, true, 2.0f, 2.4f, 2.0f, false},  // rounds back onto the value
        {0.0f, 3.0f, true, 0.0f, 3.7f, 3.0f, true},   // clamp, then round
        {-10.0f, 10.0f, true, 0.0f, -3.5f, -4.0f, true},
        {0.0f, 2.0f, false, 1.0f, NAN, 1.0f, false},  // not a number: stays
        {-30.0f, 30.0f, false, 0.0f, INFINITY, 30.0f, true},
    };
    for (const auto& c : cases) {
        auto* s = w.CreateObject("Slider")->AddComponent<Slider>(c.min, c.max, c.start, c.whole);
        s->onValueChanged.AddPersistent(rec, &Recorder::OnValue);
        // The recorder is shared by the whole table, so what earlier sliders delivered is dropped
        // first.
        rec->values.clear();
        s->set_value(c.set);
        EXPECT_EQ(s->value(), c.expected) << c.set;
        // ASSERT rather than EXPECT, because values[0] is read next and must exist.
        ASSERT_EQ(rec->values.size(), c.notified ? 1u : 0u) << c.set;
        if (c.notified) {
            EXPECT_EQ(rec->values[0], c.expected);
        }
    }
}

TEST_F(SliderTest, WithoutNotifyClampsSilently) {
    auto* s = w.CreateObject("PaintType")->AddComponent<Slider>(0.0f, 3.0f, 0.0f, true);
    s->onValueChanged.AddPersistent(rec, &Recorder::OnValue);
    // The silent setter applies the same rules as the notifying one: 2.6 rounds to 3, and -1 below
    // is clamped to 0.
    s->SetValueWithoutNotify(2.6f);
    EXPECT_EQ(s->value(), 3.0f);
    s->SetValueWithoutNotify(-1.0f);
    EXPECT_EQ(s->value(), 0.0f);
    EXPECT_TRUE(rec->values.empty());
    // Staying silent here shows that the setter without notification really stored 0, as a change
    // would have raised the event.
    s->set_value(0.0f);  // what it holds already
    EXPECT_TRUE(rec->values.empty());
}

TEST_F(SliderTest, RangeChangesReclampWithTheEvent) {
    auto* s = w.CreateObject("Size")->AddComponent<Slider>(0.0f, 2.0f, 1.75f);
    s->onValueChanged.AddPersistent(rec, &Recorder::OnValue);
    // The value 1.75 lies above the new maximum, so it is pulled down to 1.5 and listeners are
    // told, just as if it had been set.
    s->set_maxValue(1.5f);
    EXPECT_EQ(s->value(), 1.5f);
    s->set_minValue(0.25f);  // value inside: no change
    EXPECT_EQ(rec->values, std::vector<float>{1.5f});
    // 1.5 rounds (to even) to 2, past the maximum: the whole number inside the range is 1.
    s->set_wholeNumbers(true);
    EXPECT_EQ(s->value(), 1.0f);
    EXPECT_EQ(rec->values, (std::vector<float>{1.5f, 1.0f}));
    // The value 1 in the range 0.25 to 1.5 is (1 - 0.25) / (1.5 - 0.25) = 0.6 of the way.
    EXPECT_FLOAT_EQ(s->normalizedValue(), 0.75f / 1.25f);
}

TEST_F(SliderTest, EventBindingTravelsWithACopy) {
    auto* panel = w.CreateAsset("Panel");
    auto* handler = panel->AddComponent<Recorder>();
    auto* slider =
        w.CreateObject("Slider", panel->transform())->AddComponent<Slider>(0.0f, 1.0f, 0.0f);
    slider->onValueChanged.AddPersistent(handler, &Recorder::OnValue);
    // The listener sits inside the copied hierarchy, so the copy's binding points to the copy's
    // own recorder. If it kept the old target, moving the copied slider would call the template's
    // handler.
    auto* copy = w.Instantiate(panel);
    auto* copied = copy->transform()->Find("Slider")->gameObject()->GetComponent<Slider>();
    copied->set_value(0.5f);
    EXPECT_EQ(copy->GetComponent<Recorder>()->values, std::vector<float>{0.5f});
    EXPECT_TRUE(handler->values.empty());
}

using PickerTest = UiFixture;

TEST_F(PickerTest, SetColourRaisesTheEventEveryTimeOnceEnabled) {
    auto* go = w.CreateObject("Picker");
    go->SetActive(false);
    auto* picker = go->AddComponent<ColorPicker>(Color::black());
    picker->onColorChanged.AddPersistent(rec, &Recorder::OnColor);
    // Listeners are not called before the picker has first been enabled, but the colour is kept
    // and can be read back.
    picker->set_color(Color::red());  // never enabled yet: only stored
    EXPECT_TRUE(rec->colors.empty());
    EXPECT_EQ(picker->color(), Color::red());

    go->SetActive(true);
    picker->set_color(Color::black());
    // Unlike the slider, the picker does not compare with the colour it holds, so two equal calls
    // give two events.
    picker->set_color(Color::black());  // the same colour again still repaints
    ASSERT_EQ(rec->colors.size(), 2u);
    EXPECT_EQ(rec->colors[1], Color::black());

    go->SetActive(false);  // enabled once: a hidden panel's picker still reports
    picker->set_color(Color(0.2f, 0.4f, 0.6f, 0.5f));
    ASSERT_EQ(rec->colors.size(), 3u);
    EXPECT_EQ(rec->colors[2], Color(0.2f, 0.4f, 0.6f, 0.5f));
}

TEST_F(PickerTest, ChannelsAreKeptInRangeAndNaNIsRefused) {
    auto* picker = w.CreateObject("Picker")->AddComponent<ColorPicker>();
    picker->onColorChanged.AddPersistent(rec, &Recorder::OnColor);
    // Each channel is clamped to 0 to 1 by itself, alpha included: 1.5 becomes 1, -0.2 becomes 0
    // and 2 becomes 1, while 0.5 is untouched.
    picker->set_color(Color(1.5f, -0.2f, 0.5f, 2.0f));
    EXPECT_EQ(picker->color(), Color(1.0f, 0.0f, 0.5f, 1.0f));
    // One NaN channel refuses the whole colour: the valid channels are not taken over either, and
    // no event is raised, so the count stays at one.
    picker->set_color(Color(NAN, 0, 0, 1));
    EXPECT_EQ(picker->color(), Color(1.0f, 0.0f, 0.5f, 1.0f));
    EXPECT_EQ(rec->colors.size(), 1u);
}

using InputFieldTest = UiFixture;

TEST_F(InputFieldTest, CharacterLimitCountsUtf16UnitsAndNeverSplitsACharacter) {
    const std::string emoji = "\xF0\x9F\x98\x80";  // one character, two UTF-16 units
    const std::string a13(13, 'a');
    struct Case {
        int limit;
        std::string in;
        std::string out;
    };
    // The limit counts UTF-16 units, not bytes or characters. Thirteen letters and the emoji make
    // 13 + 2 = 15 units, so at limit 14 half a surrogate pair would fit; the whole emoji is
    // dropped and 13 units remain. The four Cyrillic letters take eight bytes but four units, so
    // limit 3 keeps three of them.
    const std::vector<Case> cases = {
        {14, std::string(14, 'x'), std::string(14, 'x')},
        {14, std::string(15, 'x'), std::string(14, 'x')},
        {14, a13 + emoji, a13},          // 15 units: the emoji does not fit
        {15, a13 + emoji, a13 + emoji},  // exactly 15
        {3, "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2",
         "\xD0\x9F\xD1\x80\xD0\xB8"},                       // Cyrillic: 1 unit each
        {0, std::string(100, 'z'), std::string(100, 'z')},  // no limit
        {5,
         "ab\xFF"
         "cd",
         "ab\xEF\xBF\xBD"
         "cd"},  // invalid byte: one replacement character
    };
    for (const auto& c : cases) {
        auto* f = w.CreateObject("Field")->AddComponent<InputField>();
        f->set_characterLimit(c.limit);
        f->set_text(c.in);
        EXPECT_EQ(f->text(), c.out) << c.limit << " " << c.in;
        // A limit of 0 means unlimited, so 1000 merely serves as a bound that the 100-letter case
        // stays under.
        EXPECT_LE(text::Utf16Length(f->text()), c.limit ? static_cast<size_t>(c.limit) : 1000u);
    }
}

TEST_F(InputFieldTest, TypingEditingAndLaterLimits) {
    auto* f = w.CreateObject("Nickname")->AddComponent<InputField>();
    f->onValueChanged.AddPersistent(rec, &Recorder::OnText);
    // Both events go to the same list, so the list also shows the order in which they arrive.
    f->onEndEdit.AddPersistent(rec, &Recorder::OnText);
    f->set_text("Player 12345678");  // 15 units, no limit yet
    f->set_characterLimit(14);       // a later limit cuts the text at once
    EXPECT_EQ(f->text(), "Player 1234567");
    f->Type("89");  // full: nothing more fits, nothing changes
    EXPECT_EQ(rec->texts.size(), 2u);
    // Edit stands for a whole edit: it replaces the text and then ends the edit, so "Ann" is
    // recorded twice, once for each event.
    f->Edit("Ann");
    EXPECT_EQ(rec->texts,
              (std::vector<std::string>{"Player 12345678", "Player 1234567", "Ann", "Ann"}));
    f->SetTextWithoutNotify("Bob");
    EXPECT_EQ(f->text(), "Bob");
    EXPECT_EQ(rec->texts.size(), 4u);
    // Typing is refused while the field is not interactable, so the text stays as it was.
    f->interactable = false;
    f->Type("!");
    EXPECT_EQ(f->text(), "Bob");
}

TEST_F(InputFieldTest, PasswordIsNeverShown) {
    auto* f = w.CreateObject("Password")->AddComponent<InputField>();
    f->contentType = InputContentType::Password;
    f->set_text("s3cr\xD0\xB5t");
    // One star per character, not per byte: the Cyrillic letter takes two bytes, so seven bytes
    // show as six stars. The stored text is unchanged.
    EXPECT_EQ(f->displayedText(), "******");
    EXPECT_EQ(f->text(), "s3cr\xD0\xB5t");
}

TEST(RichText, VisibleTextFollowsTheMarkupRules) {
    struct Case {
        std::string in, out;
    };
    // Noparse stops tags from being read but not the styles around it, so Ann inside uppercase
    // still shows as ANN. Tags that are not recognised, and a lone < or >, stay visible as text,
    // and a block left open runs to the end of the string.
    const std::vector<Case> cases = {
        {"<font=\"ChatCaps SDF\">- <b><uppercase><noparse>Ann</noparse></uppercase></b></font>: "
         "<noparse>hi</noparse>",
         "- ANN: hi"},
        {"<color=\"yellow\"><font=\"ChatCaps SDF\"><noparse>Bob</noparse> joined the "
         "room.</font></color>",
         "Bob joined the room."},
        {"<noparse><b>not bold</b></noparse>", "<b>not bold</b>"},
        {"a < b and c > d", "a < b and c > d"},
        {"<bold>x</bold>", "<bold>x</bold>"},  // unknown tags are text
        {"<#FF0000>red</color>", "red"},
        {"line<br>next", "line\nnext"},
        {"<uppercase>\xD0\xBF\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82 \xD1\x91\xD0\xB6</uppercase>",
         "\xD0\x9F\xD0\xA0\xD0\x98\xD0\x92\xD0\x95\xD0\xA2 \xD0\x81\xD0\x96"},  // привет ёж
        {"<lowercase>ABC</lowercase>D", "abcD"},
        {"<noparse>open to the end", "open to the end"},
        {"<size=40>big", "big"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(richtext::VisibleText(c.in), c.out) << c.in;
}

TEST(RichText, NoParseShowsAnyPlayerTextExactly) {
    // Without escaping, a closing noparse tag in a player's text would end the block early and the
    // rest would be read as markup. The samples cover other letter case, several closing tags,
    // cut-off tags and the empty string.
    const std::vector<std::string> hostile = {
        "</noparse><color=red>BIG</color>",
        "</NoParse><size=999>x",
        "a</noparse>b</noparse>c",
        "<noparse>",
        "ends with <",
        "ends with </noparse",
        "<</noparse>>",
        "plain",
        "",
    };
    for (const auto& s : hostile) {
        EXPECT_EQ(richtext::VisibleText(richtext::NoParse(s)), s) << s;
        // Inside a longer line it neither leaks nor swallows what follows.
        std::string line = "<b>" + richtext::NoParse(s) + "</b>: <noparse>tail</noparse>";
        // The text after the block still has to be read as markup: if the block stayed open, the
        // closing b tag and the second noparse tag would show up in the line.
        EXPECT_EQ(richtext::VisibleText(line), s + ": tail") << s;
    }
    EXPECT_EQ(richtext::EscapeNoParse("no tags <b>"), "no tags <b>");
}

TEST(Label, PreferredHeightIsAFixedMeasure) {
    World w;
    auto* go = w.CreateObject("ChatLog");
    auto* label = go->AddComponent<Label>();
    label->fontSize = 20.0f;
    // An empty label has no lines and so no height, not the height of one line.
    EXPECT_EQ(label->preferredHeight(), 0.0f);
    label->set_text("one");
    EXPECT_FLOAT_EQ(label->preferredHeight(), 20.0f * Label::kLineHeight);
    // Two line breaks make three lines; the bold tags are not shown and add nothing to the count.
    label->set_text(label->text() + "\n" + "<b>two</b>" + "\n" + "three");
    EXPECT_EQ(label->lineCount(), 3);
    EXPECT_FLOAT_EQ(label->preferredHeight(), 3 * 20.0f * Label::kLineHeight);

    // 100 wide at font size 20: 10 units a line; 25 units take 3 lines.
    go->AddComponent<RectTransform>(Vector2(100, 50));
    label->set_text(std::string(25, 'w'));
    EXPECT_EQ(label->lineCount(), 3);
    // Without wrapping only line breaks in the text start a new line, so the same 25 letters count
    // as one.
    label->wordWrapping = false;
    EXPECT_EQ(label->lineCount(), 1);
    label->richText = false;
    label->set_text("<b>x</b>");
    EXPECT_EQ(label->visibleText(), "<b>x</b>");
    label->set_alpha(0.25f);
    EXPECT_FLOAT_EQ(label->color.a, 0.25f);
}

using ButtonTest = UiFixture;

TEST_F(ButtonTest, ClicksReachTheListenerOnlyWhenInteractable) {
    auto* panel = w.CreateObject("Panel");
    auto* group = panel->AddComponent<CanvasGroup>();
    auto* go = w.CreateObject("Buy", panel->transform());
    auto* button = go->AddComponent<Button>();
    auto* icon = w.CreateObject("Icon", go->transform())->AddComponent<Image>();
    button->onClick.AddPersistent(rec, &Recorder::OnClick);

    EXPECT_TRUE(button->Click());
    // A tap on the icon inside the button reaches the button.
    EXPECT_TRUE(EventSystem::Of(w).Tap(icon->gameObject()));
    EXPECT_EQ(rec->clicks, 2);

    button->interactable = false;
    EXPECT_FALSE(button->Click());
    button->interactable = true;
    // The group sits on the parent panel, so switching it off blocks the button even though the
    // button's own flag is on.
    group->interactable = false;
    EXPECT_FALSE(button->Click());
    group->interactable = true;
    go->SetActive(false);
    EXPECT_FALSE(button->Click());
    EXPECT_FALSE(EventSystem::Of(w).Tap(go));
    // Still two: the refused clicks returned false and also raised no event.
    EXPECT_EQ(rec->clicks, 2);
}

TEST_F(UiFixture, TogglesAndScrollbarsNotifyOnlyOnChange) {
    auto* t = w.CreateObject("Smoke")->AddComponent<Toggle>();
    int flips = 0;
    t->onValueChanged.AddListener([&](bool) { ++flips; });
    t->set_isOn(true);  // on already
    t->set_isOn(false);
    t->SetIsOnWithoutNotify(true);
    EXPECT_TRUE(EventSystem::Of(w).Tap(t->gameObject()));
    EXPECT_FALSE(t->isOn());
    // The toggle starts on, so setting it on is no change. Switching it off is the first flip, the
    // silent set does not count, and the tap that turns it off again is the second.
    EXPECT_EQ(flips, 2);

    auto* s = w.CreateObject("List")->AddComponent<Scrollbar>();
    s->onValueChanged.AddPersistent(rec, &Recorder::OnValue);
    // 1.4 is clamped to 1, so setting 1 next is no change and records nothing; -1 is clamped to 0
    // and does record.
    s->set_value(1.4f);
    s->set_value(1.0f);
    s->set_value(-1.0f);
    // Five steps put the stops a quarter apart: 0.3 * 4 = 1.2 goes to stop 1, which is 0.25, and
    // 0.6 * 4 = 2.4 goes to stop 2, which is 0.5. The silent setter snaps as well.
    s->numberOfSteps = 5;
    s->set_value(0.3f);  // snaps to 0.25
    s->SetValueWithoutNotify(0.6f);
    EXPECT_EQ(rec->values, (std::vector<float>{1.0f, 0.0f, 0.25f}));
    EXPECT_FLOAT_EQ(s->value(), 0.5f);
}

TEST(CanvasGroup, AlphaStaysInRange) {
    World w;
    auto* g = w.CreateObject("HUD")->AddComponent<CanvasGroup>();
    const std::pair<float, float> cases[] = {
        {0.75f, 0.75f}, {-0.1f, 0.0f}, {3.0f, 1.0f}, {NAN, 1.0f}};
    // One group goes through all cases in turn, so the NaN arrives when alpha is already 1.
    for (auto [set, want] : cases) {
        g->set_alpha(set);
        EXPECT_FLOAT_EQ(g->alpha(), want) << set;
    }
}

TEST(Image, ImagesWithoutTheirOwnMaterialShareTheDefault) {
    World w, other;
    auto* a = w.CreateObject("A")->AddComponent<Image>();
    auto* b = w.CreateObject("B")->AddComponent<Image>();
    auto* c = other.CreateObject("C")->AddComponent<Image>();
    ASSERT_NE(a->material(), nullptr);
    EXPECT_EQ(a->material(), b->material());
    // The default material is shared within a world, not between worlds, so one world's changes to
    // it do not reach another.
    EXPECT_NE(a->material(), c->material());
    // Writing through one image's material changes the shared object, so b sees the offset too. An
    // image that needs its own look has to be given its own material first, as b is below.
    a->material()->SetTextureOffset("_MainTex", {0.5f, 0});
    EXPECT_EQ(b->material()->mainTextureOffset(), Vector2(0.5f, 0));
    auto own = Material::Create();
    b->set_material(own);
    EXPECT_EQ(b->material(), own);
    a->sprite = Sprite::Create("rims");
    EXPECT_EQ(a->sprite->name, "rims");
}

TEST(Text, PlainTextKeepsWhatItIsGiven) {
    World w;
    auto* t = w.CreateObject("Legacy")->AddComponent<Text>("<b>x</b>");
    t->alignment = TextAnchor::LowerRight;
    EXPECT_EQ(t->text, "<b>x</b>");
    // Pins the number behind the enum entry, so reordering the entries or inserting one before it
    // fails here.
    EXPECT_EQ(static_cast<int>(t->alignment), 8);
}

}  // namespace
}  // namespace engine
