/*
 * Runs the showroom, where the player steps through cars, buys them and picks one to drive. ID,
 * remapedID and loadedCar describe the shown car, and Step changes them together before refreshing
 * the labels and the lock. A car id indexes vehiclesPaths, Values and vehicleNames, while
 * remapedID is a position in indexesRemap, so the two must not be mixed. Purchases and the current
 * choice are kept in the prefs, where ownership is looked up again each time it is needed.
 */
#include "game/garage/vehicle_select.h"

#include "engine/core/prefs.h"
#include "engine/core/world.h"
#include "engine/resources/resources.h"
#include "engine/vehicle/car_controller.h"
#include "engine/vehicle/vehicle_registry.h"
#include "game/cars/t_rings.h"
#include "game/garage/color_stores.h"
#include "game/garage/garage_keys.h"
#include "game/garage/main_utility.h"

namespace game {

namespace {
void SetActive(const engine::Ref<engine::GameObject>& go, bool active) {
    if (go) go->SetActive(active);
}
}  // namespace

// With the order {2, 0, 1}, car id 0 gives position 1. The search is linear and stops at the first
// match.
int VehicleSelect::GetRemapedCarID(int carId) const {
    for (size_t i = 0; i < indexesRemap.size(); ++i)
        if (indexesRemap[i] == carId) return static_cast<int>(i);
    return -1;
}

int VehicleSelect::GetOriginalCarID(int position) const {
    if (position < 0 || static_cast<size_t>(position) >= indexesRemap.size()) return -1;
    return indexesRemap[static_cast<size_t>(position)];
}

// The optional keeps a car that costs 0 apart from a car that has no price at all.
std::optional<int> VehicleSelect::PriceOf(int carId) const {
    if (carId < 0 || static_cast<size_t>(carId) >= Values.size()) return std::nullopt;
    return Values[static_cast<size_t>(carId)];
}

bool VehicleSelect::IsOwned(int carId) const {
    return IsCarOwned(world().prefs(), carId);
}

void VehicleSelect::Awake() {
    tMoney = world().FindObjectOfType<T_Money>();
    // The same first-run step as the utility's: whichever wakes first writes the defaults.
    const MainUtility* utility = world().FindObjectOfType<MainUtility>(true);
    // Has to come before the reads below, since the car id and the ownership are both taken from
    // these prefs.
    WriteFirstRunDefaults(world().prefs(), utility ? utility->startingScore : kStartingScore);

    ID = world().prefs().GetInt(keys::kCarID, 0);
    // A stored id that is not in the order gives -1. The next arrow then goes to position 0, while
    // the previous arrow does not move.
    remapedID = GetRemapedCarID(ID);
    ShowCar(ID);
    if (tMoney) tMoney->UpdateDisplay();
    RefreshLabels();
    RefreshOwnership();
    // The colour selector keeps its own car id, so it is set here and again in Step whenever ID
    // changes.
    ColorSelector::IdOfCar(world()) = ID;
}

void VehicleSelect::ShowCar(int c) {
    engine::World& w = world();
    // On a bad id loadedCar is not touched. Step has already cleared it by then, so the showroom
    // stays empty.
    if (c < 0 || static_cast<size_t>(c) >= vehiclesPaths.size()) {
        w.log().Error("VehicleSelect: car id " + std::to_string(c) +
                      " is not in the showroom; no car shown");
        return;
    }
    engine::GameObject* prefab =
        engine::Resources::Of(w).LoadPrefab(vehiclesPaths[static_cast<size_t>(c)]);
    if (!prefab) return;  // the resources logged it
    engine::Transform* at = point ? point.get() : transform();
    engine::GameObject* car = w.Instantiate(prefab, at->position(), at->rotation());
    loadedCar = car;
    if (auto* controller = car->GetComponent<engine::CarController>()) {
        engine::VehicleRegistry::Of(w).SetActivePlayerVehicle(controller);
        controller->KillEngine();
    }
    if (auto* tuning = car->GetComponent<T_Rings>()) tuning->carID = c;
}

void VehicleSelect::RefreshOwnership() {
    bool owned = IsOwned(ID);
    SetActive(Lock, !owned);
    SetActive(Buy, !owned);
}

void VehicleSelect::RefreshLabels() {
    if (vehiclePriceText) {
        std::optional<int> price = PriceOf(ID);
        // A price of 15000 reads "15000 $", and a car without a price gets an empty text.
        vehiclePriceText->set_text(price ? std::to_string(*price) + " $" : std::string());
    }
    if (vehicleNameText) {
        bool named = ID >= 0 && static_cast<size_t>(ID) < vehicleNames.size();
        vehicleNameText->set_text(named ? vehicleNames[static_cast<size_t>(ID)] : std::string());
    }
}

void VehicleSelect::NextCar() {
    Step(+1);
}

void VehicleSelect::PrevCar() {
    Step(-1);
}

void VehicleSelect::Step(int direction) {
    // The flag is cleared for the whole step and set again on the last line, so a step started
    // from within this one is ignored. An early return added in between would have to restore the
    // flag and the arrows.
    if (!posicia) return;
    posicia = false;
    SetActive(Bprev, false);
    SetActive(Bnext, false);

    // At either end of the order the shown car stays: there is no wrap.
    int last = static_cast<int>(vehiclesPaths.size()) - 1;
    // The upper end comes from vehiclesPaths, so indexesRemap needs as many entries. With 5 paths
    // and 4 entries, the step from position 3 to 4 finds no car, logs an error and keeps ID.
    bool canMove = direction > 0 ? remapedID < last : remapedID > 0;
    if (canMove) {
        int position = remapedID + direction;
        int carId = GetOriginalCarID(position);
        if (carId >= 0) {
            remapedID = position;
            ID = carId;
            ColorSelector::IdOfCar(world()) = ID;
        } else {
            world().log().Error("VehicleSelect: the showroom order has no car at position " +
                                std::to_string(position));
        }
    }
    // Stored even when the step did not move.
    world().prefs().SetInt(keys::kCarID, ID);

    if (loadedCar) world().Destroy(loadedCar.get());
    loadedCar = nullptr;
    // Runs at the ends of the order too, where the same car is removed and created again.
    ShowCar(ID);
    // Comes after the new car is created, so the assets it shares with the old one are in use by
    // then.
    engine::Resources::Of(world()).UnloadUnusedAssets();

    RefreshOwnership();
    RefreshLabels();
    SetActive(Bprev, true);
    SetActive(Bnext, true);
    posicia = true;
}

void VehicleSelect::BuyCar() {
    std::optional<int> price = PriceOf(ID);
    if (!price) {
        world().log().Error("VehicleSelect: no price for car id " + std::to_string(ID));
        return;
    }
    // A negative price would pass the balance test below and reach SetMoney with its sign turned:
    // -500 would be handed over as +500.
    if (*price < 0) {
        world().log().Error("VehicleSelect: car id " + std::to_string(ID) +
                            " has a negative price");
        return;
    }
    // An owned car is not sold again.
    if (IsOwned(ID)) return;
    if (!tMoney) {
        world().log().Error("VehicleSelect: no wallet in the scene");
        return;
    }
    // A balance equal to the price is enough: 500 buys a car for 500.
    if (*price > tMoney->GetMoney()) return;
    world().prefs().SetInt(keys::CarOwned(ID), kYes);
    // The cost is passed as a negative amount, so a car for 300 passes -300.
    tMoney->SetMoney(-*price);
    SetActive(Lock, false);
    SetActive(Buy, false);
    tMoney->UpdateDisplay();
}

void VehicleSelect::SelectCar() {
    // Step stores cars that are not owned as well, so ownership is tested here before the garage
    // is loaded with the choice.
    if (!IsOwned(ID)) return;
    world().prefs().SetInt(keys::kCarID, ID);
    SetActive(Loading, true);
    world().LoadSceneAsync(garageScene);
}

void VehicleSelect::GoToTuning() {
    SetActive(Loading, true);
    world().LoadSceneAsync(tuningScene);
}

void VehicleSelect::OpenCustomizeMenu() {
    if (!IsOwned(ID)) return;
    SetActive(mainMenu, false);
    SetActive(customizeMenu, true);
    SetActive(selectButtons, false);
}

void VehicleSelect::GoToCustomize(engine::GameObject* target) {
    if (!IsOwned(ID)) return;
    if (engine::IsAlive(target)) target->SetActive(false);
}

}  // namespace game
