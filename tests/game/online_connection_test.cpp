// The connection manager and the garage's online menu flows, with Worlds against an in-process
// room server.
#include <optional>
#include <set>

#include "engine/core/random.h"
#include "engine/core/text.h"
#include "engine/resources/resources.h"
#include "game/online/describe.h"
#include "game/online/online_state.h"
#include "net/bridge/network_view.h"
#include "online_fixture.h"

namespace game::testing {
namespace {

using engine::LogCapture;

// 8-4-4-4-12 lower-case hexadecimal digits, version 4, variant 10xx.
bool IsV4Uuid(const std::string& id) {
    // 32 digits and four hyphens make 36 characters.
    if (id.size() != 36) return false;
    for (size_t i = 0; i < id.size(); ++i) {
        char ch = id[i];
        // Groups of 8, 4, 4, 4 and 12 put the hyphens at 8, 8+1+4 = 13, 18 and 23.
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (ch != '-') return false;
        } else if (!((ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'f'))) {
            return false;
        }
    }
    // Index 14 opens the third group and holds the version; index 19 opens the fourth, whose top
    // bits 10 leave 8, 9, a or b. In "0f8fad5b-d9cb-469f-a165-70867728950e" these are '4' and 'a',
    // so it passes.
    return id[14] == '4' && std::string("89ab").find(id[19]) != std::string::npos;
}

// Matches one exact level, so the same text logged at another level does not count. Each line
// counts once, however often the fragment occurs in it.
int CountLines(const LogCapture& cap, engine::LogLevel level, const std::string& fragment) {
    int n = 0;
    for (const auto& l : cap.lines())
        if (l.level == level && l.text.find(fragment) != std::string::npos) ++n;
    return n;
}

// ------------------------------------------------------------------ start-up

TEST_F(OnlineTest, TheFirstManagerLivesAcrossScenesWithTheRatesAndALaterCopyOnlyAsksToConnect) {
    engine::World& w = session->AddWorld(Options(7));
    // Attached before the scene is loaded, since loading it creates the manager and the manager
    // starts connecting at once.
    LogCapture cap(w.log());
    w.LoadSceneNow(0);

    ConnectionManager* first = Manager(w);
    ASSERT_NE(first, nullptr);
    // True within the frame that created the manager.
    EXPECT_TRUE(ConnectionManager::InternetAccess(w));
    net::Client& c = Client(w);
    EXPECT_EQ(c.SendRate(), 15);
    EXPECT_EQ(c.SerializationRate(), 15);
    EXPECT_DOUBLE_EQ(c.KeepAliveInBackground(), 10.0);
    EXPECT_TRUE(c.AutomaticallySyncScene());
    EXPECT_EQ(c.State(), net::ClientState::ConnectingToMaster);
    EXPECT_EQ(cap.Count("Connecting to server..."), 1);
    ASSERT_TRUE(StepUntil([&] { return Ready(w); }));
    EXPECT_TRUE(cap.Contains("Connected to server"));

    // Connected: the copy of a later scene changes nothing and goes at once.
    bool offlineBefore = c.OfflineMode();
    ASSERT_TRUE(w.LoadScene("WithManager"));
    StepSeconds(0.2f);
    EXPECT_EQ(Scene(w), "WithManager");
    EXPECT_EQ(w.FindObjectsOfType<ConnectionManager>().size(), 1u);
    EXPECT_EQ(Manager(w), first);
    EXPECT_TRUE(first->connectedFlag());
    EXPECT_EQ(c.OfflineMode(), offlineBefore);
    EXPECT_TRUE(c.IsConnectedAndReady());
    EXPECT_EQ(cap.Count("Connecting to server..."), 1);

    // Disconnected: the copy's request starts an online connection before it goes.
    c.Disconnect();
    ASSERT_TRUE(StepUntil([&] { return !c.IsConnected(); }));
    ASSERT_TRUE(w.LoadScene("WithManager"));
    // The third load: the first scene, then "WithManager" twice. Waiting for the count is needed
    // because the name of the scene does not change between the last two.
    ASSERT_TRUE(StepUntil([&] { return w.sceneLoadCount() == 3; }));
    // The capture covers the whole test, so this is one line from the start-up plus one from the
    // copy's request.
    EXPECT_EQ(cap.Count("Connecting to server..."), 2);
    EXPECT_FALSE(c.OfflineMode());
    // The connection moves on with each step, so only the fact that it has begun is checked, not
    // how far it has come.
    EXPECT_NE(c.State(), net::ClientState::Disconnected);
    ASSERT_TRUE(StepUntil([&] { return Ready(w); }));
    EXPECT_FALSE(c.OfflineMode());
    EXPECT_EQ(w.FindObjectsOfType<ConnectionManager>().size(), 1u);
    EXPECT_EQ(Manager(w), first);
}

TEST_F(OnlineTest, UserIdIsMadeOnceAsALowerCaseVersion4UuidAndSavedAtOnce) {
    engine::World& w = AddPlayer("");
    std::string id = w.prefs().GetString("UserGuid");
    EXPECT_EQ(id.size(), 36u);
    EXPECT_TRUE(IsV4Uuid(id)) << id;
    // One save, made while the connection was started, so the new id is on disk even if the game
    // ends abruptly later.
    EXPECT_EQ(w.prefs().saveCount(), 1);
    EXPECT_EQ(Client(w).AuthUserId(), id);

    // A later connection of the same process reuses it and saves nothing.
    ASSERT_TRUE(StepUntil([&] { return Ready(w); }));
    Client(w).Disconnect();
    ASSERT_TRUE(StepUntil([&] { return !Client(w).IsConnected(); }));
    Manager(w)->Connect();
    EXPECT_EQ(w.prefs().GetString("UserGuid"), id);
    EXPECT_EQ(w.prefs().saveCount(), 1);

    // A stored id is used unchanged; one the service cannot take is replaced (and logged).
    struct Case {
        std::string stored;
        bool kept;
    };
    // "old-style id" is kept although it is no UUID: a stored id is judged by whether the service
    // can take it, not by its form. The 200 characters and the control character are the two ways
    // to fail that are tried here.
    for (const Case& k :
         {Case{"0f8fad5b-d9cb-469f-a165-70867728950e", true}, Case{"old-style id", true},
          Case{std::string(200, 'x'), false}, Case{std::string("bad\x01id"), false}}) {
        engine::World& other = session->AddWorld(Options(9));
        LogCapture cap(other.log());
        // Written before the scene is loaded, because the manager reads the id when it connects.
        other.prefs().SetString("UserGuid", k.stored);
        other.LoadSceneNow(0);
        std::string now = other.prefs().GetString("UserGuid");
        if (k.kept) {
            EXPECT_EQ(now, k.stored);
            // Setting a pref is not a save, so the count stays at zero unless the manager replaces
            // the id.
            EXPECT_EQ(other.prefs().saveCount(), 0);
        } else {
            EXPECT_TRUE(IsV4Uuid(now)) << now;
            EXPECT_EQ(other.prefs().saveCount(), 1);
            EXPECT_TRUE(cap.Contains("user id is not usable"));
        }
        EXPECT_EQ(Client(other).AuthUserId(), now);
    }
}

// ------------------------------------------------------------------ rooms

TEST(OnlineRoomOptions, EveryCreationUsesTheFixedOptionsAndThePasswordIsNeverAProperty) {
    for (std::string password : {"", "pw"}) {
        // The password goes in among the property triples, and MakeRoomOptions() takes it out into
        // its own field. What other players can read is the flag "HasPassword", not the password.
        net::RoomOptions o =
            ConnectionManager::MakeRoomOptions(MenuManager::OnlineRoomProperties(3, password));
        EXPECT_TRUE(o.isVisible);
        EXPECT_TRUE(o.isOpen);
        EXPECT_EQ(o.maxPlayers, 8);
        EXPECT_EQ(o.playerTtl, 3000);
        EXPECT_EQ(o.emptyRoomTtl, 0);
        EXPECT_TRUE(o.cleanupCacheOnLeave);
        EXPECT_TRUE(o.publishUserId);
        EXPECT_EQ(o.password, password);
        EXPECT_EQ(o.customRoomProperties.count("Password"), 0u);
        EXPECT_EQ(o.customRoomProperties.at("MapIndex").Or<std::int32_t>(-1), 3);
        EXPECT_EQ(o.customRoomProperties.at("HasPassword").Or<bool>(!password.empty()),
                  !password.empty());
        // An exact comparison, so the order of the lobby keys counts as well as their presence.
        EXPECT_EQ(o.customRoomPropertiesForLobby,
                  (std::vector<std::string>{"MapIndex", "HasPassword"}));
    }
    // Triples in their order; only listed keys are listed.
    net::RoomOptions o = ConnectionManager::MakeRoomOptions(
        {{"b", net::Value(1), false}, {"a", net::Value("x"), true}, {"c", net::Value(true), true}});
    EXPECT_EQ(o.customRoomPropertiesForLobby, (std::vector<std::string>{"a", "c"}));
    EXPECT_EQ(o.customRoomProperties.size(), 3u);
}

TEST_F(OnlineTest, ACreatedRoomCarriesTheOptionsAndItsMasterLoadsTheChosenMap) {
    engine::World& host = Boot("host");
    ASSERT_TRUE(HostRoom(host, "Alpha", 2));
    const net::Room* r = Client(host).CurrentRoom();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->name, "Alpha");
    EXPECT_EQ(r->maxPlayers, 8);
    EXPECT_EQ(r->playerTtl, 3000);
    EXPECT_EQ(r->emptyRoomTtl, 0);
    EXPECT_TRUE(r->cleanupCacheOnLeave);
    EXPECT_TRUE(r->publishUserId);
    EXPECT_TRUE(r->isOpen);
    EXPECT_TRUE(r->isVisible);
    EXPECT_FALSE(r->hasPassword);
    EXPECT_EQ(r->customProperties.count("Password"), 0u);
    // The fallback of -1 keeps a missing property from passing for a map index.
    EXPECT_EQ(IntProperty(r->customProperties, "MapIndex", -1), 2);
    EXPECT_TRUE(Client(host).AutomaticallySyncScene());
    EXPECT_EQ(Scene(host), "Hotel");
    EXPECT_TRUE(Client(host).IsMasterClient());
}

TEST_F(OnlineTest, TheMasterLoadsTheMapOfTheRoomAndTheJoinerFollows) {
    struct Case {
        const char* room;
        std::optional<int> map;  // none: a room without "MapIndex"
        const char* scene;
    };
    // Two different ways lead to "City": the room names no map, or it names index 7, for which
    // there is no scene. The second one also leaves a log line.
    for (const Case& k : {Case{"M2", 2, "Hotel"}, Case{"M5", 5, "Winter"},
                          Case{"NoMap", std::nullopt, "City"}, Case{"M7", 7, "City"}}) {
        // A new session brings a new server and drops the Worlds of the previous case, so
        // references to them must not outlive the iteration. The log capture is local to the loop
        // body and is gone before the next session replaces this one.
        session = std::make_unique<net::LocalSession>();
        engine::World& host = Boot("host");
        engine::World& guest = Boot("guest");
        LogCapture cap(host.log());
        ASSERT_TRUE(EnterLobby(host));
        PropertyTriples props;
        if (k.map) props = MenuManager::OnlineRoomProperties(*k.map, "");
        ASSERT_TRUE(Manager(host)->CreateRoom(k.room, props));
        ASSERT_TRUE(StepUntil([&] { return Scene(host) == k.scene; })) << k.room;
        EXPECT_TRUE(cap.Contains("LOADED LEVEL"));
        EXPECT_TRUE(cap.Contains(std::string("Loading level \"") + k.scene + "\""));
        if (k.map && *k.map == 7) {
            EXPECT_TRUE(cap.Contains("has no scene"));
        }

        ASSERT_TRUE(EnterLobby(guest));
        Manager(guest)->JoinSelectedRoom(k.room, "");
        // The guest passes no map when it joins. It ends up in the right scene because the client
        // follows the scene of the room's master.
        ASSERT_TRUE(StepUntil([&] { return Scene(guest) == k.scene; })) << k.room;
        EXPECT_FALSE(Client(guest).IsMasterClient());
        EXPECT_EQ(Client(guest).CurrentRoom()->PlayerCount(), 2);
    }
}

TEST_F(OnlineTest, ARefusedCreationIsRetriedFromTheFirstNameUntilTheLimit) {
    const unsigned seed = 42;
    // The draws the host's retries will make: the only use of its random source here.
    engine::Random replay(seed);
    // One draw more than there are retries. The host's World gets the same seed, so its retries
    // take these numbers in this order and the names they will try are known beforehand.
    std::vector<int> draws;
    for (int i = 0; i <= ConnectionManager::kCreateRetryLimit; ++i)
        draws.push_back(replay.Range(0, 1000));
    // Retry i uses the first name plus draw i: with a draw of 417 it would be "Alpha 417". The
    // suffix is never added to an earlier retry's name.
    auto retryName = [&](int i) { return "Alpha " + std::to_string(draws.at(i)); };

    // Each taken name is held by a member that stays in its room.
    std::vector<engine::World*> keepers;
    // The keeper stays in its room on purpose: these rooms have an emptyRoomTtl of 0, so a name
    // would become free again as soon as its room was empty.
    auto keep = [&](const std::string& name) {
        engine::World& k = Boot("keeper" + std::to_string(keepers.size()), 11);
        keepers.push_back(&k);
        ASSERT_TRUE(EnterLobby(k));
        ASSERT_TRUE(Client(k).CreateRoom(name, ConnectionManager::MakeRoomOptions({})));
        ASSERT_TRUE(StepUntil([&] { return Client(k).InRoom(); }));
    };
    keep("Alpha");
    keep(retryName(0));
    keep(retryName(1));
    // Preconditions of the chosen seed. Were the first two draws equal, the second keeper's
    // creation would be refused; were the next two equal, the third retry would hit a taken name
    // as well.
    ASSERT_NE(draws[0], draws[1]);
    ASSERT_NE(draws[1], draws[2]);
    {
        // The block ends before the session is replaced below, so the capture lets go of the
        // host's log while the host still exists.
        engine::World& host = Boot("host", seed);
        LogCapture cap(host.log());
        ASSERT_TRUE(EnterLobby(host));
        Menu(host)->CreateOnline("Alpha", 0, "");
        ASSERT_TRUE(StepUntil([&] { return Client(host).InRoom(); }));
        // The third retry, built from the first name again.
        EXPECT_EQ(Client(host).CurrentRoom()->name, retryName(2));
        // Success sets the counter back, so a later creation starts with the full number of
        // retries.
        EXPECT_EQ(Manager(host)->createRetries(), 0);
        EXPECT_TRUE(cap.Contains("Created room"));
        EXPECT_EQ(CountLines(cap, engine::LogLevel::Error, "32766"), 0);
        ASSERT_TRUE(StepUntil([&] { return Scene(host) == "City"; }));
    }

    // Every name up to the limit taken: the error line and the overlay switched off.
    session = std::make_unique<net::LocalSession>();
    // The pointers lead into the session just replaced. Clearing the list also restarts the
    // keepers' user ids at "keeper0".
    keepers.clear();
    // A set, because two draws may be equal and a second room of the same name could not be
    // created.
    std::set<std::string> taken = {"Beta"};
    // With the first name and draws 0 to limit - 1 taken, the first attempt and each permitted
    // retry is refused.
    for (int i = 0; i < ConnectionManager::kCreateRetryLimit; ++i)
        taken.insert("Beta " + std::to_string(draws[static_cast<size_t>(i)]));
    for (const std::string& name : taken)
        keep(name);
    engine::World& h2 = Boot("host2", seed);
    LogCapture cap2(h2.log());
    ASSERT_TRUE(EnterLobby(h2));
    Menu(h2)->CreateOnline("Beta", 0, "");
    EXPECT_TRUE(LoadingShown(h2));
    ASSERT_TRUE(
        StepUntil([&] { return CountLines(cap2, engine::LogLevel::Error, "32766: ") == 1; }));
    EXPECT_FALSE(LoadingShown(h2));
    EXPECT_FALSE(Client(h2).InRoom());
    // After giving up the counter stays at the limit, unlike after a success.
    EXPECT_EQ(Manager(h2)->createRetries(), ConnectionManager::kCreateRetryLimit);
    // Time for a further attempt to show itself: the error line must still be there once.
    StepSeconds(0.5f);
    EXPECT_EQ(CountLines(cap2, engine::LogLevel::Error, "32766: "), 1);
    EXPECT_EQ(Scene(h2), "Garage");
}

TEST_F(OnlineTest, JoinFailuresAreLoggedWithTheirCodeAndHideTheOverlay) {
    engine::World& host = Boot("host");
    ASSERT_TRUE(HostRoom(host, "Here", 0));
    struct Case {
        std::string userId;
        std::string room;
        std::string line;
    };
    // Both refusals come from the server, with different codes: the room does not exist, or its
    // member list already holds an active player with this user id.
    for (const Case& k : {Case{"guest", "Nowhere", "32758: Game does not exist."},
                          // The same user id as the active host.
                          Case{"host", "Here", "32746: "}}) {
        engine::World& guest = Boot(k.userId, 5);
        LogCapture cap(guest.log());
        RefusalCounter refused(guest);
        ASSERT_TRUE(EnterLobby(guest));
        // The test shows the overlay itself, so finding it hidden later proves that the failure
        // handling switched it off.
        Menu(guest)->ShowLoading(true);
        Manager(guest)->JoinSelectedRoom(k.room, "");
        ASSERT_TRUE(StepUntil([&] { return !LoadingShown(guest); })) << k.room;
        EXPECT_EQ(CountLines(cap, engine::LogLevel::Error, k.line), 1) << k.room;
        EXPECT_FALSE(Client(guest).InRoom());
        // A failed join costs the player neither the connection nor the lobby, so another room can
        // be chosen at once.
        EXPECT_TRUE(Client(guest).InLobby());
        EXPECT_FALSE(ConnectionManager::IsRejoined(guest));
        EXPECT_EQ(Scene(guest), "Garage");
        // Only a wrong password is a refusal.
        EXPECT_EQ(refused.count, 0);
    }
}

TEST_F(OnlineTest, LostNetworkInAMapLoadsTheGarageOnceAndJoiningAgainRejoinsOn32749) {
    engine::World& host = Boot("host");
    engine::World& guest = Boot("guest");
    ASSERT_TRUE(HostRoom(host, "R", 0));
    ASSERT_TRUE(EnterLobby(guest));
    Manager(guest)->JoinSelectedRoom("R", "");
    ASSERT_TRUE(StepUntil([&] { return Scene(guest) == "City"; }));
    // Kept for the comparison after the return: a rejoin gives back the same number, while a plain
    // join would make the guest a new member.
    int actor = Client(guest).LocalPlayer().actorNumber;
    EXPECT_FALSE(ConnectionManager::IsRejoined(guest));

    LogCapture cap(guest.log());
    int loads = guest.sceneLoadCount();
    // Cuts the line without telling the client, which notices only by its own timeout.
    session->network().Cut(Client(guest).Transport());
    ASSERT_TRUE(StepUntil([&] { return Scene(guest) == "Garage"; }));
    EXPECT_TRUE(cap.Contains("Disconnected: ClientTimeout"));
    EXPECT_EQ(cap.Count("Loading level \"Garage\""), 1);
    // Leaves room for a second, unwanted load before the count is compared.
    StepSeconds(0.3f);
    EXPECT_EQ(guest.sceneLoadCount(), loads + 1);

    // Back within the time the room keeps an inactive player: the join becomes a rejoin.
    ASSERT_TRUE(EnterLobby(guest));
    Manager(guest)->JoinSelectedRoom("R", "");
    // The wait is limited to 2 s because the room keeps a dropped player for only 3000 ms; after
    // that there would be no place to return to.
    ASSERT_TRUE(StepUntil([&] { return Client(guest).InRoom(); }, 2.0f));
    EXPECT_TRUE(ConnectionManager::IsRejoined(guest));
    EXPECT_EQ(Client(guest).LocalPlayer().actorNumber, actor);
    // The 32749 refusal is a step on the way to the rejoin and not a failure, so it must not
    // appear as an error.
    EXPECT_EQ(CountLines(cap, engine::LogLevel::Error, "32749"), 0);
    ASSERT_TRUE(StepUntil([&] { return Scene(guest) == "City"; }));
    // Checked again after the map has loaded, since the flag has to survive the change of scene.
    EXPECT_TRUE(ConnectionManager::IsRejoined(guest));

    // Leaving the room ends it.
    Client(guest).LeaveRoom(false);
    ASSERT_TRUE(StepUntil([&] { return !Client(guest).InRoom(); }));
    EXPECT_FALSE(ConnectionManager::IsRejoined(guest));
}

// ------------------------------------------------------------------ passwords

TEST_F(OnlineTest, AWrongPasswordIsRefusedByTheServerAndTheRightOneFollowsTheMaster) {
    const std::string secret = "s3cret-pw";
    const std::string wrong = "hunter2";
    engine::World& host = Boot("host");
    engine::World& guest = Boot("guest");
    LogCapture hostLog(host.log());
    LogCapture guestLog(guest.log());
    // The server keeps a log of its own, and it is searched for the passwords along with those of
    // the two players.
    LogCapture serverLog(session->serverLog());
    ASSERT_TRUE(HostRoom(host, "Locked", 1, secret));
    EXPECT_TRUE(Client(host).CurrentRoom()->hasPassword);
    EXPECT_EQ(Client(host).CurrentRoom()->customProperties.count("Password"), 0u);

    RefusalCounter refused(guest);
    ASSERT_TRUE(EnterLobby(guest));
    Manager(guest)->JoinSelectedRoom("Locked", wrong);
    // Both hold as soon as the join is requested, before any step. With scene syncing off, the
    // guest can't follow the master into the map until the server has accepted the password.
    EXPECT_TRUE(Manager(guest)->awaitingAdmission());
    EXPECT_FALSE(Client(guest).AutomaticallySyncScene());
    ASSERT_TRUE(StepUntil([&] { return refused.count > 0; }));
    // The extra time would let a second refusal for the same attempt arrive.
    StepSeconds(0.3f);
    EXPECT_EQ(refused.count, 1);
    EXPECT_FALSE(Client(guest).InRoom());
    EXPECT_TRUE(Client(guest).InLobby());
    EXPECT_EQ(Scene(guest), "Garage");
    EXPECT_FALSE(Manager(guest)->awaitingAdmission());
    // A wrong password is an expected answer that the refusal count reports, so it leaves no error
    // line.
    EXPECT_EQ(CountLines(guestLog, engine::LogLevel::Error, ""), 0);

    Manager(guest)->JoinSelectedRoom("Locked", secret);
    ASSERT_TRUE(StepUntil([&] { return Scene(guest) == "Perevalll_TP"; }));
    // Still the one refusal from the first attempt: the accepted join adds none.
    EXPECT_EQ(refused.count, 1);
    EXPECT_TRUE(BoolProperty(Client(guest).LocalPlayer().customProperties, "Admitted"));
    EXPECT_TRUE(Client(guest).AutomaticallySyncScene());
    EXPECT_FALSE(Manager(guest)->awaitingAdmission());

    // Nobody sees a password, and no log line holds one.
    const net::Room* seen = Client(host).CurrentRoom();
    ASSERT_NE(seen, nullptr);
    // Read through the host's client, so this is what another member of the room can see of each
    // player.
    for (const auto& [actor, p] : seen->players)
        EXPECT_EQ(p.customProperties.count("Password"), 0u);
    EXPECT_EQ(Client(guest).LocalPlayer().customProperties.count("Password"), 0u);
    for (const LogCapture* cap : {&hostLog, &guestLog, &serverLog})
        for (const auto& l : cap->lines()) {
            EXPECT_EQ(l.text.find(secret), std::string::npos) << l.text;
            EXPECT_EQ(l.text.find(wrong), std::string::npos) << l.text;
        }
}

TEST_F(OnlineTest, ANetworkDropWhileJoiningIsAFailedJoinNotAWrongPassword) {
    engine::World& host = Boot("host");
    engine::World& guest = Boot("guest");
    ASSERT_TRUE(HostRoom(host, "Locked", 0, "pw"));
    RefusalCounter refused(guest);
    LogCapture cap(guest.log());
    ASSERT_TRUE(EnterLobby(guest));
    Menu(guest)->ShowLoading(true);
    Manager(guest)->JoinSelectedRoom("Locked", "pw");
    // Comes right after the request, with no step between them, so the server's answer can't have
    // reached the guest yet.
    session->network().Cut(Client(guest).Transport());
    ASSERT_TRUE(StepUntil([&] { return !Client(guest).IsConnected(); }));
    StepSeconds(0.3f);
    // The password was right and the room had one, so this join resembles the refused one.
    // Counting it as a refusal would tell the player to type another password.
    EXPECT_EQ(refused.count, 0);
    EXPECT_FALSE(LoadingShown(guest));
    EXPECT_EQ(CountLines(cap, engine::LogLevel::Error, "Joining a room failed"), 1);
    EXPECT_FALSE(Manager(guest)->awaitingAdmission());
    // In the garage already: nothing is loaded for the drop.
    EXPECT_EQ(cap.Count("Loading level"), 0);
}

// ------------------------------------------------------------------ offline room

TEST_F(OnlineTest, CreateOfflineCompletesTrueOnceTheOfflineRoomExists) {
    engine::World& w = Boot("player");
    ASSERT_TRUE(EnterLobby(w));
    LogCapture cap(w.log());
    // Taken before the call, so the comparison below covers the whole switch, including the
    // disconnection from the online lobby.
    int loads = w.sceneLoadCount();
    engine::Task<bool> t = Menu(w)->CreateOffline();
    ASSERT_TRUE(StepUntil([&] { return t.IsCompleted(); }));
    EXPECT_TRUE(t.Result());
    net::Client& c = Client(w);
    EXPECT_TRUE(c.OfflineMode());
    ASSERT_TRUE(c.InRoom());
    EXPECT_EQ(c.CurrentRoom()->name, "Offline");
    EXPECT_FALSE(c.AutomaticallySyncScene());
    EXPECT_FALSE(ConnectionManager::IsRejoined(w));
    EXPECT_TRUE(cap.Contains("Created room"));
    EXPECT_TRUE(cap.Contains("Joined room"));
    // The offline room is nobody's map: the menu loads nothing for it, nor does the manager
    // for the disconnection it made.
    StepSeconds(0.2f);
    EXPECT_EQ(w.sceneLoadCount(), loads);
    EXPECT_FALSE(cap.Contains("LOADED LEVEL"));

    // From the offline room (a level played) straight into another offline room.
    engine::Task<bool> again = Menu(w)->CreateOffline();
    ASSERT_TRUE(StepUntil([&] { return again.IsCompleted(); }));
    EXPECT_TRUE(again.Result());
    EXPECT_EQ(c.CurrentRoom()->name, "Offline");
}

TEST_F(OnlineTest, CreateOfflineCompletesFalseWhenTheRoomCannotBeOpened) {
    // A network that hangs: the disconnection before the offline room never completes.
    engine::World w(Options(1));
    // Set before the scene is loaded, because the manager connects during the load and must
    // already find the link that hangs.
    Client(w).SetTransport(std::make_unique<StuckLink>());
    w.LoadSceneNow(0);
    // One second of service time against the three seconds the test waits below, so the task ends
    // by its own timeout and not by the test's.
    Manager(w)->serviceTimeout = 1.0f;
    w.StepFrames(3);
    LogCapture cap(w.log());
    engine::Task<bool> t = Menu(w)->CreateOffline();
    ASSERT_TRUE(w.StepUntil([&] { return t.IsCompleted(); }, 3.0f));
    EXPECT_FALSE(t.Result());
    EXPECT_FALSE(Client(w).InRoom());
    EXPECT_TRUE(cap.Contains("did not disconnect in time"));

    // Without a connection manager there is nothing to open it with.
    engine::World bare(Options(1));
    // The menu scene brings no connection manager, so the menu object is added by hand and left
    // without one.
    bare.LoadSceneNow(bare.BuildIndexOf("Menu"));
    auto* menu = bare.CreateObject("MenuManager")->AddComponent<MenuManager>();
    engine::Task<bool> none = menu->CreateOffline();
    // Complete on return, with no step of the World needed.
    ASSERT_TRUE(none.IsCompleted());
    EXPECT_FALSE(none.Result());
}

// ------------------------------------------------------------------ leaving

TEST_F(OnlineTest, OnlyADisconnectionTheGameDidNotAskForLoadsTheGarage) {
    // Two counts are needed because the garage can be loaded in two ways. `garageLoadsByManager`
    // counts the manager's log line, `sceneLoads` counts loads from any source. The leave path
    // loads the scene itself, so it has 0 and 1; a lost connection in a map has 1 and 1.
    struct Case {
        const char* what;
        bool inMap;
        std::function<void(OnlineTest&, engine::World&)> act;
        int garageLoadsByManager;
        int sceneLoads;
    };
    // Asks the client directly, without the leave path: the game wanted the disconnection, so
    // nobody loads a scene for it.
    auto requested = [](OnlineTest&, engine::World& w) { Client(w).Disconnect(); };
    auto cut = [](OnlineTest& t, engine::World& w) {
        t.session->network().Cut(Client(w).Transport());
    };
    auto leave = [](OnlineTest&, engine::World& w) {
        engine::World::Scope scope(w);
        (void)online::LeaveToGarage(w);
        // A second tap while the first leave is under way.
        (void)online::LeaveToGarage(w);
    };
    const Case cases[] = {
        {"requested, in a map", true, requested, 0, 0},
        {"leave path, in a map", true, leave, 0, 1},
        {"lost, in a map", true, cut, 1, 1},
        {"lost, in the garage", false, cut, 0, 0},
    };
    for (const Case& k : cases) {
        session = std::make_unique<net::LocalSession>();
        engine::World& host = Boot("host");
        engine::World& guest = Boot("guest");
        ASSERT_TRUE(HostRoom(host, "R", 0));
        ASSERT_TRUE(EnterLobby(guest));
        if (k.inMap) {
            Manager(guest)->JoinSelectedRoom("R", "");
            ASSERT_TRUE(StepUntil([&] { return Scene(guest) == "City"; })) << k.what;
        }
        // Lets the work of arriving settle, so that the load count taken below belongs to the
        // arrival and not to the act under test.
        StepSeconds(0.1f);
        LogCapture cap(guest.log());
        int loads = guest.sceneLoadCount();
        k.act(*this, guest);
        ASSERT_TRUE(StepUntil([&] { return !Client(guest).IsConnected(); })) << k.what;
        // Waits beyond the disconnection, so that a late or doubled load is counted too.
        StepSeconds(1.0f);
        EXPECT_EQ(cap.Count("Loading level \"Garage\""), k.garageLoadsByManager) << k.what;
        EXPECT_EQ(guest.sceneLoadCount() - loads, k.sceneLoads) << k.what;
        if (k.sceneLoads) {
            EXPECT_EQ(Scene(guest), "Garage") << k.what;
        }
        // The mark of a leave under way must be cleared in each of the cases, or a later tap on
        // the exit would be ignored.
        EXPECT_FALSE(online::LeaveToGarageUnderWay(guest)) << k.what;
    }
}

TEST_F(OnlineTest, ALeaveFromTheOfflineRoomLoadsTheGarageOnceAndTheNextOnlineRoomStillLoads) {
    engine::World& host = Boot("host");
    engine::World& guest = Boot("guest");
    // An online room in the city first: the guest follows, then leaves to the garage.
    ASSERT_TRUE(HostRoom(host, "First", 0));
    ASSERT_TRUE(EnterLobby(guest));
    Manager(guest)->JoinSelectedRoom("First", "");
    ASSERT_TRUE(StepUntil([&] { return Scene(guest) == "City"; }));
    engine::Task<bool> left = online::LeaveToGarage(guest);
    ASSERT_TRUE(StepUntil([&] { return left.IsCompleted() && Scene(guest) == "Garage"; }));
    EXPECT_TRUE(left.Result());

    // Another room in the same map, straight from the garage: the guest loads the map again.
    engine::Task<bool> hostLeft = online::LeaveToGarage(host);
    ASSERT_TRUE(StepUntil([&] { return hostLeft.IsCompleted() && Scene(host) == "Garage"; }));
    ASSERT_TRUE(StepUntil([&] { return Ready(host) && Ready(guest); }));
    // Index 0 again, the same city as "First". The guest has to load it although it is the map it
    // last followed a master into.
    ASSERT_TRUE(HostRoom(host, "Second", 0));
    ASSERT_TRUE(EnterLobby(guest));
    Manager(guest)->JoinSelectedRoom("Second", "");
    ASSERT_TRUE(StepUntil([&] { return Scene(guest) == "City"; }));
    left = online::LeaveToGarage(guest);
    ASSERT_TRUE(StepUntil([&] { return left.IsCompleted() && Scene(guest) == "Garage"; }));

    // A level in the offline room, and the way back.
    engine::Task<bool> offline = Menu(guest)->CreateOffline();
    ASSERT_TRUE(StepUntil([&] { return offline.IsCompleted(); }));
    ASSERT_TRUE(offline.Result());
    ConnectionManager::LoadLevel(guest, "Level");
    ASSERT_TRUE(StepUntil([&] { return Scene(guest) == "Level"; }));
    int loads = guest.sceneLoadCount();
    engine::Task<bool> back = online::LeaveToGarage(guest);
    // Asked while the first leave is under way: the second task is complete at once with false,
    // and the first goes on to do the work.
    engine::Task<bool> twice = online::LeaveToGarage(guest);
    EXPECT_TRUE(twice.IsCompleted());
    EXPECT_FALSE(twice.Result());
    ASSERT_TRUE(StepUntil([&] { return Scene(guest) == "Garage"; }));
    StepSeconds(0.5f);
    EXPECT_TRUE(back.Result());
    // Two requests, one load.
    EXPECT_EQ(guest.sceneLoadCount(), loads + 1);

    // After the level, another player's room in the city.
    hostLeft = online::LeaveToGarage(host);
    ASSERT_TRUE(StepUntil([&] { return hostLeft.IsCompleted() && Scene(host) == "Garage"; }));
    ASSERT_TRUE(StepUntil([&] { return Ready(host); }));
    ASSERT_TRUE(HostRoom(host, "Third", 0));
    ASSERT_TRUE(EnterLobby(guest));
    Manager(guest)->JoinSelectedRoom("Third", "");
    ASSERT_TRUE(StepUntil([&] { return Scene(guest) == "City"; }));
}

// A networked object standing for the player's car.
void RegisterCar(engine::World& w) {
    // The object's name matters: copies of it are called "Car(Clone)", which is what RemoteViews()
    // looks for. Each World needs its own registration, because the receiving side builds its copy
    // from the same path.
    engine::GameObject* prefab = w.CreateAsset("Car");
    prefab->AddComponent<net::NetworkView>();
    engine::Resources::Of(w).Register("Cars/Test", prefab);
}

// Copies of other players' test objects (the map scene also spawns every player's car).
int RemoteViews(engine::World& w) {
    int n = 0;
    // Ownership alone would not do, since other players' spawned cars are networked objects as
    // well; the name singles out the test's own.
    for (auto* v : w.FindObjectsOfType<net::NetworkView>())
        n += !v->IsMine() && v->gameObject()->name() == "Car(Clone)" ? 1 : 0;
    return n;
}

TEST_F(OnlineTest, ExitToMenuTakesTheCarAlongLeavesForGoodAndAJoinAgainIsANewJoin) {
    engine::World& host = Boot("host");
    engine::World& guest = Boot("guest");
    RegisterCar(host);
    RegisterCar(guest);
    ASSERT_TRUE(HostRoom(host, "R", 0));
    ASSERT_TRUE(EnterLobby(guest));
    Manager(guest)->JoinSelectedRoom("R", "");
    ASSERT_TRUE(StepUntil([&] { return Scene(guest) == "City"; }));
    {
        engine::World::Scope scope(guest);
        ASSERT_NE(
            net::Network::Of(guest).Instantiate("Cars/Test", {}, engine::Quaternion::identity()),
            nullptr);
    }
    // The host must see the car first, otherwise its absence after the exit would prove nothing.
    ASSERT_TRUE(StepUntil([&] { return RemoteViews(host) == 1; }));

    LogCapture cap(guest.log());
    Manager(guest)->ExitToMenu();
    Manager(guest)->ExitToMenu();  // a second tap does nothing more
    ASSERT_TRUE(StepUntil([&] { return Scene(guest) == "Menu"; }));
    EXPECT_EQ(cap.Count("Loading level \"Menu\""), 1);
    EXPECT_TRUE(cap.Contains("Exited room"));
    ASSERT_TRUE(StepUntil([&] { return RemoteViews(host) == 0; }));
    // Gone for good, not kept as an inactive member.
    // (An inactive member would be kept for 3 s.)
    ASSERT_TRUE(StepUntil([&] { return Client(host).CurrentRoom()->players.size() == 1u; }, 1.0f));

    // Joining again is a plain join: the car loader will spawn a new car.
    ASSERT_TRUE(StepUntil([&] { return Client(guest).IsConnectedAndReady(); }));
    Manager(guest)->JoinSelectedRoom("R", "");
    ASSERT_TRUE(StepUntil([&] { return Scene(guest) == "City"; }));
    // The guest's old place is gone, so this counts as a first arrival. Were the flag true, it
    // would stand for a return to a car that the exit has removed.
    EXPECT_FALSE(ConnectionManager::IsRejoined(guest));
}

// ------------------------------------------------------------------ menu flows

TEST_F(OnlineTest, TheMenuStartAndBackToMenuPutAConnectedClientIntoOfflineMode) {
    engine::World& w = Boot("player");
    ASSERT_TRUE(EnterLobby(w));
    EXPECT_FALSE(Client(w).OfflineMode());
    LogCapture cap(w.log());
    int loads = w.sceneLoadCount();
    engine::Task<> back = Menu(w)->BackToMenuFlow();
    ASSERT_TRUE(StepUntil([&] { return back.IsCompleted(); }));
    back.Result();
    // Offline mode counts as connected and ready, so these two checks do not contradict each
    // other.
    EXPECT_TRUE(Client(w).OfflineMode());
    EXPECT_TRUE(Client(w).IsConnectedAndReady());
    EXPECT_TRUE(Manager(w)->offlineModeSetting());
    // The switch happens in the garage as it stands, without a reload.
    EXPECT_EQ(w.sceneLoadCount(), loads);

    // The lobby again leaves offline mode behind; a reload of the garage goes offline again.
    ASSERT_TRUE(EnterLobby(w));
    EXPECT_FALSE(Client(w).OfflineMode());
    // No flow is called here: the menu that starts with the reloaded scene makes the switch to
    // offline mode by itself.
    ASSERT_TRUE(w.LoadScene("Garage"));
    ASSERT_TRUE(StepUntil([&] { return Client(w).OfflineMode() && Ready(w); }));

    // Not connected: nothing happens.
    engine::World lone(Options(1));
    // This World is outside the session and has no server, so it can't become connected.
    lone.LoadSceneNow(0);
    lone.StepFrames(3);
    ASSERT_FALSE(Client(lone).IsConnected());
    engine::Task<> nothing = Menu(lone)->BackToMenuFlow();
    EXPECT_TRUE(nothing.IsCompleted());
    EXPECT_FALSE(Client(lone).OfflineMode());
}

TEST_F(OnlineTest, OpenOnlineHidesOnlyTheOverlayOnSuccessAndBothOnFailureWithinTheTimeout) {
    // Must be set before Boot(), which builds the garage with the panels this flow shows and
    // hides.
    kind = GarageKind::LobbyPanels;
    engine::World& w = Boot("player");
    Menu(w)->OpenOnline();
    EXPECT_TRUE(LoadingShown(w));
    engine::GameObject* lobby = w.Find("Canvas/Lobby");
    ASSERT_NE(lobby, nullptr);
    // The list is opened at once together with the overlay, not after the lobby has been entered;
    // on failure it therefore has to be closed again.
    EXPECT_TRUE(lobby->activeSelf());
    ASSERT_TRUE(StepUntil([&] { return Client(w).InLobby(); }));
    StepSeconds(0.1f);
    EXPECT_FALSE(LoadingShown(w));
    EXPECT_TRUE(lobby->activeSelf());
    {
        // The lobby's exit leaves it for the master server.
        LogCapture exitLog(w.log());
        Manager(w)->ExitLobby();
        ASSERT_TRUE(StepUntil([&] { return !Client(w).InLobby(); }));
        EXPECT_TRUE(exitLog.Contains("Exited to lobby"));
        EXPECT_EQ(Client(w).State(), net::ClientState::ConnectedToMaster);
    }

    // No server at all: the lobby flow gives up after its timeout.
    engine::World lone(Options(1));
    LogCapture cap(lone.log());
    lone.LoadSceneNow(0);
    // Shortened to stay inside the 3 s that the test waits below.
    Manager(lone)->serviceTimeout = 1.0f;
    lone.StepFrames(2);
    engine::Task<> open = Menu(lone)->OpenOnlineFlow();
    engine::GameObject* list = lone.Find("Canvas/Lobby");
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->activeSelf());
    EXPECT_TRUE(LoadingShown(lone));
    ASSERT_TRUE(lone.StepUntil([&] { return open.IsCompleted(); }, 3.0f));
    EXPECT_FALSE(list->activeSelf());
    EXPECT_FALSE(LoadingShown(lone));
    EXPECT_TRUE(cap.Contains("no ready connection in time"));
}

TEST_F(OnlineTest, ARegionSwitchReconnectsToTheRegionAndReentersTheLobbyUnderTheOverlay) {
    engine::World& w = Boot("player");
    ASSERT_TRUE(EnterLobby(w));
    EXPECT_EQ(Client(w).CurrentRegion(), "eu");
    engine::GameObject* overlay = Menu(w)->_loadingScreen;
    Manager(w)->SwitchToRegion("us", overlay);
    // The overlay is up as soon as the call returns, so the player can't press anything while the
    // connection is replaced.
    EXPECT_TRUE(overlay->activeSelf());
    EXPECT_TRUE(Manager(w)->regionSwitchUnderWay());
    ASSERT_TRUE(StepUntil([&] { return !Manager(w)->regionSwitchUnderWay(); }));
    EXPECT_EQ(Client(w).CurrentRegion(), "us");
    // The end of the switch and the entry into the lobby are separate events, so the second is
    // waited for on its own.
    EXPECT_TRUE(StepUntil([&] { return Client(w).InLobby(); }));
    EXPECT_FALSE(overlay->activeSelf());
    EXPECT_EQ(Scene(w), "Garage");
    // The region stays for later connections.
    EXPECT_EQ(Client(w).Settings().fixedRegion, "us");

    // After the menu's switch to offline mode the switch ends online too, through the lobby.
    engine::Task<> back = Menu(w)->BackToMenuFlow();
    ASSERT_TRUE(StepUntil([&] { return back.IsCompleted() && Client(w).OfflineMode(); }));
    Manager(w)->SwitchToRegion("asia", overlay);
    // The switch starts from offline mode this time, where there is no online connection to move,
    // and still has to end in the lobby of the new region.
    ASSERT_TRUE(StepUntil([&] { return !Manager(w)->regionSwitchUnderWay(); }));
    EXPECT_EQ(Client(w).CurrentRegion(), "asia");
    EXPECT_TRUE(StepUntil([&] { return Client(w).InLobby(); }));
    EXPECT_FALSE(Client(w).OfflineMode());
}

TEST_F(OnlineTest, ButtonConnectionStateFollowsTheConnectionAndTheOfflineMode) {
    // The states: 0 disconnected, 1 still connecting, 2 online and ready, 3 offline mode.
    auto makeWorld = [&](int state) -> engine::World& {
        engine::World& w = session->AddWorld(Options(1));
        // No transport leaves the client disconnected, and a link that hangs keeps it connecting.
        // Either must be in place before the scene is loaded, since the manager connects during
        // the load.
        if (state == 0) Client(w).SetTransport(nullptr);
        if (state == 1) Client(w).SetTransport(std::make_unique<StuckLink>());
        // A separate user id for each state, because the Worlds share one server and live side by
        // side until the test ends.
        w.prefs().SetString("UserGuid", "u" + std::to_string(state));
        w.LoadSceneNow(w.BuildIndexOf("WithManager"));
        if (state >= 2) {
            EXPECT_TRUE(StepUntil([&] { return Ready(w); }));
        }
        if (state == 3) {
            engine::Task<> r = Manager(w)->Reconnect(true);
            EXPECT_TRUE(StepUntil([&] { return r.IsCompleted() && Ready(w); }));
        } else {
            StepSeconds(0.1f);
        }
        return w;
    };
    // Both masks have to match for the button to be usable. The rows show it: with 6 and 3 the
    // button works in states 2 and 3; narrowing the offline mask to 1 leaves state 3, and
    // narrowing it to 2 leaves state 2. `expected` is indexed by state.
    struct Case {
        int connectionMask;
        int offlineMask;
        bool expected[4];
    };
    const Case cases[] = {
        {6, 3, {false, false, true, true}},  // the editor defaults
        {6, 1, {false, false, false, true}},
        {6, 2, {false, false, true, false}},
        {1, 3, {true, true, false, false}},
        {2, 3, {false, false, false, false}},  // InternetAccess is always set
        {4, 3, {false, false, true, true}},
    };
    for (int state = 0; state < 4; ++state) {
        engine::World& w = makeWorld(state);
        for (const Case& k : cases) {
            engine::GameObject* go = w.CreateObject("Button");
            auto* button = go->AddComponent<engine::Button>();
            auto* s = go->AddComponent<ButtonConnectionState>();
            s->_button = button;
            s->_connectionState = k.connectionMask;
            s->_offlineState = k.offlineMask;
            // Starts out as the opposite of the expected value, so the check passes only if the
            // component really sets the button during the step.
            button->interactable = !k.expected[state];
            w.Step();
            EXPECT_EQ(button->interactable, k.expected[state])
                << "state " << state << " masks " << k.connectionMask << "/" << k.offlineMask;
            w.Destroy(go);
        }
    }
}

TEST_F(OnlineTest, DestroyOnlineStateRemovesItsObjectOnceInItsMode) {
    engine::World& w = Boot("player");
    ASSERT_TRUE(EnterLobby(w));
    struct Case {
        DestroyOnlineState::OnlineState state;
        DestroyOnlineState::ActionMode mode;
        bool offline;
        bool alive;
        bool active;
    };
    using S = DestroyOnlineState::OnlineState;
    using M = DestroyOnlineState::ActionMode;
    const Case cases[] = {
        {S::Online, M::Destroy, false, false, false}, {S::Online, M::Disable, false, true, false},
        {S::Online, M::Destroy, true, true, true},    {S::Offline, M::Disable, true, true, false},
        {S::Offline, M::Destroy, true, false, false}, {S::Offline, M::Disable, false, true, true},
    };
    for (const Case& k : cases) {
        // Changes the mode only where a case differs from the one before. Going offline takes a
        // whole offline room, and entering the lobby leads back online.
        if (k.offline != Client(w).OfflineMode()) {
            if (k.offline) {
                engine::Task<bool> t = Menu(w)->CreateOffline();
                ASSERT_TRUE(StepUntil([&] { return t.IsCompleted(); }));
            } else {
                ASSERT_TRUE(EnterLobby(w));
            }
        }
        // The parent survives whatever happens to the object under test, so one Destroy at the end
        // of the loop cleans up in each case.
        engine::GameObject* host = w.CreateObject("Holder");
        engine::GameObject* go = w.CreateObject("ForOneMode", host->transform());
        // Inactive until `state` and `mode` are set, because the component acts on them when it
        // wakes.
        go->SetActive(false);
        auto* d = go->AddComponent<DestroyOnlineState>();
        d->state = k.state;
        d->mode = k.mode;
        go->SetActive(true);  // created in the scene
        // The reference turns empty when its object is destroyed. The plain pointer `go` would
        // dangle then and can't be asked.
        engine::Ref<engine::GameObject> ref(go);
        w.Step();
        EXPECT_EQ(static_cast<bool>(ref), k.alive);
        if (ref) {
            EXPECT_EQ(ref->activeSelf(), k.active);
        }
        // A later change of mode does not bring it back or take it away.
        if (ref && !k.active) {
            ref->SetActive(true);
            EXPECT_TRUE(ref->activeSelf());
        }
        w.Destroy(host);
    }
}

// ------------------------------------------------------------------ worker threads

TEST_F(OnlineTest, TheLobbyEntryAndTheLeaveWorkWithPollsOnWorkerThreads) {
    engine::WorldOptions o = Options(7);
    // Polls now run on real threads, which don't wait for simulated time. The conditions below are
    // therefore waited for in real time, while the other tests simply step the session.
    o.scheduler = engine::SchedulerMode::Threads;
    engine::World& w = session->AddWorld(o);
    w.prefs().SetString("UserGuid", "threaded");
    w.LoadSceneNow(0);
    ASSERT_TRUE(StepUntilRealtime([&] { return Ready(w); }));
    // Offline first, so the lobby entry has a connection to make.
    engine::Task<> back = Menu(w)->BackToMenuFlow();
    ASSERT_TRUE(StepUntilRealtime([&] { return back.IsCompleted() && Client(w).OfflineMode(); }));
    engine::Task<bool> lobby = Manager(w)->JoinLobby();
    ASSERT_TRUE(StepUntilRealtime([&] { return lobby.IsCompleted(); }));
    EXPECT_TRUE(lobby.Result());
    ASSERT_TRUE(StepUntilRealtime([&] { return Client(w).InLobby(); }));

    ConnectionManager::LoadLevel(w, "Level");
    ASSERT_TRUE(StepUntilRealtime([&] { return Scene(w) == "Level"; }));
    // Starts after the level has loaded, so it covers the leave alone.
    LogCapture cap(w.log());
    engine::Task<bool> leave = online::LeaveToGarage(w);
    ASSERT_TRUE(StepUntilRealtime([&] { return leave.IsCompleted() && Scene(w) == "Garage"; }));
    EXPECT_TRUE(leave.Result());
    // The garage was reached, yet the manager did not load it: the leave path did, and a line from
    // the manager would mean a second load.
    EXPECT_EQ(cap.Count("Loading level \"Garage\""), 0);
}

// ------------------------------------------------------------------ what a player sees

TEST_F(OnlineTest, DescribeRoomsTellsTheLobbyAndTheRoomAsThePlayerSeesThem) {
    // Must precede Boot(): the guest's description reads the room list, which needs the garage
    // that has lobby panels.
    kind = GarageKind::LobbyPanels;
    engine::World& host = Boot("host");
    engine::World& guest = Boot("guest");
    ASSERT_TRUE(HostRoom(host, "Evening drive", 3, "pw"));
    ASSERT_TRUE(EnterLobby(guest));
    // The list is filled some time after the lobby is entered, so the test waits for the entry of
    // the one room.
    ASSERT_TRUE(StepUntil([&] { return guest.FindObjectsOfType<RoomUI>().size() == 1; }));
    std::vector<std::string> lines = online::DescribeRooms(guest);
    // Has to be an ASSERT, since the lines are indexed right after it.
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], "Connection: JoinedLobby");
    EXPECT_EQ(lines[1], "Region: eu");
    // The lobby entry comes last. Its map name is the one shown to the player, while the host's
    // line below uses a different name for the same index 3.
    EXPECT_EQ(lines.back(), "  Evening drive | Горы  1 / 8  [locked]");

    // In a room the description changes shape: the third line tells about the room, and the
    // members follow it.
    lines = online::DescribeRooms(host);
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[2], "Room \"Evening drive\": 1 / 8 players, map Mountains, locked");
    EXPECT_EQ(lines[3].rfind("  #1 ", 0), 0u) << lines[3];
    EXPECT_NE(lines[3].find("(master) (you)"), std::string::npos) << lines[3];
}

}  // namespace
}  // namespace game::testing
