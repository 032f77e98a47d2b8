#pragma once
// The room chat of a driving scene: one Chat per scene, with a network view placed in the
// scene, sends each line to every player of the room by "SendRPC" (the sender included, not
// kept for later joiners) and posts the local notices when players join or leave. ChatUI, the
// panel, shows the log.
//
// What arrives is another client's say. The server stamps every call with its real sender, so
// a received line is shown under the name that sender has in the room, never under a name
// written into the line: its text is taken out of it (markup removed, one line, bounded) and a
// new line is built. Join and leave notices come only from the service's own events. A sender
// whose lines come quicker than the 2-second rule lets a player send is not shown.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "game/online/language.h"
#include "net/callbacks.h"
#include "net/types.h"

namespace game {

class ChatUI;

class Chat final : public engine::Component, public net::IInRoomCallbacks {
    ENGINE_COMPONENT(Chat)
public:
    Chat() = default;
    Chat(const Chat& o) : engine::Component(o) {}

    // The chat of the World's current scene (none when it has no chat).
    static Chat* Instance(engine::World& world);
    // Rus when the stored "language" is 0, Eng otherwise.
    static Language CurrentLanguage(engine::World& world);
    static std::string_view JoinedText(Language language);  // "joined the room"
    static std::string_view LeftText(Language language);    // "left the room"

    // Seconds a sender's lines must lie apart (as the server stamped them) to be shown. A
    // little under the 2 s that the panel keeps between a player's lines, since the way to
    // the server does not take the same time for every line.
    static constexpr double kReceiveGap = 1.75;

    // ---- fields
    engine::Ref<ChatUI> chatUI;            // set by the panel when it starts
    std::vector<std::string> leftPlayers;  // names whose leave notice stands

    // Sends a line to every player of the room (nothing for an empty one).
    void Send(const std::string& line);
    // The remote call: a line from `info.sender`, shown under that player's name.
    void SendRPC(const std::string& line, const net::MessageInfo& info);
    // Shows a line in the log.
    void Receive(const std::string& line);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // net::IInRoomCallbacks
    void OnPlayerEnteredRoom(const net::Player& player) override;
    void OnPlayerLeftRoom(const net::Player& player) override;

private:
    struct SenderState {
        double lastShown = 0;
        bool warned = false;  // a dropped line was logged since the last one shown
    };
    std::map<int, SenderState> senders_;
    bool registered_ = false;
};

}  // namespace game
