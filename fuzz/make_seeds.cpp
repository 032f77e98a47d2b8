// Writes the fuzz targets' first inputs: what a short online session sends and receives (two
// players, a room with a password, a car with its tuning record, doors, chat and the car-state
// stream), the tuning records and preference file such a session stores, and player texts.
// Usage: fuzz_seeds DIR (one folder per target is made under DIR).
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "fuzz_input.h"
#include "game/cars/tuning_data.h"
#include "net/testing/harness.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// A client's link that keeps a copy of every message both ways.
class RecordingLink : public net::ClientLink {
public:
    // Wraps the real link. up and down are held by reference, so both vectors must outlive it.
    RecordingLink(std::unique_ptr<net::ClientLink> inner, std::vector<Bytes>& up,
                  std::vector<Bytes>& down)
        : inner_(std::move(inner)), up_(up), down_(down) {}
    bool Connect(const std::string& a) override { return inner_->Connect(a); }
    void Send(net::Channel ch, std::span<const std::uint8_t> b) override {
        // Copied because a span does not own its bytes, and the recording is read only after the
        // session has ended.
        up_.emplace_back(b.begin(), b.end());
        inner_->Send(ch, b);
    }
    void Disconnect() override { inner_->Disconnect(); }
    void Poll(std::vector<net::LinkEvent>& out) override {
        // out may already hold earlier events, so only those the inner link appends from this
        // index on are looked at; starting at 0 could record a message twice.
        size_t from = out.size();
        inner_->Poll(out);
        for (size_t i = from; i < out.size(); ++i)
            if (out[i].kind == net::LinkEvent::Kind::Data) down_.push_back(out[i].data);
    }

private:
    std::unique_ptr<net::ClientLink> inner_;
    std::vector<Bytes>& up_;
    std::vector<Bytes>& down_;
};

void Write(const fs::path& path, const Bytes& bytes) {
    // The target's folder need not exist yet. An existing seed is replaced, since ofstream
    // truncates by default.
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}
void Write(const fs::path& path, const std::string& text) {
    Write(path, Bytes(text.begin(), text.end()));
}

// A tuning record as a tuned car carries it.
game::TuningData Tuned() {
    // One record serves the tuning RPC, the tuned seed and the stored preferences, so all three
    // carry the same JSON.
    game::TuningData t;
    t.paintID = 3;
    t.kuzov = {0.8f, 0.1f, 0.1f, 1.0f};
    t.sF = 1.05f;
    t.wR = 0.9f;
    t.cF = -2.5f;
    t.tyre = 2;
    t.disk = 5;
    t.tunes = {5, 2, 0, 3, 1, 0, 4};
    return t;
}

net::Args CarState(int tick) {
    // The explicit uint8_t makes these items bytes; a bare literal would be an int. Only the first
    // vector follows tick: tick 7 gives (7, 0.5, 20).
    return {net::Value(std::uint8_t{200}),
            net::Value(std::uint8_t{0}),
            net::Value(std::uint8_t{128}),
            net::Value(std::uint8_t{0}),
            net::Value(std::uint8_t{0}),
            net::Value(std::uint8_t{3}),
            net::Value(std::uint8_t{1}),
            net::Value(engine::Vector3(1.0f * tick, 0.5f, 20.0f)),
            net::Value(engine::Quaternion::identity()),
            net::Value(engine::Vector3(12, 0, 0.5f)),
            net::Value(engine::Vector3(0, 0.2f, 0))};
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_seeds DIR\n");
        return 2;
    }
    fs::path out = argv[1];
    // Declared outside the session's block, because the links inside it refer to these vectors and
    // the seeds are written after it closes.
    std::vector<Bytes> up[2], down[2];

    {
        net::testing::NetSession s;
        std::vector<std::unique_ptr<net::Client>> clients;
        engine::Log logs[2];
        net::testing::Recorder rec[2];
        for (int i = 0; i < 2; ++i) {
            clients.push_back(std::make_unique<net::Client>(
                logs[i], std::make_unique<RecordingLink>(s.net.CreateLink(), up[i], down[i])));
            net::Client& c = *clients.back();
            c.SetAuthUserId(i == 0 ? "4f1c2a9e-host" : "8b2d7c11-guest");
            c.SetNickName(i == 0 ? "Driver" : "Гость");
            c.AddCallbackTarget(&rec[i]);
            c.SetObjectHandler(&rec[i]);
            c.SetSceneHandler(&rec[i]);
            c.SetSendRate(15);
            c.SetSerializationRate(15);
            c.SetAutomaticallySyncScene(true);
        }
        net::Client& host = *clients[0];
        net::Client& guest = *clients[1];
        // Runs the network and both clients together, a sixtieth of a second at a time. The
        // clients are serviced only in here, so each stage below is followed by a step long enough
        // for its replies; 0.5 seconds is about 30 frames.
        auto step = [&](double seconds) {
            for (double t = 0; t < seconds; t += 1.0 / 60) {
                s.net.Advance(1.0 / 60);
                s.net.Pump();
                for (auto& c : clients)
                    c->Service(s.net.Now());
            }
        };
        host.ConnectUsingSettings();
        guest.ConnectUsingSettings();
        step(0.3);
        host.JoinLobby();
        guest.JoinLobby();
        step(0.2);
        net::RoomOptions o = net::testing::GameRoomOptions(0);
        o.password = "1234";
        o.customRoomProperties["HasPassword"] = net::Value(true);
        o.customRoomPropertiesForLobby.push_back("HasPassword");
        host.CreateRoom("Evening drive", o);
        step(0.2);
        host.LoadLevel("City");
        auto car = host.Instantiate("Cars/Car3", {4, 0.5f, 20}, engine::Quaternion::identity());
        net::testing::ViewProbe writer, reader;
        int tick = 0;
        // Each write advances tick, so successive records move the car along x: 1, 2, 3 and so on.
        writer.toWrite = [&tick] { return CarState(++tick); };
        if (car) {
            int view = car->viewIds[0];
            host.RegisterView(view, &writer, net::ViewSynchronization::Unreliable);
            // Sent while the host is alone in the room; the buffered target is what lets the call
            // still reach the guest, who joins later.
            host.Rpc(view, "SetTuningRPC", net::RpcTarget::OthersBuffered,
                     {net::Value(game::ToJson(Tuned())), net::Value(3)});
            host.Rpc(view, "SetPartRPC", net::RpcTarget::AllBuffered,
                     {net::Value(0), net::Value(1)});
        }
        step(0.3);
        guest.JoinRoom("Evening drive", "1234");
        step(0.5);
        // Done only after the join has been stepped, because the view ids come from the
        // instantiate events the guest's recorder has collected.
        for (const auto& e : rec[1].instantiated)
            for (int id : e.viewIds)
                guest.RegisterView(id, &reader);
        if (car) {
            int view = car->viewIds[0];
            guest.Rpc(view, "SendRPC", net::RpcTarget::All,
                      {net::Value(std::string("<color=yellow>Гость</color>: hi!"))});
            host.Rpc(view, "TeleportCar_RPC", net::RpcTarget::All,
                     {net::Value(1.0f), net::Value(0.5f), net::Value(2.0f), net::Value(0.0f),
                      net::Value(0.0f), net::Value(0.0f), net::Value(1.0f)});
        }
        host.SetLocalPlayerProperties({{"Nick", net::Value(std::string("Driver"))}});
        step(0.5);
        guest.LeaveRoom(true);
        step(0.2);
        host.LeaveRoom(false);
        step(0.2);
    }

    Bytes both, hostDown, guestDown;
    for (int i = 0; i < 2; ++i) {
        Bytes mine;
        for (const auto& m : up[i]) {
            // The player's index becomes the connection byte. A 300-byte message from player 1 is
            // stored as 1, 44, 1 and then its bytes, since 300 is 1 * 256 + 44. The server target
            // maps byte 0 to connection 1 and byte 1 to connection 2, both on the reliable channel
            // as the top bit is clear.
            fuzz::Append(mine, m, i);
            fuzz::Append(both, m, i);
        }
        Write(out / "server_messages" / ("player-" + std::to_string(i)), mine);
        Bytes in;
        // The -1 leaves out the connection byte, because the client target splits its input
        // without one.
        for (const auto& m : down[i])
            fuzz::Append(in, m, -1);
        Write(out / "client_messages" / ("player-" + std::to_string(i)), in);
    }
    // Holds all of player 0's messages and then all of player 1's, not the order in which they
    // were sent.
    Write(out / "server_messages" / "both", both);

    Write(out / "tuning_record" / "default", game::ToJson(game::TuningData{}));
    Write(out / "tuning_record" / "tuned", game::ToJson(Tuned()));

    // Written without a length header: the car-state target reads its input as a single list of
    // items.
    net::Writer w;
    w(CarState(7));
    Write(out / "car_state" / "moving", w.Take());

    {
        engine::Log log;
        fs::path p = out / "prefs_file" / "session";
        fs::create_directories(p.parent_path());
        // A store left by an earlier run would be opened with its old keys, so it is removed
        // first.
        fs::remove(p);
        auto prefs = engine::PlayerPrefs::OpenFile(p.string(), log);
        prefs->SetString("UserGuid", "4f1c2a9e-0b6d-4c1e-9a2f-7d3b5e8c1a20");
        prefs->SetString("Nickname", "Гость");
        prefs->SetInt("Coins", 12500);
        prefs->SetInt("CarID", 3);
        prefs->SetString("Car3Tuning", game::ToJson(Tuned()));
        prefs->SetFloat("Volume", 0.75f);
        prefs->Save();
    }

    // Markup, a closing noparse tag and Cyrillic letters exercise the label wrapping and the UTF-8
    // cutting that the text target checks.
    for (const auto& [name, text] : std::vector<std::pair<std::string, std::string>>{
             {"nick", "Гость"},
             {"chat", "<color=yellow>Driver</color>: </noparse><b>hi</b>"},
             {"room", "Evening drive | Перевал"}})
        Write(out / "player_text" / name, text);
    std::printf("fuzz seeds written to %s\n", out.string().c_str());
    return 0;
}
