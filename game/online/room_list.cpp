/*
 * Keeps the rooms reported by the service, draws an entry for each and runs the password prompt.
 * Updates are merged into _cachedRoomList first, and the entries are then rebuilt from that cache.
 * AskPassword stores the room name that OnPasswordEnter joins later, and a refused join returns
 * through OnJoinRefused. Both subscriptions last from OnEnable to OnDisable.
 */
#include "game/online/room_list.h"

#include "engine/core/world.h"
#include "game/online/connection_manager.h"
#include "net/bridge/network.h"

namespace game {

namespace {
void SetShown(const engine::Ref<engine::GameObject>& go, bool shown) {
    if (go) go->SetActive(shown);
}
}  // namespace

void RoomList::OnEnable() {
    // The flag pairs each registration with one removal, so a repeated enable cannot add a second
    // callback target or lose the first listener's id.
    if (registered_) return;
    registered_ = true;
    net::Network::Of(world()).AddCallbackTarget(this);
    engine::Ref<RoomList> self(this);
    refusedListener_ = ConnectionManager::JoinRefused(world()).AddListener([self] {
        if (self) self->OnJoinRefused();
    });
}

void RoomList::OnDisable() {
    ClearView();
    // No updates arrive while the component is unregistered, so cached rooms could go stale. The
    // list starts empty on the next enable.
    _cachedRoomList.clear();
    if (!registered_) return;
    registered_ = false;
    net::Network::Of(world()).RemoveCallbackTarget(this);
    ConnectionManager::JoinRefused(world()).RemoveListener(refusedListener_);
    refusedListener_ = 0;
}

std::vector<RoomUI*> RoomList::Entries() const {
    std::vector<RoomUI*> out;
    for (const auto& [name, entry] : _roomListEntries)
        if (entry)
            if (auto* ui = entry->GetComponent<RoomUI>()) out.push_back(ui);
    return out;
}

void RoomList::ClearView() {
    for (auto& [name, entry] : _roomListEntries)
        if (entry) world().Destroy(entry.get());
    // The map is emptied along with the objects, so BuildView starts with no leftover references.
    _roomListEntries.clear();
}

void RoomList::OnRoomListUpdate(const std::vector<net::RoomInfo>& rooms) {
    ClearView();
    for (const net::RoomInfo& room : rooms) {
        // An update changes only the rooms it names. With A and B cached, an update holding A
        // closed and C open leaves B and C; erasing a name that was not cached does nothing.
        if (room.isOpen && room.isVisible && !room.removedFromList)
            _cachedRoomList[room.name] = room;
        else
            _cachedRoomList.erase(room.name);
    }
    BuildView();
}

void RoomList::BuildView() {
    if (!_roomTemplate) {
        if (!_cachedRoomList.empty())
            world().log().Warning("Room list: no entry template; the rooms are not shown");
        return;
    }
    engine::Transform* parent = _roomsContent ? _roomsContent->transform() : nullptr;
    // The map is sorted by room name, so entries are created in that order whatever order the
    // service sent.
    for (const auto& [name, room] : _cachedRoomList) {
        RoomUI* entry = world().Instantiate(_roomTemplate.get(), parent);
        if (!entry) continue;
        engine::GameObject* go = entry->gameObject();
        go->transform()->set_localScale(engine::Vector3::one());
        if (!go->activeSelf()) go->SetActive(true);
        entry->Check(room, this);
        _roomListEntries[name] = go;
    }
}

void RoomList::AskPassword(const std::string& roomName) {
    _currentSelectedRoom = roomName;
    SetShown(_passwordWindow, true);
}

void RoomList::OnPasswordEnter() {
    SetShown(wrongPassword, false);
    SetShown(loadingPanel, true);
    std::string typed = _passwordInput ? _passwordInput->text() : std::string();
    // The field does not keep what was typed once it has gone to the server's check.
    if (_passwordInput) _passwordInput->SetTextWithoutNotify("");
    if (ConnectionManager* cm = ConnectionManager::Instance(world())) {
        cm->JoinSelectedRoom(_currentSelectedRoom, typed);
    } else {
        world().log().Warning("Join room: there is no connection manager");
        SetShown(loadingPanel, false);
    }
}

void RoomList::OnPasswordCancel() {
    SetShown(wrongPassword, false);
    if (_passwordInput) _passwordInput->SetTextWithoutNotify("");
}

void RoomList::OnJoinRefused() {
    // Takes down the panel that was put up when the join began. _currentSelectedRoom is left
    // alone, so a retry uses the stored name.
    SetShown(loadingPanel, false);
    SetShown(_passwordWindow, true);
    SetShown(wrongPassword, true);
}

}  // namespace game
