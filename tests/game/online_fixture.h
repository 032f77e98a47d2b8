#pragma once
// Worlds that play online against one in-process room server: a garage with the online menu
// (or the whole lobby), the online map scenes, the menu scene after leaving a room and a level.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "content/build_list.h"
#include "content/lobby/lobby_panels.h"
#include "engine/core/prefs.h"
#include "engine/core/world.h"
#include "game/online/connection_manager.h"
#include "game/online/leave_to_garage.h"
#include "game/online/menu_manager.h"
#include "game/online/online_menu.h"
#include "net/bridge/local_session.h"
#include "net/bridge/network.h"
#include "net/transport.h"

namespace game::testing {

// A transport whose connection never gets anywhere: connecting never completes and neither
// does disconnecting (a network that hangs).
class StuckLink : public net::ClientLink {
public:
    bool Connect(const std::string&) override { return true; }
    void Send(net::Channel, std::span<const std::uint8_t>) override {}
    void Disconnect() override {}
    void Poll(std::vector<net::LinkEvent>&) override {}
};

enum class GarageKind { OnlineMenu, LobbyPanels };

inline std::vector<engine::SceneEntry> OnlineBuildList(GarageKind kind) {
    auto garage = [kind](engine::World& w) {
        if (kind == GarageKind::LobbyPanels) {
            content::BuildLobbyPanels(w, nullptr);
        } else {
            online::OnlineMenuOptions o;
            o.mapSceneNames = content::OnlineMapScenes();
            online::BuildOnlineMenu(w, nullptr, o);
        }
    };
    return {
        {"Garage", garage},
        {"City", content::BuildCity},
        {"Perevalll_TP", content::BuildPassFree},
        {"Hotel", content::BuildHotel},
        {"Mountains", content::BuildMountains},
        {"Square", [](engine::World& w) { w.CreateObject("Square"); }},
        {"Winter", content::BuildWinterMap},
        {"Menu", [](engine::World& w) { w.CreateObject("Menu"); }},
        {"Level", [](engine::World& w) { w.CreateObject("Level"); }},
        // A scene that brings its own copy of the manager.
        {"WithManager",
         [](engine::World& w) { w.CreateObject("CM")->AddComponent<ConnectionManager>(); }},
    };
}

class OnlineTest : public ::testing::Test {
public:
    GarageKind kind = GarageKind::OnlineMenu;
    std::unique_ptr<net::LocalSession> session = std::make_unique<net::LocalSession>();

    engine::WorldOptions Options(unsigned seed) {
        engine::WorldOptions o;
        o.buildList = OnlineBuildList(kind);
        o.seed = seed;
        return o;
    }

    // A player's World against the session's server, its garage built (not yet stepped).
    engine::World& AddPlayer(const std::string& userId, unsigned seed = 7) {
        engine::World& w = session->AddWorld(Options(seed));
        if (!userId.empty()) w.prefs().SetString("UserGuid", userId);
        w.LoadSceneNow(0);
        return w;
    }
    // A player whose garage has started and whose client is ready (online or offline).
    engine::World& Boot(const std::string& userId, unsigned seed = 7) {
        engine::World& w = AddPlayer(userId, seed);
        EXPECT_TRUE(StepUntil([&] { return Ready(w); })) << userId << " never got ready";
        return w;
    }

    static net::Client& Client(engine::World& w) { return net::Network::Of(w).client(); }
    static ConnectionManager* Manager(engine::World& w) { return ConnectionManager::Instance(w); }
    static MenuManager* Menu(engine::World& w) { return MenuManager::Instance(w); }
    static bool Ready(engine::World& w) {
        ConnectionManager* cm = Manager(w);
        return cm && cm->connectedFlag() && Client(w).IsConnectedAndReady() && w.frameCount() > 1;
    }
    static bool LoadingShown(engine::World& w) {
        MenuManager* m = Menu(w);
        return m && m->_loadingScreen && m->_loadingScreen->activeSelf();
    }
    static const std::string& Scene(engine::World& w) { return w.activeScene().name; }

    bool StepUntil(const std::function<bool()>& pred, float seconds = 10.0f) {
        return session->StepUntil(pred, seconds);
    }
    void StepSeconds(float s) { session->StepSeconds(s); }

    // Opens the garage's online menu and waits for the lobby.
    bool EnterLobby(engine::World& w) {
        Menu(w)->OpenOnline();
        return StepUntil([&] { return Client(w).InLobby() && !LoadingShown(w); });
    }
    // From the lobby, creates a room through the menu and waits until the master is in its map.
    bool HostRoom(engine::World& w, const std::string& name, int map,
                  const std::string& password = "") {
        if (!EnterLobby(w)) return false;
        Menu(w)->CreateOnline(name, map, password);
        std::string scene = content::OnlineMapScenes().at(static_cast<size_t>(map));
        return StepUntil([&] { return Client(w).InRoom() && Scene(w) == scene; });
    }

    // Steps with real pauses, for Worlds whose polls run on worker threads.
    bool StepUntilRealtime(const std::function<bool()>& pred, double seconds = 10.0) {
        auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            if (pred()) return true;
            session->Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return pred();
    }
};

// Counts the World's JoinRefused events while it lives.
class RefusalCounter {
public:
    explicit RefusalCounter(engine::World& w) : w_(w) {
        id_ = ConnectionManager::JoinRefused(w).AddListener([this] { ++count; });
    }
    ~RefusalCounter() { ConnectionManager::JoinRefused(w_).RemoveListener(id_); }
    RefusalCounter(const RefusalCounter&) = delete;
    RefusalCounter& operator=(const RefusalCounter&) = delete;
    int count = 0;

private:
    engine::World& w_;
    int id_ = 0;
};

}  // namespace game::testing
