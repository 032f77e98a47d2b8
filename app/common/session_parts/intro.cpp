#include "app/common/session_parts/parts.h"

namespace app::session_parts {

// The first start: the loader opens the garage, whose start screen asks for the language; a
// rewarded video pays coins.
std::string Start() {
    return R"(
say == tunedrive: a headless session ==

# First run: the loader opens the garage, where a new player owns the first car. The start
# screen asks once for the language; the player picks English and taps past the start overlay,
# which fades away.
wait-scene Garage
wait 0.6
wait-for Canvas/StartScreen/Language
tap Canvas/StartScreen/Language/English
tap Canvas/StartScreen/Overlay/Next
wait 2.2

# Free coins: a rewarded video, watched to its end, pays 5,000 $ and leaves one video fewer.
say -- rewarded video --
show Canvas/Wallet
tap Canvas/MainMenu/Rewards
wait 0.1
tap Canvas/StartScreen/Rewards/Watch
ad-watched
wait 0.1
show Canvas/Wallet
show Canvas/StartScreen/Rewards/Left
tap Canvas/StartScreen/Rewards/Back
wait 0.1
)";
}

}  // namespace app::session_parts
