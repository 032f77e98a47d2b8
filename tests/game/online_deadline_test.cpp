// A join or a room creation that the service never answers ends within the manager's time-out,
// like every other wait on the service: the overlay goes, the failure is logged, and the
// player is back in the lobby, free to try again.
#include "net/protocol.h"
#include "online_fixture.h"

namespace game {
namespace {

using engine::LogCapture;
using testing::OnlineTest;

// A working connection that loses every request of one kind on the way to the server.
class DeafLink : public net::ClientLink {
public:
    DeafLink(std::unique_ptr<net::ClientLink> inner, size_t deafKind)
        : inner_(std::move(inner)), deafKind_(deafKind) {}
    bool Connect(const std::string& a) override { return inner_->Connect(a); }
    void Send(net::Channel ch, std::span<const std::uint8_t> bytes) override {
        if (!bytes.empty() && bytes[0] == deafKind_) return;
        inner_->Send(ch, bytes);
    }
    void Disconnect() override { inner_->Disconnect(); }
    void Poll(std::vector<net::LinkEvent>& out) override { inner_->Poll(out); }

private:
    std::unique_ptr<net::ClientLink> inner_;
    size_t deafKind_;
};

template <class M>
constexpr size_t KindOf() {
    return net::proto::IndexOf<M, net::proto::ClientMessage>::value;
}

int Errors(const LogCapture& cap, const std::string& fragment) {
    int n = 0;
    for (const auto& l : cap.lines())
        if (l.level == engine::LogLevel::Error && l.text.find(fragment) != std::string::npos) ++n;
    return n;
}

class Deadline : public OnlineTest {
public:
    // A player whose requests of one kind never reach the server.
    engine::World& BootDeaf(const std::string& userId, size_t kind) {
        engine::World& w = session->AddWorld(Options(3));
        w.prefs().SetString("UserGuid", userId);
        Client(w).SetTransport(std::make_unique<DeafLink>(session->network().CreateLink(), kind));
        w.LoadSceneNow(0);
        EXPECT_TRUE(StepUntil([&] { return Ready(w); }));
        Manager(w)->serviceTimeout = 2.0f;
        return w;
    }
};

TEST_F(Deadline, AJoinThatIsNeverAnsweredFailsInTimeAndTheNextJoinWorks) {
    engine::World& host = Boot("host");
    ASSERT_TRUE(HostRoom(host, "Open", 0));
    engine::World& guest = BootDeaf("guest", KindOf<net::proto::JoinRoom>());
    LogCapture cap(guest.log());
    ASSERT_TRUE(EnterLobby(guest));
    Menu(guest)->ShowLoading(true);
    Manager(guest)->JoinSelectedRoom("Open", "");
    StepSeconds(1.0f);
    EXPECT_TRUE(LoadingShown(guest));
    ASSERT_TRUE(StepUntil([&] { return !LoadingShown(guest); }, 3.0f));
    EXPECT_EQ(Errors(cap, "Joining a room failed: the service did not answer in time"), 1);
    EXPECT_TRUE(Client(guest).InLobby());
    // The player can try again (this request is lost as well, and ends the same way).
    Manager(guest)->JoinSelectedRoom("Open", "");
    EXPECT_EQ(Client(guest).State(), net::ClientState::Joining);
    ASSERT_TRUE(StepUntil([&] { return Client(guest).InLobby(); }, 3.0f));
    EXPECT_EQ(Errors(cap, "Joining a room failed"), 2);
}

TEST_F(Deadline, ARoomCreationThatIsNeverAnsweredFailsInTime) {
    engine::World& w = BootDeaf("creator", KindOf<net::proto::CreateRoom>());
    LogCapture cap(w.log());
    ASSERT_TRUE(EnterLobby(w));
    Menu(w)->CreateOnline("Lost", 0, "pw");
    EXPECT_TRUE(LoadingShown(w));
    ASSERT_TRUE(StepUntil([&] { return !LoadingShown(w); }, 3.0f));
    EXPECT_EQ(Errors(cap, "Creating a room failed: the service did not answer in time"), 1);
    EXPECT_TRUE(Client(w).InLobby());
    EXPECT_FALSE(Client(w).InRoom());
    // A player whose requests arrive still hosts and is joined as before.
    engine::World& host = Boot("host", 9);
    ASSERT_TRUE(HostRoom(host, "Fine", 1, "pw"));
    engine::World& guest = Boot("guest", 11);
    ASSERT_TRUE(EnterLobby(guest));
    Manager(guest)->JoinSelectedRoom("Fine", "pw");
    EXPECT_TRUE(StepUntil([&] { return Scene(guest) == "Perevalll_TP"; }));
}

}  // namespace
}  // namespace game
