#pragma once
// The garage showroom: shows one car at a fixed point, steps through the cars in a configured
// order, stores the shown car under "CarID" at every step (owned or not), sells cars for the
// wallet's money, and opens the garage again, the tuning scene or the customise panel.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/gameobject.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/ui/label.h"
#include "game/garage/t_money.h"

namespace game {

class VehicleSelect : public engine::Component {
    ENGINE_COMPONENT(VehicleSelect)
public:
    VehicleSelect() = default;

    // --- editor values -------------------------------------------------------------------
    std::vector<std::string> vehiclesPaths;     // resource path per car id, as in the catalogue
    std::vector<int> indexesRemap;              // showroom order: the car id at each position
    engine::Ref<engine::Transform> point;       // where the shown car stands
    std::vector<int> Values;                    // price per car id
    engine::Ref<engine::GameObject> Lock, Buy;  // shown while the shown car is not owned
    engine::Ref<engine::Label> vehiclePriceText;
    engine::Ref<engine::GameObject> Loading;
    engine::Ref<engine::GameObject> Bprev, Bnext;
    engine::Ref<engine::GameObject> mainMenu, customizeMenu, selectButtons;
    // The shown car's name, when the layout has a label for it.
    std::vector<std::string> vehicleNames;  // per car id
    engine::Ref<engine::Label> vehicleNameText;
    int garageScene = 1;  // build index of the garage, reloaded when a car is chosen
    int tuningScene = 3;  // build index of the tuning scene

    // --- state ---------------------------------------------------------------------------
    engine::Ref<T_Money> tMoney;
    int ID = 0;          // car id of the shown car
    int remapedID = -1;  // position of ID in indexesRemap, -1 when it is not listed
    engine::Ref<engine::GameObject> loadedCar;
    bool posicia = true;  // idle: the arrow steps run only while set

    // --- buttons -------------------------------------------------------------------------
    void NextCar();
    void PrevCar();
    void BuyCar();
    void SelectCar();
    void GoToTuning();
    void OpenCustomizeMenu();
    void GoToCustomize(engine::GameObject* target);

    // The first position of a car id in indexesRemap, or -1.
    int GetRemapedCarID(int carId) const;
    // The car id at a position of indexesRemap; -1 outside it.
    int GetOriginalCarID(int position) const;
    // The price of a car id; none outside Values.
    std::optional<int> PriceOf(int carId) const;
    bool IsOwned(int carId) const;

    void Awake() override;

private:
    void Step(int direction);
    // Creates car c at the point as the active player car with its engine off.
    void ShowCar(int c);
    void RefreshOwnership();
    void RefreshLabels();
};

}  // namespace game
