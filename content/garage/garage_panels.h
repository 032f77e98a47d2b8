#pragma once
// The garage panels of the game's later parts, each built by a function in a file of its own,
// into the places that GarageUi names.
#include "content/garage/garage_layout.h"
#include "engine/core/world.h"

namespace content {

// content/garage/pass_panel.cpp: the mountain-pass launcher (ui.passLauncher) and its button.
void BuildPassLauncherPanel(engine::World& w, GarageUi& ui);
// content/garage/colour_buttons.cpp: the older colour buttons and the snap lists.
void BuildGarageColourButtons(engine::World& w, GarageUi& ui);
// content/garage/nickname_panel.cpp: the nickname field.
void BuildNicknamePanel(engine::World& w, GarageUi& ui);
// content/garage/settings_panels.cpp: the settings screens (ui.settings) and their button.
void BuildSettingsPanels(engine::World& w, GarageUi& ui);
// content/garage/start_screen.cpp: the start screen, the first-run language choice, the reward
// button and the loading overlay's fade.
void BuildStartScreen(engine::World& w, GarageUi& ui);

}  // namespace content
