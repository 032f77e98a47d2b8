/*
 * Takes the chosen car from the garage to the tuning scene, tries a rim, changes paint and front
 * wheel, and returns.
 */
#include "app/common/session_parts/parts.h"

namespace app::session_parts {

// The tuning scene.
std::string Tuning() {
    // Paint and wheel are stored differently: the paint needs the Save tap before the script moves
    // on to the fitment tile, while the wheel size has no save step. The wallet is printed right
    // after the refused purchase and again in the garage, to be compared with what the showroom
    // part left.
    return R"(
# ---- tuning scene ---------------------------------------------------------------------------
# The tuning screen with the chosen car: step to the next rim (shown on the car at once) and
# try to buy it: a rim costs 10,000 $, more than a new player's wallet holds, so the purchase is
# refused and the wallet stays as it is. Then paint the body red with the glossiest finish and
# save the paint, set a bigger front wheel (stored as the slider moves), and go back to the
# garage, whose car shows what was stored.
say -- tuning --
tap Canvas/MainMenu/Tuning
wait-scene Tuning
wait 0.2
show Canvas/Price
tap Canvas/SelectButtons/Next
wait 0.2
tap Canvas/Buy
wait 0.6
say a rim costs more than the wallet holds:
show Canvas/Price
show Canvas/Wallet
tap Canvas/Tiles/BodyPaint
tap Canvas/BodyPaint/Picker1/Red
slide Canvas/BodyPaint/PaintType 3
tap Canvas/SaveBar/Save
tap Canvas/Tiles/Fitment
wait 0.6
slide Canvas/Fitment/Size/Front 1.2
wait 0.6
show Canvas/Fitment/Size/FrontValue
tap Canvas/Garage
wait-scene Garage
wait 0.6
show Canvas/SelectButtons/CarName
show Canvas/Wallet
# ---- end of the tuning scene ----------------------------------------------------------------
)";
}

}  // namespace app::session_parts
