/*
 * Returns a fixed script that works the customise menu, entered from the main menu and left by its
 * Back button.
 */
#include "app/common/session_parts/parts.h"

namespace app::session_parts {

// The garage's older colour buttons and the snap lists.
std::string GarageColours() {
    // The waits of 1.2 and 1 second let the list finish gliding and settling before the next step.
    // Save comes before Close, and show-car after both, so it prints the car as the saved panel
    // left it.
    return R"(
# ---- colour buttons ------------------------------------------------------------------------
# In the customise menu the player taps the fourth colour button of the trim list; the list
# glides to it. Then the player drags the list to a place between two buttons and lets go: it
# settles on the nearer one. The colour-set panel opens, takes a swatch for the car's stripe,
# saves and closes. The car's paint stays what it was.
say -- colour buttons --
tap Canvas/MainMenu/Customize
wait 0.2
tap Canvas/CustomizeMenu/ColourList/Content/Colour3
wait 1.2
scroll Canvas/CustomizeMenu/ColourList/Scrollbar 0.8
wait 1
tap Canvas/CustomizeMenu/ColourSets/Open
tap Canvas/CustomizeMenu/ColourSets/Picker/Blue
tap Canvas/CustomizeMenu/ColourSets/Buttons/Save
tap Canvas/CustomizeMenu/ColourSets/Buttons/Close
show-car
tap Canvas/CustomizeMenu/Back
)";
}

}  // namespace app::session_parts
