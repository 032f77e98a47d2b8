#pragma once
// The lobby's list of open rooms. The service sends the whole list on entering the lobby and
// then only the rooms that changed; the list keeps a cache of what it was told and rebuilds its
// entries from it on every update. A locked room asks for its password, which goes with the
// join to the server's check; a refusal shows the wrong-password notice.
#include <map>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/gameobject.h"
#include "engine/core/object.h"
#include "engine/ui/input_field.h"
#include "game/online/room_ui.h"
#include "net/callbacks.h"
#include "net/types.h"

namespace game {

class RoomList final : public engine::Component, public net::ILobbyCallbacks {
    ENGINE_COMPONENT(RoomList)
public:
    RoomList() = default;
    // A copy takes the editor values; its cache and entries start empty.
    RoomList(const RoomList& o)
        : engine::Component(o),
          _roomsContent(o._roomsContent),
          _roomTemplate(o._roomTemplate),
          _passwordWindow(o._passwordWindow),
          _passwordInput(o._passwordInput),
          wrongPassword(o.wrongPassword),
          loadingPanel(o.loadingPanel) {}

    // ---- editor values
    engine::Ref<engine::GameObject> _roomsContent;  // parent of the entries
    engine::Ref<RoomUI> _roomTemplate;              // copied for each entry
    engine::Ref<engine::GameObject> _passwordWindow;
    engine::Ref<engine::InputField> _passwordInput;
    engine::Ref<engine::GameObject> wrongPassword;
    engine::Ref<engine::GameObject> loadingPanel;

    // ---- run-time state
    std::string _currentSelectedRoom;
    std::map<std::string, net::RoomInfo> _cachedRoomList;
    std::map<std::string, engine::Ref<engine::GameObject>> _roomListEntries;

    // The entries on screen, in list order.
    std::vector<RoomUI*> Entries() const;

    void AskPassword(const std::string& roomName);
    void OnPasswordEnter();
    void OnPasswordCancel();

    void OnEnable() override;
    void OnDisable() override;

    void OnRoomListUpdate(const std::vector<net::RoomInfo>& rooms) override;

private:
    void ClearView();
    void BuildView();
    void OnJoinRefused();
    bool registered_ = false;
    int refusedListener_ = 0;
};

}  // namespace game
