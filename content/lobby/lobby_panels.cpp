/*
 * Builds the online menu first, then hangs the lobby under that menu's canvas: regions, room list,
 * password prompt and room-creation form. The small helpers create the objects, and
 * BuildLobbyPanels connects them by storing pointers in the game components and binding button
 * clicks to their methods. What happens on a click is therefore decided in those components, not
 * here. The returned LobbyPanels holds pointers to the same objects, for callers that need to
 * reach them directly.
 */
#include "content/lobby/lobby_panels.h"

#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "game/online/menu_manager.h"
#include "game/online/panel_switch.h"

namespace content {

namespace {

// Room names and passwords are limited to what the service carries comfortably.
constexpr int kRoomNameLimit = 32;
// Shared by the creation form and the password prompt, so a password that can be typed when a room
// is created also fits when joining it.
constexpr int kPasswordLimit = 16;

// The base of the helpers below: each of them calls it and then adds components, so every object
// they make has a RectTransform of a fixed size.
engine::GameObject* Panel(engine::World& w, const std::string& name, engine::Transform* parent,
                          engine::Vector2 size) {
    engine::GameObject* go = w.CreateObject(name, parent);
    go->AddComponent<engine::RectTransform>(size);
    return go;
}

engine::Label* Caption(engine::World& w, const std::string& name, const std::string& text,
                       engine::Transform* parent) {
    engine::GameObject* go = Panel(w, name, parent, {240.0f, 40.0f});
    return go->AddComponent<engine::Label>(text);
}

// The Image is added before the button's image field is filled, because GetComponent has to find
// it on the same object. An empty caption leaves the button without a "Text" child.
engine::Button* MakeButton(engine::World& w, const std::string& name, const std::string& caption,
                           engine::Transform* parent) {
    engine::GameObject* go = Panel(w, name, parent, {200.0f, 60.0f});
    go->AddComponent<engine::Image>();
    auto* button = go->AddComponent<engine::Button>();
    button->image = go->GetComponent<engine::Image>();
    if (!caption.empty()) Caption(w, "Text", caption, go->transform());
    return button;
}

// The limit counts characters, and the content type separates plain text fields from password
// fields.
engine::InputField* MakeField(engine::World& w, const std::string& name, int limit,
                              engine::InputContentType type, engine::Transform* parent) {
    engine::GameObject* go = Panel(w, name, parent, {320.0f, 60.0f});
    auto* field = go->AddComponent<engine::InputField>();
    field->set_characterLimit(limit);
    field->contentType = type;
    return field;
}

// The template of a room entry: title, player count, lock icon, and the entry's button.
game::RoomUI* MakeRoomTemplate(engine::World& w) {
    engine::GameObject* entry = w.CreateAsset("Room");
    entry->AddComponent<engine::RectTransform>(engine::Vector2{900.0f, 80.0f});
    entry->AddComponent<engine::Image>();
    auto* button = entry->AddComponent<engine::Button>();
    auto* ui = entry->AddComponent<game::RoomUI>();
    // The click goes to the RoomUI on the same entry, so an entry needs no outside object to
    // handle joining.
    button->onClick.AddPersistent(ui, &game::RoomUI::JoinRoom);

    auto makeChild = [&](const std::string& name) {
        // A child of an asset is an asset too.
        engine::GameObject* go = w.CreateObject(name, entry->transform());
        go->AddComponent<engine::RectTransform>(engine::Vector2{400.0f, 60.0f});
        return go;
    };
    ui->roomName = makeChild("Title")->AddComponent<engine::Label>();
    ui->maxPlayers = makeChild("Players")->AddComponent<engine::Label>();
    engine::GameObject* lock = makeChild("Lock");
    lock->AddComponent<engine::Image>()->sprite = engine::Sprite::Create("lock");
    // The lock starts hidden, and RoomUI receives the whole object rather than its Image, so the
    // icon can be switched by activating or deactivating it.
    lock->SetActive(false);
    ui->lockImage = lock;
    return ui;
}

}  // namespace

// The position in this list is the map index. It has to keep the order of the tile captions in
// BuildLobbyPanels: index 1 is "Perevalll_TP" here and the tile "Pass" there.
std::vector<std::string> OnlineMapScenes() {
    return {"City", "Perevalll_TP", "Hotel", "Mountains", "Square", "Winter"};
}

// Each code serves as the button's name suffix, its caption and its entry in regionsNames, so a
// changed code also changes the object path, such as "Regions/Region_eu".
std::vector<std::string> LobbyRegions() {
    return {"eu", "us", "asia", "ru"};
}

LobbyPanels BuildLobbyPanels(engine::World& w, engine::Transform* canvas) {
    LobbyPanels out;
    game::online::OnlineMenuOptions options;
    options.mapSceneNames = OnlineMapScenes();
    out.menu = game::online::BuildOnlineMenu(w, canvas, options);
    // The lobby is parented to the canvas that the menu reports, so the menu has to be built
    // before anything below.
    engine::Transform* root = out.menu.canvas->transform();

    // The lobby is the room list's object: the menu shows it when the lobby is opened.
    out.lobby = Panel(w, "Lobby", root, {1920.0f, 1080.0f});
    out.roomList = out.lobby->AddComponent<game::RoomList>();
    // The menu and the room list are linked both ways: the menu gets the list to open, and the
    // list borrows the menu's loading screen.
    out.menu.menu->_infinityRoomList = out.roomList;
    out.roomList->loadingPanel = out.menu.loadingScreen;

    // Closing the lobby goes back to the menu (offline mode) and hides the panel.
    auto* lobbySwitch = out.lobby->AddComponent<game::PanelSwitch>();
    lobbySwitch->target = out.lobby;
    out.menu.backToMenuButton->onClick.AddPersistent(lobbySwitch, &game::PanelSwitch::Hide);

    // Regions.
    engine::GameObject* regions = Panel(w, "Regions", out.lobby->transform(), {900.0f, 80.0f});
    out.regions = regions->AddComponent<game::RegionSelector>();
    out.regions->loadingScreen = out.menu.loadingScreen;
    out.regions->texts.push_back(Caption(w, "Current", "", regions->transform()));
    // The selector's regions, selections and regionsNames are parallel lists. Each pass pushes
    // once to all three, so index 2 is the "asia" button, its highlight and its code; skipping one
    // push would shift every later region.
    for (const std::string& code : LobbyRegions()) {
        engine::Button* b = MakeButton(w, "Region_" + code, code, regions->transform());
        engine::GameObject* selected = Panel(w, "Selected", b->transform(), {200.0f, 60.0f});
        selected->AddComponent<engine::Image>()->sprite = engine::Sprite::Create("highlight");
        selected->SetActive(false);
        out.regions->regions.push_back(b);
        out.regions->selections.push_back(selected);
        out.regions->regionsNames.push_back(code);
        out.regionButtons.push_back(b);
    }

    // Rooms.
    engine::GameObject* rooms = Panel(w, "Rooms", out.lobby->transform(), {900.0f, 700.0f});
    out.roomList->_roomsContent = rooms;
    out.roomTemplate = MakeRoomTemplate(w);
    out.roomList->_roomTemplate = out.roomTemplate;

    // Password prompt.
    out.passwordWindow = Panel(w, "PasswordWindow", out.lobby->transform(), {600.0f, 400.0f});
    Caption(w, "Title", "Password", out.passwordWindow->transform());
    out.passwordInput =
        MakeField(w, "PasswordInput", kPasswordLimit, engine::InputContentType::Password,
                  out.passwordWindow->transform());
    out.wrongPassword = Panel(w, "WrongPassword", out.passwordWindow->transform(), {400.0f, 40.0f});
    out.wrongPassword->AddComponent<engine::Label>("Wrong password");
    out.wrongPassword->SetActive(false);
    out.passwordEnter = MakeButton(w, "EnterButton", "OK", out.passwordWindow->transform());
    // Only the list's handler is bound to Enter; unlike Cancel, this button gets no PanelSwitch
    // that hides the window.
    out.passwordEnter->onClick.AddPersistent(out.roomList, &game::RoomList::OnPasswordEnter);
    out.passwordCancel = MakeButton(w, "CancelButton", "Cancel", out.passwordWindow->transform());
    out.passwordCancel->onClick.AddPersistent(out.roomList, &game::RoomList::OnPasswordCancel);
    auto* promptSwitch = out.passwordWindow->AddComponent<game::PanelSwitch>();
    promptSwitch->target = out.passwordWindow;
    // Cancel has two handlers: the one bound above tells the room list, and this one hides the
    // window.
    out.passwordCancel->onClick.AddPersistent(promptSwitch, &game::PanelSwitch::Hide);
    // The window is hidden as a whole, while WrongPassword has its own inactive flag. Showing the
    // window therefore does not bring up the error message with it.
    out.passwordWindow->SetActive(false);
    out.roomList->_passwordWindow = out.passwordWindow;
    out.roomList->_passwordInput = out.passwordInput;
    out.roomList->wrongPassword = out.wrongPassword;

    // Room creation.
    engine::GameObject* create = Panel(w, "CreateRoom", out.lobby->transform(), {600.0f, 700.0f});
    out.roomCreator = create->AddComponent<game::RoomCreator>();
    out.roomNameInput = MakeField(w, "RoomName", kRoomNameLimit, engine::InputContentType::Standard,
                                  create->transform());
    out.roomPasswordInput = MakeField(w, "Password", kPasswordLimit,
                                      engine::InputContentType::Password, create->transform());
    engine::GameObject* maps = Panel(w, "Maps", create->transform(), {600.0f, 300.0f});
    out.mapSelector = maps->AddComponent<game::MapSelector>();
    // Captions only; the scene names come from OnlineMapScenes. The number of captions decides how
    // many tiles exist, so both lists need the same length and order.
    std::vector<std::string> mapNames = {"City", "Pass", "Hotel", "Mountains", "Square", "Winter"};
    for (size_t i = 0; i < mapNames.size(); ++i) {
        engine::Button* tile =
            MakeButton(w, "Map" + std::to_string(i), mapNames[i], maps->transform());
        auto* element = tile->gameObject()->AddComponent<game::MapElementSelection>();
        engine::GameObject* outline = Panel(w, "Outline", tile->transform(), {200.0f, 60.0f});
        outline->AddComponent<engine::Image>()->sprite = engine::Sprite::Create("outline");
        // Tile 0, "City", starts outlined and the others do not.
        outline->SetActive(i == 0);
        element->outline = outline;
        // The bound argument is the tile's own index, which is also its position in maps and
        // mapTiles. For "Hotel" i is 2: the tile is named "Map2", its click calls SelectMap(2),
        // and entry 2 of OnlineMapScenes is "Hotel".
        tile->onClick.AddPersistentBound(out.mapSelector, &game::MapSelector::SelectMap,
                                         static_cast<int>(i));
        out.mapSelector->maps.push_back(element);
        out.mapTiles.push_back(tile);
    }
    // The creator holds the fields and the selector themselves, not copies of their values, since
    // Create is bound below without arguments.
    out.roomCreator->roomName = out.roomNameInput;
    out.roomCreator->password = out.roomPasswordInput;
    out.roomCreator->mapSelector = out.mapSelector;
    out.createButton = MakeButton(w, "CreateButton", "Create", create->transform());
    out.createButton->onClick.AddPersistent(out.roomCreator, &game::RoomCreator::Create);

    // Hiding the lobby leaves the active flags of its children alone, so the password window is
    // still hidden when the lobby is shown.
    out.lobby->SetActive(false);
    return out;
}

}  // namespace content
