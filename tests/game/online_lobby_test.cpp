// The lobby screens of the garage: room entries, the room list's cache, the region buttons, the
// room-creation form and the password prompt, with Worlds against an in-process room server.
#include <optional>

#include "content/build_list.h"
#include "engine/core/text.h"
#include "engine/physics/collider.h"
#include "engine/ui/label.h"
#include "game/online/map_selector.h"
#include "game/online/region_selector.h"
#include "game/online/room_creator.h"
#include "game/online/room_list.h"
#include "game/online/room_ui.h"
#include "online_fixture.h"

namespace game::testing {
namespace {

using engine::LogCapture;

// ------------------------------------------------------------------ entries

TEST(OnlineRoomUI, TruncateKeepsUpTo24UnitsAndCutsLongerNamesWithAnEllipsis) {
    // Sits exactly on the limit, so it must come back whole; the case with one more letter is the
    // first that gets cut.
    const std::string a24(24, 'a');
    std::string cyr25;
    // The limit counts UTF-16 units, not bytes. This name has 25 units in 50 bytes, so a count of
    // bytes would already cut the 24-letter one, which has 48.
    for (int i = 0; i < 25; ++i)
        cyr25 += "ж";  // one unit, two bytes each
    // 48 bytes are 24 whole letters, since substr counts bytes and each of these letters takes
    // two.
    std::string cyr24 = cyr25.substr(0, 48);
    std::string emoji;
    // A character outside the basic plane takes a surrogate pair in UTF-16 and four bytes in
    // UTF-8, so the twelve make 24 units in 48 bytes.
    for (int i = 0; i < 12; ++i)
        emoji += "\xF0\x9F\x9A\x97";  // two units each: 24 units
    struct Case {
        std::string value;
        int max;
        std::string expected;
    };
    // In the case of "x" before the emoji there are 25 units. The x and eleven emoji fill 23, and
    // the twelfth would need units 24 and 25, so it is dropped whole: 11 times 4 bytes gives the
    // 44 in the expected text. A limit of zero or below leaves just the dots.
    const Case cases[] = {
        {"", 24, ""},
        {a24, 24, a24},
        {a24 + "b", 24, a24 + "..."},
        {cyr24, 24, cyr24},
        {cyr25, 24, cyr24 + "..."},
        {emoji, 24, emoji},
        // A character of two units is never cut in half.
        {"x" + emoji, 24, "x" + emoji.substr(0, 44) + "..."},
        {"abc", 0, "..."},
        {"abc", -3, "..."},
    };
    for (const Case& k : cases)
        EXPECT_EQ(RoomUI::Truncate(k.value, k.max), k.expected) << k.value << " / " << k.max;
    // The dots come on top of the limit: 24 kept units and three dots make 27, so a cut title is
    // longer than the longest uncut one.
    EXPECT_EQ(engine::text::Utf16Length(RoomUI::Truncate(a24 + "b", 24)), 27u);
}

// Drives one room entry without a server or a room list. The widgets are built by hand in a bare
// World, and each test hands the entry a room description and reads back what it shows.
class RoomEntryTest : public ::testing::Test {
protected:
    engine::World w;
    // Declared after the World it refers to, so that it is built later and destroyed earlier;
    // swapping the two members would break that.
    engine::World::Scope scope{w};
    RoomUI* ui = nullptr;
    engine::GameObject* lock = nullptr;

    void SetUp() override {
        engine::GameObject* go = w.CreateObject("Room");
        ui = go->AddComponent<RoomUI>();
        ui->roomName = w.CreateObject("Title", go->transform())->AddComponent<engine::Label>();
        ui->maxPlayers = w.CreateObject("Players", go->transform())->AddComponent<engine::Label>();
        lock = w.CreateObject("Lock", go->transform());
        ui->lockImage = lock;
    }
    // Leaving out map or locked leaves the property out of the room altogether, which is a
    // different input from an index of 0 or a stored false.
    static net::RoomInfo Room(std::string name, std::optional<net::Value> map,
                              std::optional<bool> locked = std::nullopt, int players = 1) {
        net::RoomInfo r;
        r.name = std::move(name);
        r.playerCount = players;
        r.maxPlayers = 8;
        if (map) r.customProperties["MapIndex"] = *map;
        if (locked) r.customProperties["HasPassword"] = net::Value(*locked);
        return r;
    }
};

TEST_F(RoomEntryTest, TheTitleEndsWithTheMapLabelInThePlayersLanguage) {
    const std::string name24 = "Twenty-four units long!!";
    // Guards the literal: the last two long-name cases only test the limit if this name is exactly
    // 24 units, and in plain ASCII bytes and units agree.
    ASSERT_EQ(name24.size(), 24u);
    struct Case {
        std::optional<int> language;  // none: never stored
        std::optional<net::Value> map;
        std::string name;
        std::string title;
    };
    // Language 0 and a language never stored give the Russian labels; 1, 2 and -1 all give the
    // English ones. An index outside the maps, such as 7 or -1, leaves the label empty but keeps
    // the separator, while a missing index or one of the wrong type falls back to the first map.
    // An index stored as a byte still counts, so 3 gives Mountains.
    const Case cases[] = {
        {0, net::Value(1), "Drift", "Drift | Перевал"},
        {1, net::Value(1), "Drift", "Drift | Pass"},
        {2, net::Value(1), "Drift", "Drift | Pass"},
        {-1, net::Value(4), "Drift", "Drift | Square"},
        {std::nullopt, net::Value(5), "Drift", "Drift | Зима"},
        {1, net::Value(7), "Drift", "Drift | "},
        {0, net::Value(-1), "Drift", "Drift | "},
        {0, std::nullopt, "Drift", "Drift | Город"},
        {1, std::nullopt, "Drift", "Drift | City"},
        // A map index that is not an int counts as the first map.
        {1, net::Value("3"), "Drift", "Drift | City"},
        {1, net::Value(static_cast<std::uint8_t>(3)), "Drift", "Drift | Mountains"},
        {1, net::Value(2), name24, name24 + " | Hotel"},
        {1, net::Value(2), name24 + "X", name24 + "... | Hotel"},
        // Other players' names are plain text: markup shows as written.
        {1, net::Value(0), "<b>Bold</b><color=red>", "<b>Bold</b><color=red> | City"},
    };
    for (const Case& k : cases) {
        // All cases share one World, so its preferences carry over. Without the deletion, the case
        // with no stored language would run with the -1 left by the case before it.
        if (k.language)
            w.prefs().SetInt("language", *k.language);
        else
            w.prefs().DeleteKey("language");
        ui->Check(Room(k.name, k.map), nullptr);
        EXPECT_EQ(ui->roomName->text(), k.title);
        // The visible text has to equal the raw text. If a player's name were read as markup, the
        // tags in the last case would vanish from the visible text alone.
        EXPECT_EQ(ui->roomName->visibleText(), k.title);
    }
}

TEST_F(RoomEntryTest, PlayerCountAndLockIconFollowTheRoom) {
    struct Case {
        std::optional<bool> locked;
        int players;
        bool lockShown;
        std::string count;
    };
    // A room that lacks the password property counts as unlocked, just like one that stores false.
    for (const Case& k : {Case{true, 3, true, "3 / 8"}, Case{false, 1, false, "1 / 8"},
                          Case{std::nullopt, 8, false, "8 / 8"}}) {
        // The icon starts in the opposite state, so the check below passes only if the entry
        // really switches it, both on and off.
        lock->SetActive(!k.lockShown);
        ui->Check(Room("R", net::Value(0), k.locked, k.players), nullptr);
        EXPECT_EQ(ui->havePassword, k.lockShown);
        EXPECT_EQ(lock->activeSelf(), k.lockShown);
        EXPECT_EQ(ui->maxPlayers->visibleText(), k.count);
    }
}

// ------------------------------------------------------------------ the list

class LobbyTest : public OnlineTest {
protected:
    // Options reads the kind when a World is added, so setting it here, before the test body runs,
    // gives every World of these tests the whole lobby instead of the bare online menu.
    void SetUp() override { kind = GarageKind::LobbyPanels; }

    // The list must be found even while its panel is hidden, because some tests look it up first
    // and activate it afterwards.
    static RoomList* List(engine::World& w) { return w.FindObjectOfType<RoomList>(true); }
    static engine::GameObject* At(engine::World& w, const std::string& path) {
        return w.Find("Canvas/" + path);
    }
    static engine::Button* ButtonAt(engine::World& w, const std::string& path) {
        engine::GameObject* go = At(w, path);
        return go ? go->GetComponent<engine::Button>() : nullptr;
    }
    // Null stands for a missing object as well as for a missing field, and a test below uses that
    // to see that the garage is gone.
    static engine::InputField* FieldAt(engine::World& w, const std::string& path) {
        engine::GameObject* go = At(w, path);
        return go ? go->GetComponent<engine::InputField>() : nullptr;
    }
    // Titles come in the order of the list's entries, which the tests expect to be sorted by room
    // name and not by arrival.
    static std::vector<std::string> Titles(engine::World& w) {
        std::vector<std::string> out;
        for (RoomUI* e : List(w)->Entries())
            out.push_back(e->roomName->visibleText());
        return out;
    }
    // Taps the garage's online button and waits for the lobby.
    bool OpenLobby(engine::World& w) {
        // The tap is refused until the client is ready, so a World must have been booted first; a
        // refused tap returns false at once instead of waiting out the time limit.
        engine::Button* b = ButtonAt(w, "OnlineButton");
        if (!b || !b->Click()) return false;
        return StepUntil([&] { return Client(w).InLobby() && !LoadingShown(w); });
    }
    // Fills in the creation form and taps its button.
    void CreateByForm(engine::World& w, const std::string& name, int mapTile,
                      const std::string& password) {
        FieldAt(w, "Lobby/CreateRoom/RoomName")->Edit(name);
        FieldAt(w, "Lobby/CreateRoom/Password")->Edit(password);
        // ASSERT_TRUE needs a function that returns void, and a failure here leaves only this
        // helper. The caller carries on and fails at its next wait for the room.
        ASSERT_TRUE(ButtonAt(w, "Lobby/CreateRoom/Maps/Map" + std::to_string(mapTile))->Click());
        ASSERT_TRUE(ButtonAt(w, "Lobby/CreateRoom/CreateButton")->Click());
    }
};

// Describes one room as the service would list it. The three flags are the separate ways for a
// room to drop out of the list: closed, hidden or removed.
net::RoomInfo Info(std::string name, int players = 1, bool open = true, bool visible = true,
                   bool removed = false) {
    net::RoomInfo r;
    r.name = std::move(name);
    r.playerCount = players;
    r.maxPlayers = 8;
    r.isOpen = open;
    r.isVisible = visible;
    r.removedFromList = removed;
    r.customProperties["MapIndex"] = net::Value(0);
    return r;
}

// Feeds updates straight into the list, without entering the lobby, so that their contents and
// order are fixed and no server traffic mixes in.
TEST_F(LobbyTest, TheListKeepsACacheOfTheUpdatesAndRebuildsEveryEntry) {
    engine::World& w = Boot("player");
    w.prefs().SetInt("language", 1);
    RoomList* list = List(w);
    ASSERT_NE(list, nullptr);
    list->gameObject()->SetActive(true);
    engine::World::Scope scope(w);

    list->OnRoomListUpdate({Info("A"), Info("B"), Info("C")});
    EXPECT_EQ(Titles(w), (std::vector<std::string>{"A | City", "B | City", "C | City"}));
    // Kept to show later that an update replaces the entries. The pointers are read again after
    // all the updates, but before the World takes its next step.
    std::vector<RoomUI*> first = list->Entries();
    for (RoomUI* e : first) {
        EXPECT_TRUE(e->alive());
        EXPECT_EQ(e->transform()->parent(), list->_roomsContent->transform());
        EXPECT_EQ(e->transform()->localScale(), engine::Vector3::one());
        EXPECT_TRUE(e->gameObject()->activeInHierarchy());
        EXPECT_EQ(e->roomList.get(), list);
    }

    struct Step {
        std::vector<net::RoomInfo> update;
        std::vector<std::string> names;
        std::string bCount;  // what B's entry shows, when listed
    };
    // The steps build on each other, each starting from the cache the one before it left. A, B and
    // C shrink to A and B, then to B, then to nothing. The last update lists D twice around B: the
    // later D wins, and B comes first although it arrived second.
    const Step steps[] = {
        // Rooms not named in an update stay; a repeated one is replaced.
        {{Info("B", 5)}, {"A", "B", "C"}, "5 / 8"},
        {{Info("C", 1, false)}, {"A", "B"}, "5 / 8"},     // closed
        {{Info("A", 1, true, false)}, {"B"}, "5 / 8"},    // hidden
        {{Info("B", 0, true, true, true)}, {}, ""},       // removed
        {{Info("Nobody", 0, true, true, true)}, {}, ""},  // removal of an unknown room
        {{Info("D"), Info("B", 2), Info("D", 3)}, {"B", "D"}, "2 / 8"},
    };
    for (const Step& s : steps) {
        list->OnRoomListUpdate(s.update);
        std::vector<std::string> names;
        for (const auto& [name, info] : list->_cachedRoomList)
            names.push_back(name);
        EXPECT_EQ(names, s.names);
        // The cache and the shown entries are separate containers, so both are compared; this must
        // hold before the entries are walked or indexed below.
        ASSERT_EQ(list->Entries().size(), s.names.size());
        for (RoomUI* e : list->Entries()) {
            if (e->info.name == "B") {
                EXPECT_EQ(e->maxPlayers->visibleText(), s.bCount);
            }
        }
    }
    // D came with one player and then with three in the same update, so 3 shows that the later
    // description won.
    EXPECT_EQ(list->Entries()[1]->maxPlayers->visibleText(), "3 / 8");
    // The old entries went: never updated in place.
    for (RoomUI* e : first)
        EXPECT_FALSE(e->alive());
    w.Step();
    // Counts the objects under the content node after a frame, so entries of earlier rebuilds that
    // had stayed in the scene would show up here even if the list had forgotten them.
    EXPECT_EQ(list->_roomsContent->transform()->childCount(), 2);

    // Hidden and shown again: empty until the service sends the list again.
    list->gameObject()->SetActive(false);
    // Hiding empties the cache as well as the entries. If the cache were kept, showing the panel
    // again would bring back rooms that may have closed in the meantime.
    EXPECT_TRUE(list->_cachedRoomList.empty());
    EXPECT_TRUE(list->_roomListEntries.empty());
    list->gameObject()->SetActive(true);
    EXPECT_TRUE(list->Entries().empty());
    w.Step();
    EXPECT_EQ(list->_roomsContent->transform()->childCount(), 0);
}

// Three Worlds share one server: two players open rooms while the guest only watches, so whatever
// the guest's list shows has travelled through the service.
TEST_F(LobbyTest, TheLobbyShowsTheServicesRoomsAsTheyComeAndGo) {
    engine::World& host = Boot("host");
    engine::World& other = Boot("other");
    engine::World& guest = Boot("guest");
    guest.prefs().SetInt("language", 1);
    // The guest enters before any room exists, so the rooms below must reach it as updates and not
    // as part of a first full list.
    ASSERT_TRUE(OpenLobby(guest));
    EXPECT_TRUE(List(guest)->Entries().empty());

    ASSERT_TRUE(OpenLobby(host));
    CreateByForm(host, "Sunset", 4, "");
    ASSERT_TRUE(StepUntil([&] { return Titles(guest).size() == 1; }));
    EXPECT_EQ(Titles(guest), std::vector<std::string>{"Sunset | Square"});
    EXPECT_FALSE(List(guest)->Entries()[0]->havePassword);

    ASSERT_TRUE(OpenLobby(other));
    CreateByForm(other, "Night", 5, "pw");
    ASSERT_TRUE(StepUntil([&] { return Titles(guest).size() == 2; }));
    // "Night" sorts before "Sunset", so the newer room is entry 0 and the lock checks below look
    // at the right one.
    EXPECT_EQ(Titles(guest), (std::vector<std::string>{"Night | Winter", "Sunset | Square"}));
    EXPECT_TRUE(List(guest)->Entries()[0]->havePassword);
    EXPECT_TRUE(List(guest)->Entries()[0]->lockImage->activeSelf());

    // The room closes when its only player leaves it.
    Client(host).LeaveRoom(false);
    ASSERT_TRUE(StepUntil([&] { return Titles(guest).size() == 1; }));
    EXPECT_EQ(Titles(guest), std::vector<std::string>{"Night | Winter"});

    // Hidden and shown again, the list fills from a new lobby entry.
    ASSERT_TRUE(ButtonAt(guest, "BackToMenuButton")->Click());
    // Going back to the menu takes the client offline, so the next visit is a new connection and
    // the list must be filled from nothing.
    ASSERT_TRUE(StepUntil([&] { return Client(guest).OfflineMode(); }));
    EXPECT_TRUE(List(guest)->Entries().empty());
    ASSERT_TRUE(OpenLobby(guest));
    ASSERT_TRUE(StepUntil([&] { return Titles(guest).size() == 1; }));
    EXPECT_EQ(Titles(guest), std::vector<std::string>{"Night | Winter"});
}

// ------------------------------------------------------------------ creation form

TEST_F(LobbyTest, AnEmptyNameFieldCreatesRoomAndANumberAndWritesItBack) {
    // Only a field that is truly empty gets a made-up name; three spaces count as typed and are
    // kept as they are.
    struct Case {
        std::string typed;
        bool madeUp;
    };
    for (const Case& k : {Case{"", true}, Case{"   ", false}, Case{"Mine", false}}) {
        // A new session per case brings an empty server and drops the Worlds of the case before,
        // so nothing obtained from the old session may be used after this.
        session = std::make_unique<net::LocalSession>();
        engine::World& w = Boot("player");
        ASSERT_TRUE(OpenLobby(w));
        CreateByForm(w, k.typed, 3, "");
        // Tile 3 is Mountains in the order of the map names, so reaching that scene shows that the
        // tile's number went through the room to the scene load.
        ASSERT_TRUE(StepUntil([&] { return Scene(w) == "Mountains"; })) << k.typed;
        std::string name = Client(w).CurrentRoom()->name;
        EXPECT_EQ(FieldAt(w, "Lobby/CreateRoom/RoomName"), nullptr);  // the garage is gone
        if (k.madeUp) {
            // "Room" plus one to three digits gives five to seven characters, that is Room0 up to
            // Room999.
            ASSERT_GE(name.size(), 5u);
            ASSERT_LE(name.size(), 7u);
            EXPECT_EQ(name.substr(0, 4), "Room");
            std::string digits = name.substr(4);
            EXPECT_EQ(digits.find_first_not_of("0123456789"), std::string::npos) << name;
            // The number is written without padding: Room0 and Room70 pass, Room07 does not.
            EXPECT_TRUE(digits == "0" || digits[0] != '0') << name;
        } else {
            EXPECT_EQ(name, k.typed);
        }
        EXPECT_EQ(IntProperty(Client(w).CurrentRoom()->customProperties, "MapIndex", -1), 3);
    }
    // The made-up name goes back into the field.
    session = std::make_unique<net::LocalSession>();
    engine::World& w = Boot("player");
    ASSERT_TRUE(OpenLobby(w));
    // Fetched before the room is created; the pointer stays usable because no map scene replaces
    // the garage in this part.
    engine::InputField* field = FieldAt(w, "Lobby/CreateRoom/RoomName");
    Menu(w)->_mapSceneNames.clear();  // stay in the garage to read the field
    CreateByForm(w, "", 0, "");
    // With no scene to load, being in the room is the only sign that the creation has finished.
    ASSERT_TRUE(StepUntil([&] { return Client(w).InRoom(); }));
    EXPECT_EQ(field->text(), Client(w).CurrentRoom()->name);
}

TEST_F(LobbyTest, TheMapTilesOutlineTheChosenMap) {
    engine::World& w = Boot("player");
    ASSERT_TRUE(OpenLobby(w));
    MapSelector* maps = w.FindObjectOfType<MapSelector>();
    ASSERT_NE(maps, nullptr);
    ASSERT_EQ(maps->maps.size(), 6u);
    // Collects every lit tile, not just the chosen one, so an old outline that stayed on would
    // fail the comparison too.
    auto outlined = [&] {
        std::vector<int> on;
        for (size_t i = 0; i < maps->maps.size(); ++i)
            if (maps->maps[i]->outline->activeSelf()) on.push_back(static_cast<int>(i));
        return on;
    };
    EXPECT_EQ(maps->SelectedMap, 0);
    EXPECT_EQ(outlined(), std::vector<int>{0});
    ASSERT_TRUE(ButtonAt(w, "Lobby/CreateRoom/Maps/Map3")->Click());
    EXPECT_EQ(maps->SelectedMap, 3);
    EXPECT_EQ(outlined(), std::vector<int>{3});
    // With six tiles, 6 is the first index past the end. A bad index must leave both the number
    // and the outline as they were, since the creation form reads its map from this selection.
    for (int bad : {-1, 6, 99}) {
        maps->SelectMap(bad);
        EXPECT_EQ(maps->SelectedMap, 3);
        EXPECT_EQ(outlined(), std::vector<int>{3});
    }
}

// ------------------------------------------------------------------ regions

TEST_F(LobbyTest, TheRegionRowShowsTheServicesRegionWithTheThirdHighlightForAnUnknownOne) {
    // Returns all lit highlights, so that each case also proves no second one is on.
    auto highlighted = [](RegionSelector* r) {
        std::vector<int> on;
        for (size_t i = 0; i < r->selections.size(); ++i)
            if (r->selections[i]->activeSelf()) on.push_back(static_cast<int>(i));
        return on;
    };
    struct Case {
        std::string fixedRegion;  // "-": no server, so no region at all
        std::string shown;
        int highlight;
    };
    // With no fixed region the service gives eu, the first button. The region za is real to the
    // client but has no button, so its name is shown while the third highlight is lit; with no
    // server the name is empty and the same highlight serves.
    for (const Case& k :
         {Case{"", "eu", 0}, Case{"ru", "ru", 3}, Case{"za", "za", 2}, Case{"-", "", 2}}) {
        session = std::make_unique<net::LocalSession>();
        // Owns the World that has no server. The session does not step it, so it is stepped by
        // hand below, and it lives until the end of the case.
        std::unique_ptr<engine::World> lone;
        engine::World* w;
        if (k.fixedRegion == "-") {
            lone = std::make_unique<engine::World>(Options(1));
            w = lone.get();
        } else {
            w = &session->AddWorld(Options(1));
            // Has to be set before the garage scene loads, because the garage starts the
            // connection. That is why Boot, which loads the scene right after adding the World, is
            // not used here.
            Client(*w).Settings().fixedRegion = k.fixedRegion;
        }
        w->LoadSceneNow(0);
        if (lone) {
            // Nothing to connect to: the lobby panel is merely shown.
            List(*w)->gameObject()->SetActive(true);
            lone->StepFrames(30);
        } else {
            // The online button is usable only once the client is ready.
            EXPECT_FALSE(ButtonAt(*w, "OnlineButton")->Click());
            ASSERT_TRUE(StepUntil([&] { return Ready(*w); }));
            ASSERT_TRUE(OpenLobby(*w)) << k.fixedRegion;
            // Gives the freshly opened panel a few frames to take over the region before its
            // labels are read.
            StepSeconds(0.1f);
        }
        RegionSelector* r = w->FindObjectOfType<RegionSelector>();
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->currentRegion, k.shown) << k.fixedRegion;
        for (auto& label : r->texts)
            EXPECT_EQ(label->visibleText(), k.shown);
        EXPECT_EQ(highlighted(r), std::vector<int>{k.highlight}) << k.fixedRegion;
    }
}

TEST_F(LobbyTest, TappingARegionSwitchesToItAndTappingTheCurrentOneDoesNothing) {
    engine::World& w = Boot("player");
    ASSERT_TRUE(OpenLobby(w));
    RegionSelector* r = w.FindObjectOfType<RegionSelector>();
    ASSERT_NE(r, nullptr);
    StepSeconds(0.1f);
    EXPECT_EQ(r->currentRegion, "eu");

    // Started before the first tap, so a needless reconnect to the current region would leave its
    // trace in this log even if the client were back in the lobby by the time it is checked.
    LogCapture cap(w.log());
    ASSERT_TRUE(ButtonAt(w, "Lobby/Regions/Region_eu")->Click());
    EXPECT_FALSE(Manager(w)->regionSwitchUnderWay());
    StepSeconds(0.2f);
    EXPECT_TRUE(Client(w).InLobby());
    EXPECT_FALSE(cap.Contains("Disconnected"));

    ASSERT_TRUE(ButtonAt(w, "Lobby/Regions/Region_us")->Click());
    // The new button is lit at once; the overlay covers the switch.
    EXPECT_EQ(r->currentRegion, "us");
    EXPECT_TRUE(r->selections[1]->activeSelf());
    EXPECT_FALSE(r->selections[0]->activeSelf());
    EXPECT_TRUE(LoadingShown(w));
    EXPECT_TRUE(Manager(w)->regionSwitchUnderWay());
    // Being in the lobby is not enough, as that could still be the old region's lobby; the region
    // and the end of the switch are needed as well.
    ASSERT_TRUE(StepUntil([&] {
        return !Manager(w)->regionSwitchUnderWay() && Client(w).InLobby() &&
               Client(w).CurrentRegion() == "us";
    }));
    StepSeconds(0.1f);
    // Checked again after some frames, because a refresh from the client could put back the old
    // region that the tap had replaced early.
    EXPECT_EQ(r->currentRegion, "us");
    EXPECT_EQ(r->texts[0]->visibleText(), "us");
    EXPECT_TRUE(r->selections[1]->activeSelf());
    EXPECT_FALSE(LoadingShown(w));
}

// ------------------------------------------------------------------ the password prompt

TEST_F(LobbyTest, ALockedRoomAsksForThePasswordAWrongOneShowsTheNoticeARightOneJoins) {
    // An unusual phrase, so that finding it in a log can only mean that the password was written
    // there.
    const std::string secret = "open sesame";
    engine::World& host = Boot("host");
    engine::World& guest = Boot("guest");
    // Opened before the guest does anything, so the search at the end covers the failed attempt as
    // well as the successful one.
    LogCapture guestLog(guest.log());
    ASSERT_TRUE(OpenLobby(host));
    CreateByForm(host, "Vault", 1, secret);
    ASSERT_TRUE(StepUntil([&] { return Scene(host) == "Perevalll_TP"; }));

    ASSERT_TRUE(OpenLobby(guest));
    ASSERT_TRUE(StepUntil([&] { return List(guest)->Entries().size() == 1; }));
    RoomUI* entry = List(guest)->Entries()[0];
    EXPECT_TRUE(entry->havePassword);
    EXPECT_TRUE(entry->lockImage->activeSelf());
    engine::GameObject* window = List(guest)->_passwordWindow;
    engine::GameObject* notice = List(guest)->wrongPassword;
    EXPECT_FALSE(window->activeSelf());

    // Tapping the entry only asks.
    ASSERT_TRUE(entry->gameObject()->GetComponent<engine::Button>()->Click());
    EXPECT_TRUE(window->activeSelf());
    // The prompt itself asks for nothing but a password, so the list has to remember which room
    // was tapped.
    EXPECT_EQ(List(guest)->_currentSelectedRoom, "Vault");
    StepSeconds(0.2f);
    EXPECT_TRUE(Client(guest).InLobby());
    EXPECT_FALSE(LoadingShown(guest));

    engine::InputField* input = FieldAt(guest, "Lobby/PasswordWindow/PasswordInput");
    ASSERT_NE(input, nullptr);
    input->Edit("not it");
    // One star per character, the space included: "not it" gives six.
    EXPECT_EQ(input->displayedText(), "******");
    ASSERT_TRUE(ButtonAt(guest, "Lobby/PasswordWindow/EnterButton")->Click());
    EXPECT_TRUE(LoadingShown(guest));
    // The field is emptied as soon as the password is sent, which is why the second attempt has to
    // type again.
    EXPECT_TRUE(input->text().empty());
    // The refusal comes back from the server, so the notice needs a wait, while the overlay above
    // is there right after the tap.
    ASSERT_TRUE(StepUntil([&] { return notice->activeSelf(); }));
    EXPECT_TRUE(window->activeSelf());
    EXPECT_FALSE(LoadingShown(guest));
    EXPECT_EQ(Scene(guest), "Garage");
    EXPECT_TRUE(Client(guest).InLobby());
    // The refused join takes the guest through the lobby again and the list is rebuilt, so an
    // entry must be present before it is tapped below.
    ASSERT_TRUE(StepUntil([&] { return List(guest)->Entries().size() == 1; }));

    // Cancel hides the notice (and the prompt); the entry asks again.
    ASSERT_TRUE(ButtonAt(guest, "Lobby/PasswordWindow/CancelButton")->Click());
    EXPECT_FALSE(notice->activeSelf());
    EXPECT_FALSE(window->activeSelf());
    // Looked up afresh, since the entry found earlier may have been destroyed when the list was
    // rebuilt.
    ASSERT_TRUE(List(guest)->Entries()[0]->gameObject()->GetComponent<engine::Button>()->Click());
    EXPECT_TRUE(window->activeSelf());

    input->Edit(secret);
    ASSERT_TRUE(ButtonAt(guest, "Lobby/PasswordWindow/EnterButton")->Click());
    EXPECT_FALSE(notice->activeSelf());
    ASSERT_TRUE(StepUntil([&] { return Scene(guest) == "Perevalll_TP"; }));
    EXPECT_EQ(Client(guest).CurrentRoom()->name, "Vault");
    // Counted in the host's World, so the join is confirmed by the other player and not just by
    // the guest's own client.
    EXPECT_EQ(Client(host).CurrentRoom()->PlayerCount(), 2);
    for (const auto& l : guestLog.lines())
        EXPECT_EQ(l.text.find(secret), std::string::npos);
}

// The counterpart of the locked room: the same tap skips the prompt and goes straight to the
// overlay and the join.
TEST_F(LobbyTest, AnOpenRoomIsJoinedStraightFromItsEntry) {
    engine::World& host = Boot("host");
    engine::World& guest = Boot("guest");
    ASSERT_TRUE(OpenLobby(host));
    CreateByForm(host, "Open", 2, "");
    ASSERT_TRUE(StepUntil([&] { return Scene(host) == "Hotel"; }));
    ASSERT_TRUE(OpenLobby(guest));
    ASSERT_TRUE(StepUntil([&] { return List(guest)->Entries().size() == 1; }));
    ASSERT_TRUE(List(guest)->Entries()[0]->gameObject()->GetComponent<engine::Button>()->Click());
    EXPECT_FALSE(List(guest)->_passwordWindow->activeSelf());
    EXPECT_TRUE(LoadingShown(guest));
    ASSERT_TRUE(StepUntil([&] { return Scene(guest) == "Hotel"; }));
}

// ------------------------------------------------------------------ the map scenes

TEST(OnlineMaps, EveryMapIndexNamesASceneOfTheBuildWithGroundAndSpawnPoints) {
    std::vector<std::string> maps = content::OnlineMapScenes();
    // Rooms carry just a map index, so the list of scene names must be as long as the number of
    // maps, or some index would have no scene.
    ASSERT_EQ(maps.size(), static_cast<size_t>(kMapCount));
    engine::WorldOptions o;
    // Uses the game's real build list and not the fixture's short one, so a map missing from the
    // real build is caught here.
    o.buildList = content::BuildList();
    engine::World w(o);
    for (const std::string& name : maps) {
        int index = w.BuildIndexOf(name);
        ASSERT_GE(index, 0) << name;
        // The square is another developer's scene; the other maps are built here.
        if (name == "Square") continue;
        w.LoadSceneNow(index);
        engine::GameObject* ground = w.Find("Ground");
        ASSERT_NE(ground, nullptr) << name;
        EXPECT_NE(ground->GetComponent<engine::BoxCollider>(), nullptr) << name;
        engine::GameObject* points = w.Find("SpawnPoints");
        ASSERT_NE(points, nullptr) << name;
        // The count must match the eight places of a full room; the loops below also rely on it
        // when they index the points.
        ASSERT_EQ(points->transform()->childCount(), 8) << name;
        // Room for every player of a full room, none on top of another.
        for (int i = 0; i < 8; ++i)
            for (int j = i + 1; j < 8; ++j) {
                // Each pair is compared once, 28 pairs for eight points, and two points closer
                // than three units or exactly three apart fail.
                engine::Vector3 d = points->transform()->GetChild(i)->position() -
                                    points->transform()->GetChild(j)->position();
                EXPECT_GT(d.magnitude(), 3.0f) << name;
            }
        EXPECT_NE(w.Find("SpawnPoints/Point0"), nullptr) << name;
    }
    EXPECT_EQ(maps[1], "Perevalll_TP");
    // Ties a position in the map order to a fixed scene. Reordering the names would send players
    // to a different map than the one their room's label shows.
    EXPECT_EQ(w.BuildIndexOf(maps[1]), content::scene::kPassFree);
    EXPECT_EQ(w.BuildIndexOf(maps[5]), content::scene::kWinterMap);
}

}  // namespace
}  // namespace game::testing
