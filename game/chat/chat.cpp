/*
 * Carries chat lines between the players of a room and posts join and leave notices. Send
 * broadcasts a finished line as a remote call; the handler registered in Awake checks the argument
 * and passes it to SendRPC, which looks up the sender, applies a time limit per sender, rebuilds
 * the line and hands it to Receive. The room callbacks end in Receive too, which forwards to the
 * panel.
 */
#include "game/chat/chat.h"

#include <algorithm>

#include "engine/core/gameobject.h"
#include "engine/core/log.h"
#include "game/chat/chat_lines.h"
#include "game/chat/chat_ui.h"
#include "game/online/nickname.h"
#include "net/bridge/network.h"
#include "net/bridge/network_view.h"

namespace game {

namespace {
struct ChatStatics {
    engine::Ref<Chat> instance;
};
}  // namespace

Chat* Chat::Instance(engine::World& world) {
    return world.Get<ChatStatics>().instance.get();
}

Language Chat::CurrentLanguage(engine::World& world) {
    return game::CurrentLanguage(world);
}

std::string_view Chat::JoinedText(Language language) {
    return language == Language::Rus ? "присоединился к комнате" : "joined the room";
}

std::string_view Chat::LeftText(Language language) {
    return language == Language::Rus ? "вышел из комнаты" : "left the room";
}

void Chat::Awake() {
    world().Get<ChatStatics>().instance = this;
    if (auto* view = gameObject()->GetComponent<net::NetworkView>()) {
        view->AddRpcHandler(
            chat::kSendRpc, this, [this](const net::Args& args, const net::MessageInfo& info) {
                // The count is tested before args[0] is read; a wrong count gives null and ends in
                // the same warning.
                const std::string* line = args.size() == 1 ? args[0].As<std::string>() : nullptr;
                if (!line) {
                    world().log().Warning("SendRPC from player " + std::to_string(info.sender) +
                                          " dropped: the argument is not one string");
                    return;
                }
                SendRPC(*line, info);
            });
    } else {
        world().log().Warning("The chat has no network view: lines cannot be sent");
    }
}

void Chat::OnEnable() {
    // The flag pairs one add with one remove, so a repeated enable does not register the chat
    // twice.
    if (registered_) return;
    net::Network::Of(world()).AddCallbackTarget(this);
    registered_ = true;
}

void Chat::OnDisable() {
    if (!registered_) return;
    net::Network::Of(world()).RemoveCallbackTarget(this);
    registered_ = false;
}

void Chat::OnDestroy() {
    auto& statics = world().Get<ChatStatics>();
    // Another chat may have taken the slot in its own Awake by now, and clearing it then would
    // lose that one.
    if (statics.instance.get() == this) statics.instance.reset();
}

void Chat::Send(const std::string& line) {
    if (line.empty()) return;
    auto* view = gameObject()->GetComponent<net::NetworkView>();
    if (!view) return;
    view->RPC(chat::kSendRpc, net::RpcTarget::All, line);
}

void Chat::SendRPC(const std::string& line, const net::MessageInfo& info) {
    const std::string who = "SendRPC from player " + std::to_string(info.sender);
    const net::Room* room = net::Network::Of(world()).CurrentRoom();
    const net::Player* sender = room ? room->GetPlayer(info.sender) : nullptr;
    // Comes before try_emplace, so a number without a player in the room gets no entry in
    // senders_.
    if (!sender) {
        world().log().Warning(who + " dropped: no such player in the room");
        return;
    }
    auto [it, first] = senders_.try_emplace(info.sender);
    SenderState& state = it->second;
    // A sender's first line skips the comparison. For lines stamped 10.0, 11.0 and 11.8, the
    // second is dropped (1.0 < 1.75) and the third is shown (1.8), because a dropped line does not
    // move lastShown.
    if (!first && info.timestamp - state.lastShown < kReceiveGap) {
        if (!state.warned)
            world().log().Warning(who + " dropped: lines come quicker than one in 2 seconds");
        state.warned = true;
        return;
    }
    state.lastShown = info.timestamp;
    state.warned = false;
    Receive(chat::ChatLine(ShownNickname(sender->nickName), chat::TextOfLine(line)));
}

void Chat::Receive(const std::string& line) {
    // Nothing is queued: a line that comes before the panel has set chatUI is lost.
    if (ChatUI* ui = chatUI.get()) ui->Append(line);
}

void Chat::OnPlayerEnteredRoom(const net::Player& player) {
    std::string name = ShownNickname(player.nickName);
    if (auto it = std::find(leftPlayers.begin(), leftPlayers.end(), name); it != leftPlayers.end())
        leftPlayers.erase(it);
    Receive(chat::JoinNotice(name, JoinedText(CurrentLanguage(world()))));
}

void Chat::OnPlayerLeftRoom(const net::Player& player) {
    std::string name = ShownNickname(player.nickName);
    // The name stays listed until it enters again, so a repeated leave posts no second notice.
    // Players with the same shown name share one entry.
    if (std::find(leftPlayers.begin(), leftPlayers.end(), name) != leftPlayers.end()) return;
    leftPlayers.push_back(name);
    Receive(chat::LeaveNotice(name, LeftText(CurrentLanguage(world()))));
}

}  // namespace game
