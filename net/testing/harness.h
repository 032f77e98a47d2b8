#pragma once
// Helpers for tests of networked code: a callback target that writes down what it is told, a
// view handler that keeps what it receives, and a bundle of in-process clients stepped together
// in simulated time.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "net/client.h"
#include "net/inprocess.h"

namespace net::testing {

// Writes each callback as one line, e.g. "JoinRoomFailed 32749", "PlayerLeft 2 inactive".
class Recorder : public ICallbacks, public IObjectHandler, public ISceneHandler {
public:
    std::vector<std::string> lines;
    std::vector<std::vector<RoomInfo>> roomLists;
    std::vector<InstantiateEvent> instantiated;
    std::vector<int> destroyed;
    std::vector<LevelRef> levels;
    std::function<void(const std::string&)> onLine;  // runs after each line is added

    bool Has(const std::string& line) const {
        for (const auto& l : lines)
            if (l == line) return true;
        return false;
    }
    int Count(const std::string& line) const {
        int n = 0;
        for (const auto& l : lines)
            if (l == line) ++n;
        return n;
    }
    void Clear() {
        lines.clear();
        roomLists.clear();
        instantiated.clear();
        destroyed.clear();
        levels.clear();
    }

    void OnConnected() override { Add("Connected"); }
    void OnConnectedToMaster() override { Add("ConnectedToMaster"); }
    void OnDisconnected(DisconnectCause cause) override {
        Add(std::string("Disconnected ") + DisconnectCauseName(cause));
    }
    void OnJoinedLobby() override { Add("JoinedLobby"); }
    void OnLeftLobby() override { Add("LeftLobby"); }
    void OnRoomListUpdate(const std::vector<RoomInfo>& rooms) override {
        roomLists.push_back(rooms);
        Add("RoomListUpdate " + std::to_string(rooms.size()));
    }
    void OnCreatedRoom() override { Add("CreatedRoom"); }
    void OnCreateRoomFailed(int code, const std::string&) override {
        Add("CreateRoomFailed " + std::to_string(code));
    }
    void OnJoinedRoom() override { Add("JoinedRoom"); }
    void OnJoinRoomFailed(int code, const std::string&) override {
        Add("JoinRoomFailed " + std::to_string(code));
    }
    void OnLeftRoom() override { Add("LeftRoom"); }
    void OnPlayerEnteredRoom(const Player& p) override {
        Add("PlayerEntered " + std::to_string(p.actorNumber));
    }
    void OnPlayerLeftRoom(const Player& p) override {
        Add("PlayerLeft " + std::to_string(p.actorNumber) + (p.isInactive ? " inactive" : ""));
    }
    void OnRoomPropertiesUpdate(const Properties& changed) override {
        std::string s = "RoomProps";
        for (const auto& [k, v] : changed)
            s += " " + k;
        Add(s);
    }
    void OnPlayerPropertiesUpdate(const Player& target, const Properties& changed) override {
        std::string s = "PlayerProps " + std::to_string(target.actorNumber);
        for (const auto& [k, v] : changed)
            s += " " + k;
        Add(s);
    }
    void OnMasterClientSwitched(const Player& p) override {
        Add("MasterSwitched " + std::to_string(p.actorNumber));
    }
    void OnInstantiate(const InstantiateEvent& e) override {
        instantiated.push_back(e);
        Add("Instantiate " + e.resourcePath + " " + std::to_string(e.viewIds.front()) + " by " +
            std::to_string(e.owner));
    }
    void OnDestroy(const std::vector<int>& viewIds) override {
        destroyed.insert(destroyed.end(), viewIds.begin(), viewIds.end());
        Add("Destroy " + std::to_string(viewIds.size()));
    }
    void OnLoadLevel(const LevelRef& level) override {
        levels.push_back(level);
        Add("LoadLevel " + (level.IsByName() ? level.name : std::to_string(level.index)));
    }

private:
    void Add(std::string line) {
        lines.push_back(std::move(line));
        if (onLine) onLine(lines.back());
    }
};

// Keeps the calls and stream records a view receives; writes `toWrite` when it owns the view.
class ViewProbe : public IViewHandler {
public:
    std::vector<RemoteCall> calls;
    std::vector<std::pair<Args, MessageInfo>> records;
    std::function<Args()> toWrite;

    void OnRemoteCall(const RemoteCall& call) override { calls.push_back(call); }
    void OnSerializeView(Stream& stream, const MessageInfo& info) override {
        if (stream.IsWriting()) {
            if (toWrite)
                for (auto& v : toWrite())
                    stream.SendNext(std::move(v));
            return;
        }
        Args items;
        while (const Value* v = stream.ReceiveNext())
            items.push_back(*v);
        records.emplace_back(std::move(items), info);
    }
    std::vector<std::string> Methods() const {
        std::vector<std::string> m;
        for (const auto& c : calls)
            m.push_back(c.method);
        return m;
    }
};

// One player: its own log, client and recorder.
struct TestPlayer {
    engine::Log log;
    Recorder events;
    std::unique_ptr<Client> client;

    TestPlayer(InProcessNetwork& net, const std::string& userId) {
        client = std::make_unique<Client>(log, net.CreateLink());
        client->SetAuthUserId(userId);
        client->SetNickName(userId);
        client->SetSendRate(15);
        client->SetSerializationRate(15);
        client->AddCallbackTarget(&events);
        client->SetObjectHandler(&events);
        client->SetSceneHandler(&events);
    }
};

// A network, its server log and some players, stepped in frames of simulated time.
class NetSession {
public:
    explicit NetSession(InProcessNetwork::Options options = {})
        : net(serverLog, std::move(options)) {}

    TestPlayer& Add(const std::string& userId) {
        players.push_back(std::make_unique<TestPlayer>(net, userId));
        return *players.back();
    }
    // One frame: time moves on, then every client services (and so pumps the network).
    void Step(double dt = 1.0 / 60.0) {
        net.Advance(dt);
        net.Pump();
        for (auto& p : players)
            p->client->Service(net.Now());
    }
    void Run(double seconds, double dt = 1.0 / 60.0) {
        for (double t = 0; t < seconds; t += dt)
            Step(dt);
    }
    // Steps until `done` holds, at most `maxSeconds` of simulated time; true when it held.
    bool RunUntil(const std::function<bool()>& done, double maxSeconds = 5.0,
                  double dt = 1.0 / 60.0) {
        for (double t = 0; t < maxSeconds; t += dt) {
            if (done()) return true;
            Step(dt);
        }
        return done();
    }
    // Connects a player and waits until it is on the master server.
    bool Connect(TestPlayer& p) {
        if (!p.client->ConnectUsingSettings()) return false;
        return RunUntil([&] { return p.client->State() == ClientState::ConnectedToMaster; });
    }

    engine::Log serverLog;
    InProcessNetwork net;
    std::vector<std::unique_ptr<TestPlayer>> players;
};

// The room options the game uses for its online rooms.
inline RoomOptions GameRoomOptions(int mapIndex = 0) {
    RoomOptions o;
    o.maxPlayers = 8;
    o.playerTtl = 3000;
    o.emptyRoomTtl = 0;
    o.cleanupCacheOnLeave = true;
    o.publishUserId = true;
    o.customRoomProperties["MapIndex"] = Value(static_cast<std::int32_t>(mapIndex));
    o.customRoomPropertiesForLobby = {"MapIndex"};
    return o;
}

}  // namespace net::testing
