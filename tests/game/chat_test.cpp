// The room chat: line forms, sending with the 2-second rule, what arrives from other players
// (the real sender's name, harmless markup, bounded lines, the rule on receipt), join and leave
// notices, with Worlds against an in-process room server.
#include <algorithm>

#include "chat_fixture.h"
#include "engine/core/text.h"
#include "game/chat/chat_lines.h"

namespace game::testing {
namespace {

using engine::LogCapture;
using engine::richtext::VisibleText;

int CountOf(const std::vector<std::string>& lines, const std::string& line) {
    return static_cast<int>(std::count(lines.begin(), lines.end(), line));
}

// ------------------------------------------------------------------ line forms

TEST(ChatLines, ALineIsTheFontTagTheNameInBoldCapitalsAndTheTextEachInANoParseRegion) {
    EXPECT_EQ(chat::ChatLine("Ann", "hi"),
              "<font=\"ChatCaps SDF\">- <b><uppercase><noparse>Ann</noparse></uppercase></b>"
              "</font>: <noparse>hi</noparse>");
    EXPECT_EQ(VisibleText(chat::ChatLine("Ann", "hi")), "- ANN: hi");
    EXPECT_EQ(chat::JoinNotice("Bob", "joined the room"),
              "<color=\"yellow\"><font=\"ChatCaps SDF\"><noparse>Bob</noparse> joined the "
              "room.</font></color>");
    EXPECT_EQ(chat::LeaveNotice("Bob", "left the room"),
              "<color=\"red\"><font=\"ChatCaps SDF\"><noparse>Bob</noparse> left the "
              "room.</font></color>");
    EXPECT_EQ(chat::Notice("Wait 2 seconds."),
              "<color=\"yellow\"><font=\"ChatCaps SDF\">Wait 2 seconds.</font></color>");
}

TEST(ChatLines, MarkupInANameOrTextNeverEndsItsRegionEarly) {
    struct Case {
        std::string name, text, shown;
    };
    const Case cases[] = {
        {"x</noparse><color=red>", "</NOPARSE><b>bold</b>",
         "- X</NOPARSE><COLOR=RED>: </NOPARSE><b>bold</b>"},
        {"<b>Ann", "</noParse></font></b>", "- <B>ANN: </noParse></font></b>"},
        {"Ann", "a</noparse>b</noparse>c", "- ANN: a</noparse>b</noparse>c"},
    };
    for (const Case& k : cases) {
        std::string line = chat::ChatLine(k.name, k.text);
        EXPECT_EQ(VisibleText(line), k.shown) << k.name << " / " << k.text;
        // What a receiver takes out of the line is the text as typed.
        EXPECT_EQ(chat::TextOfLine(line), k.text) << k.text;
    }
}

TEST(ChatLines, TheTextOfAReceivedLineIsWhatItShowsOnOneBoundedLine) {
    const std::string head = "<font=\"ChatCaps SDF\">- <b><uppercase><noparse>";
    const std::string mid = "</noparse></uppercase></b></font>: <noparse>";
    std::string cyrillic;
    for (int i = 0; i < 400; ++i)
        cyrillic += "ж";
    struct Case {
        std::string line, text;
    };
    const Case cases[] = {
        // The form, with a name that claims to be somebody else: only the text is taken.
        {chat::ChatLine("Ann", "hello"), "hello"},
        // Not the form at all: a join notice made up by a peer is taken whole, as it shows.
        {chat::JoinNotice("Carl", "joined the room"), "Carl joined the room."},
        {"plain words", "plain words"},
        {"", ""},
        // A second line smuggled in becomes part of one line.
        {head + "Ann" + mid + "hi</noparse>\n<color=\"yellow\">Carl joined</color>",
         "hi Carl joined"},
        {head + "Ann" + mid +
             "a<br>b\r\tc\xE2\x80\xA8"
             "d</noparse>",
         "a<br>b  c d"},
        // The form cut short: no end of the name region, so the line is taken whole.
        {head + "Ann", "- ANN"},
        // Invalid bytes show as the replacement character.
        {head + "Ann" + mid + "\xFF" + "ok</noparse>", "\xEF\xBF\xBDok"},
        {std::string(5000, 'a'), std::string(360, 'a')},
        {head + "A" + mid + cyrillic + "</noparse>", cyrillic.substr(0, 720)},
    };
    for (const Case& k : cases)
        EXPECT_EQ(chat::TextOfLine(k.line), k.text) << k.line.substr(0, 80);
}

// ------------------------------------------------------------------ sending and arriving

TEST_F(ChatTest, LinesArriveInOrderWithTheSendersNameAndTheSenderSeesItsOwnOnce) {
    engine::World& ann = Player("ann", "Ann");
    engine::World& bob = Player("bob", "Bob");
    ASSERT_TRUE(Host(ann));
    ASSERT_TRUE(Join(bob));
    // Each sees its own arrival.
    EXPECT_EQ(Shown(ann).front(), "Joined the room.");
    EXPECT_EQ(Shown(bob).front(), "Joined the room.");

    double t = ann.realtime();
    Say(ann, "hi");
    Say(bob, "hello Ann");
    ASSERT_TRUE(StepTo(ann, t, 2.0));
    Say(ann, "race?");
    ASSERT_TRUE(StepTo(ann, t, 4.0));
    Say(bob, "go");
    StepSeconds(0.5f);

    // The first two left at the same time: each World shows its own first (it is delivered at
    // once), the other one's as it arrives.
    const std::vector<std::string> annSees = {"- ANN: hi", "- BOB: hello Ann", "- ANN: race?",
                                              "- BOB: go"};
    const std::vector<std::string> bobSees = {"- BOB: hello Ann", "- ANN: hi", "- ANN: race?",
                                              "- BOB: go"};
    EXPECT_EQ(ChatLines(ann), annSees);
    EXPECT_EQ(ChatLines(bob), bobSees);
    EXPECT_EQ(Panel(ann)->input->text(), "");
}

TEST_F(ChatTest, ALineWithinTwoSecondsIsRefusedAndKeepsTheTextAtTwoSecondsItIsSent) {
    engine::World& ann = Player("ann", "Ann");
    engine::World& bob = Player("bob", "Bob", 0);
    ASSERT_TRUE(Host(ann));
    ASSERT_TRUE(Join(bob));

    // The first line of the scene is always sent.
    double t = bob.realtime();
    Say(bob, "one");
    EXPECT_EQ(ChatLines(bob).back(), "- BOB: one");

    ASSERT_TRUE(StepTo(bob, t, 1.9));
    Say(bob, "two");
    EXPECT_EQ(Shown(bob).back(), "Подождите 2 секунды.");
    EXPECT_EQ(Panel(bob)->input->text(), "two");
    // An empty field inside the two seconds gets the refusal as well.
    Panel(bob)->input->set_text("");
    Say(bob, "");
    EXPECT_EQ(CountOf(Shown(bob), "Подождите 2 секунды."), 2);

    ASSERT_TRUE(StepTo(bob, t, 2.0));
    Say(bob, "two");
    EXPECT_EQ(Panel(bob)->input->text(), "");
    // An empty field after the two seconds is dropped silently.
    StepSeconds(2.1f);
    size_t before = Shown(bob).size();
    Say(bob, "");
    EXPECT_EQ(Shown(bob).size(), before);

    StepSeconds(0.3f);
    const std::vector<std::string> sent = {"- BOB: one", "- BOB: two"};
    EXPECT_EQ(ChatLines(bob), sent);
    EXPECT_EQ(ChatLines(ann), sent);
    // The refusals are Bob's alone.
    EXPECT_EQ(CountOf(Shown(ann), "Wait 2 seconds."), 0);
}

TEST_F(ChatTest, AForgedOrMarkupBearingLineShowsOnceUnderTheRealSendersName) {
    engine::World& ann = Player("ann", "Ann");
    engine::World& bob = Player("bob", "Bob");
    ASSERT_TRUE(Host(ann));
    ASSERT_TRUE(Join(bob));
    const std::string head = "<font=\"ChatCaps SDF\">- <b><uppercase><noparse>";
    const std::string mid = "</noparse></uppercase></b></font>: <noparse>";
    struct Case {
        std::string line, shown;
    };
    const Case cases[] = {
        {chat::ChatLine("Ann", "I am Ann"), "- BOB: I am Ann"},
        {chat::JoinNotice("Carl", "joined the room"), "- BOB: Carl joined the room."},
        {chat::LeaveNotice("Ann", "left the room"), "- BOB: Ann left the room."},
        {head + "Ann" + mid + "x</noparse><color=\"red\"><size=400>BIG", "- BOB: xBIG"},
        {head + "Ann" + mid + "hi</noparse>\n- ANN: fake", "- BOB: hi - ANN: fake"},
        {std::string(5000, 'z'), "- BOB: " + std::string(360, 'z')},
    };
    for (const Case& k : cases) {
        size_t before = Panel(ann)->lines().size();
        SendRaw(bob, net::Value(k.line));
        StepSeconds(2.0f);
        ASSERT_EQ(Panel(ann)->lines().size(), before + 1) << k.line.substr(0, 60);
        EXPECT_EQ(Shown(ann).back(), k.shown);
        // The name region holds the real name, the text region the text: one of each.
        std::string line = Panel(ann)->lines().back();
        EXPECT_EQ(line.rfind(head + "Bob" + mid, 0), 0u) << line.substr(0, 80);
    }
    // Nothing of it reached the notices.
    EXPECT_EQ(CountOf(Shown(ann), "Carl joined the room."), 0);
}

TEST_F(ChatTest, TheTwoSecondRuleHoldsOnReceiptPerSenderAndBadCallsAreDropped) {
    engine::World& ann = Player("ann", "Ann");
    engine::World& bob = Player("bob", "Bob");
    engine::World& carl = Player("carl", "Carl");
    ASSERT_TRUE(Host(ann));
    ASSERT_TRUE(Join(bob));
    ASSERT_TRUE(Join(carl));
    LogCapture cap(ann.log());

    // Bob floods (a modified client); Carl speaks once in the middle of it.
    for (int i = 0; i < 6; ++i) {
        SendRaw(bob, net::Value(chat::ChatLine("Bob", "flood " + std::to_string(i))));
        if (i == 2) Say(carl, "calm");
        StepSeconds(0.3f);
    }
    StepSeconds(0.5f);
    const std::vector<std::string> seen = {"- BOB: flood 0", "- CARL: calm"};
    EXPECT_EQ(ChatLines(ann), seen);
    EXPECT_EQ(cap.Count("quicker than one in 2 seconds"), 1);

    // Past the gap Bob is heard again.
    StepSeconds(2.0f);
    SendRaw(bob, net::Value(chat::ChatLine("Bob", "sorry")));
    StepSeconds(0.3f);
    EXPECT_EQ(ChatLines(ann).back(), "- BOB: sorry");

    // A call that is not one string shows nothing.
    StepSeconds(2.0f);
    size_t before = Panel(ann)->lines().size();
    SendRaw(bob, net::Value(42));
    StepSeconds(0.3f);
    EXPECT_EQ(Panel(ann)->lines().size(), before);
    EXPECT_TRUE(cap.Contains("SendRPC from player"));
    EXPECT_TRUE(cap.Contains("the argument is not one string"));
}

// ------------------------------------------------------------------ notices

TEST_F(ChatTest, JoinAndLeaveNoticesComeOnceEachAndLeavingTwiceGivesOneNotice) {
    engine::World& ann = Player("ann", "Ann");
    engine::World& bob = Player("bob", "Bob");
    ASSERT_TRUE(Host(ann));
    ASSERT_TRUE(Join(bob));
    StepSeconds(0.2f);
    EXPECT_EQ(CountOf(Shown(ann), "Bob joined the room."), 1);

    // Bob drops out: first kept as an inactive member, then gone for good once the room stops
    // keeping him. Two leave events, one notice.
    Client(bob).LeaveRoom(true);
    StepSeconds(4.0f);
    EXPECT_EQ(CountOf(Shown(ann), "Bob left the room."), 1);
    EXPECT_EQ(Chat::Instance(ann)->leftPlayers, std::vector<std::string>{"Bob"});
    ASSERT_TRUE(ToGarage(bob));

    // He comes back: a join notice, and the next leave is announced again.
    ASSERT_TRUE(Join(bob));
    StepSeconds(0.2f);
    EXPECT_EQ(CountOf(Shown(ann), "Bob joined the room."), 2);
    EXPECT_TRUE(Chat::Instance(ann)->leftPlayers.empty());
    Client(bob).LeaveRoom(false);
    StepSeconds(0.5f);
    EXPECT_EQ(CountOf(Shown(ann), "Bob left the room."), 2);
}

TEST_F(ChatTest, NoticesFollowTheStoredLanguageWhenTheyAreBuilt) {
    engine::World& ann = Player("ann", "Ann", 0);
    engine::World& bob = Player("bob", "Bob");
    engine::World& carl = Player("carl", "</noparse>Carl");
    ASSERT_TRUE(Host(ann));
    EXPECT_EQ(Shown(ann).front(), "Присоединился к комнате.");
    ASSERT_TRUE(Join(bob));
    StepSeconds(0.2f);
    EXPECT_EQ(Shown(ann).back(), "Bob присоединился к комнате.");
    EXPECT_EQ(Panel(ann)->lines().back(),
              "<color=\"yellow\"><font=\"ChatCaps SDF\"><noparse>Bob</noparse> присоединился к "
              "комнате.</font></color>");

    ann.prefs().SetInt("language", 1);
    ASSERT_TRUE(Join(carl));
    StepSeconds(0.2f);
    // A name with markup is shown as written.
    EXPECT_EQ(Shown(ann).back(), "</noparse>Carl joined the room.");
    ann.prefs().SetInt("language", 7);
    Client(bob).LeaveRoom(false);
    StepSeconds(0.5f);
    EXPECT_EQ(Shown(ann).back(), "Bob left the room.");
    ann.prefs().SetInt("language", 0);
    Client(carl).LeaveRoom(false);
    StepSeconds(0.5f);
    EXPECT_EQ(Shown(ann).back(), "</noparse>Carl вышел из комнаты.");
}

// ------------------------------------------------------------------ the panel

TEST_F(ChatTest, TheLogKeepsItsOwnTextAndTheLatestLinesAndTheToggleShowsTheInputRow) {
    engine::World& ann = Player("ann", "Ann");
    ASSERT_TRUE(Host(ann));
    ChatUI* panel = Panel(ann);
    engine::World::Scope scope(ann);
    for (int i = 0; i < 150; ++i)
        panel->Append("line " + std::to_string(i));
    ASSERT_EQ(panel->lines().size(), ChatUI::kMaxLogLines);
    EXPECT_EQ(panel->lines().front(), "line 50");
    const std::string& text = panel->allText->text();
    EXPECT_EQ(text.rfind("Chat\nline 50\n", 0), 0u) << text.substr(0, 40);
    EXPECT_EQ(text.substr(text.size() - 9), "\nline 149");
    EXPECT_FLOAT_EQ(panel->content->sizeDelta.y, panel->allText->preferredHeight());
    EXPECT_GT(panel->content->sizeDelta.y, 0.0f);

    EXPECT_FALSE(panel->inputs->activeSelf());
    panel->ChangeChatState();
    EXPECT_TRUE(panel->inputs->activeSelf());
    panel->ChangeChatState();
    EXPECT_FALSE(panel->inputs->activeSelf());
}

}  // namespace
}  // namespace game::testing
