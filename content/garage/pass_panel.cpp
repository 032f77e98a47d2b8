#include "content/garage/garage_panels.h"
#include "content/garage/ui.h"
#include "engine/ui/slider.h"
#include "game/pass/pass_launcher.h"

namespace content {

namespace {
using engine::GameObject;
}

// The garage's mountain-pass launcher: the main menu's "Pass" button opens the panel, which
// chooses the summer run (the pass or the long pass), sets the summer and winter traffic,
// starts a run and shows the pass rank. The launcher and the rank display sit on an object of
// their own, so that they start with the garage menu while the panel is still closed.
void BuildPassLauncherPanel(engine::World& w, GarageUi& ui) {
    GameObject* panel = ui.passLauncher;
    GameObject* host = w.CreateObject("PassRank");
    auto* launcher = host->AddComponent<game::ChangeTrafficRank>();
    auto* rank = host->AddComponent<game::ScriptForLvl>();

    ui::AddButton(w, ui.mainMenu, "Pass", "Mountain pass")
        ->onClick.AddPersistent(launcher, &game::ChangeTrafficRank::OpenRankMenu);
    launcher->Panell = panel;
    launcher->PanellScrit = ui.mainMenu;

    // The two summer runs, each with the marker of the chosen one.
    const char* modes[] = {"Pass", "Long pass"};
    for (int i = 0; i < 2; ++i) {
        engine::Button* b = ui::AddButton(w, panel, "Mode" + std::to_string(i), modes[i]);
        b->onClick.AddPersistentBound(launcher, &game::ChangeTrafficRank::ChooseRankMode, i);
        launcher->ZELSRANKS.emplace_back(ui::AddPanel(w, b->gameObject(), "Marker", false));
    }

    // Traffic: the summer slider counts lanes' worth (halved at the start), the winter one cars.
    auto* summer = ui::AddPanel(w, panel, "SummerTraffic")
                       ->AddComponent<engine::Slider>(0.0f, 40.0f, 20.0f, true);
    summer->onValueChanged.AddPersistentBound(launcher,
                                              &game::ChangeTrafficRank::ChangeTrafficCount);
    launcher->SliderForTraffic = summer;
    launcher->trafficCount = ui::AddLabel(w, panel, "SummerCount", "20");
    auto* winter = ui::AddPanel(w, panel, "WinterTraffic")
                       ->AddComponent<engine::Slider>(0.0f, 20.0f, 10.0f, true);
    winter->onValueChanged.AddPersistentBound(launcher,
                                              &game::ChangeTrafficRank::ChangeTrafficCountWinter);
    launcher->SliderForTrafficWinter = winter;
    launcher->trafficCountWinter = ui::AddLabel(w, panel, "WinterCount", "10");

    ui::AddButton(w, panel, "Play", "Summer run")
        ->onClick.AddPersistent(launcher, &game::ChangeTrafficRank::GoPlayRanked);
    ui::AddButton(w, panel, "PlayWinter", "Winter run")
        ->onClick.AddPersistent(launcher, &game::ChangeTrafficRank::GoPlayRankedWinter);

    // The rank and its badges.
    rank->CurLVL = ui::AddLabel(w, panel, "Rank", "0");
    rank->redLvl = ui::AddPanel(w, panel, "RedBadge", false);
    rank->yellowLvl = ui::AddPanel(w, panel, "YellowBadge", false);

    engine::Button* back = ui::AddButton(w, panel, "Back", "Back");
    if (ui.utility) {
        back->onClick.AddPersistentBound(ui.utility, &game::MainUtility::SetFalse, panel);
        back->onClick.AddPersistentBound(ui.utility, &game::MainUtility::SetTrue, ui.mainMenu);
    }
}

}  // namespace content
