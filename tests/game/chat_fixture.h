#pragma once
// Players who meet in the city map of one room, each with a nickname and a language, and what
// their chat panels show.
#include <string>
#include <vector>

#include "engine/core/prefs.h"
#include "engine/ui/label.h"
#include "game/chat/chat.h"
#include "game/chat/chat_ui.h"
#include "net/bridge/network_view.h"
#include "online_fixture.h"

namespace game::testing {

class ChatTest : public OnlineTest {
public:
    // A booted player with this nickname and language (1 English, 0 Russian).
    engine::World& Player(const std::string& id, const std::string& nick, int language = 1) {
        engine::World& w = Boot(id);
        w.prefs().SetInt("language", language);
        Client(w).SetNickName(nick);
        return w;
    }
    // Hosts the city room "R" and waits for its chat panel.
    bool Host(engine::World& w) {
        return HostRoom(w, "R", 0) && StepUntil([&] { return Panel(w); });
    }
    // Joins room "R" from the garage and waits for the chat panel in the city.
    bool Join(engine::World& w) {
        if (!EnterLobby(w)) return false;
        Manager(w)->JoinSelectedRoom("R", "");
        return StepUntil([&] { return Scene(w) == "City" && Panel(w); });
    }

    // Leaves the map for the garage, as the pause menu's way out does.
    bool ToGarage(engine::World& w) {
        {
            engine::World::Scope scope(w);
            auto leave = online::LeaveToGarage(w);
        }
        return StepUntil([&] { return Scene(w) == "Garage" && Menu(w); });
    }

    static ChatUI* Panel(engine::World& w) {
        Chat* chat = Chat::Instance(w);
        return chat ? chat->chatUI.get() : nullptr;
    }
    // The player types a line and taps send.
    static void Say(engine::World& w, const std::string& text) {
        engine::World::Scope scope(w);
        Panel(w)->input->set_text(text);
        Panel(w)->Send();
    }
    // Sends a raw "SendRPC" through the chat's network view, as a modified client could.
    static void SendRaw(engine::World& w, net::Value arg) {
        engine::World::Scope scope(w);
        auto* view = Chat::Instance(w)->gameObject()->GetComponent<net::NetworkView>();
        view->RPC("SendRPC", net::RpcTarget::All, net::Args{std::move(arg)});
    }
    // What the log shows, line by line (the label's own text left out).
    static std::vector<std::string> Shown(engine::World& w) {
        std::vector<std::string> out;
        for (const std::string& l : Panel(w)->lines())
            out.push_back(engine::richtext::VisibleText(l));
        return out;
    }
    // Shown lines that start with "- " (chat lines, not notices).
    static std::vector<std::string> ChatLines(engine::World& w) {
        std::vector<std::string> out;
        for (const std::string& l : Shown(w))
            if (l.rfind("- ", 0) == 0) out.push_back(l);
        return out;
    }
    // Steps until `seconds` of unscaled time have passed on `w` since `since`.
    bool StepTo(engine::World& w, double since, double seconds) {
        return StepUntil([&] { return w.realtime() - since >= seconds - 1e-9; }, 10.0f);
    }
};

}  // namespace game::testing
