#include "content/build_list.h"
#include "content/garage/garage_layout.h"
#include "content/garage/garage_panels.h"
#include "content/lobby/lobby_panels.h"
#include "content/parking/level_select_panel.h"

namespace content {

// The hub: showroom with the current car, the wallet and the menus.
void BuildGarage(engine::World& w) {
    // The utility first: it writes the first-run defaults (the showroom would too).
    game::MainUtility* utility = AddMainUtility(w);
    GarageUi ui = BuildGarageCanvas(w, utility);
    BuildShowroom(w, ui);

    // ---- panels of the other parts of the game ------------------------------------------
    // Each takes `ui` and fills its place: the online menu and lobby (ui.onlineMenu), the
    // parking-level lists (ui.levelSelect), the pass launcher (ui.passLauncher), the settings
    // (ui.settings); their buttons go into ui.mainMenu.

    // The online menu's button and the lobby it opens (hidden until then).
    ui.onlineMenu->SetActive(true);
    BuildLobbyPanels(w, ui.onlineMenu->transform());
    BuildLevelSelectPanel(w, ui.levelSelect->transform());
    BuildPassLauncherPanel(w, ui);
    BuildGarageColourButtons(w, ui);
    BuildNicknamePanel(w, ui);
    BuildSettingsPanels(w, ui);
    BuildStartScreen(w, ui);
}

}  // namespace content
