/*
 * Changes quality, anti-aliasing, volume and language on the settings screen, then leaves it by
 * Back.
 */
#include "app/common/session_parts/parts.h"

namespace app::session_parts {

// The settings screens.
std::string Settings() {
    // Settings are printed on entry, at the low quality and after the return to high. The script
    // ends on High, x4 and English but does not put the volume back, so it stays at 0.5 for the
    // parts that follow.
    return R"(
# ---- settings --------------------------------------------------------------------------------
# The settings screen: the graphics quality down to its lowest (no skid marks) and back up, the
# volume halved, and the language switched to Russian and back, the screen's texts with it.
say -- settings --
tap Canvas/MainMenu/Settings
wait 0.1
show-settings
tap Canvas/Settings/Graphics/Quality/Low
tap Canvas/Settings/Graphics/AntiAliasing/x2
show-settings
slide Canvas/Settings/Sound/Volume 0.5
tap Canvas/Settings/Sound/Language/Russian
wait 0.1
tap Canvas/Settings/Sound/Language/English
wait 0.1
show Canvas/Settings/EN/Title
tap Canvas/Settings/Graphics/Quality/High
tap Canvas/Settings/Graphics/AntiAliasing/x4
show-settings
tap Canvas/Settings/Back
wait 0.1
# ---- end of settings -------------------------------------------------------------------------
)";
}

}  // namespace app::session_parts
