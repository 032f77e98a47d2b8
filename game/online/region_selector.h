#pragma once
// The row of region buttons with the current region code: tapping a button switches the
// service to its region under the overlay; the labels and highlights follow the service.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/gameobject.h"
#include "engine/core/object.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"

namespace game {

class RegionSelector final : public engine::Component {
    ENGINE_COMPONENT(RegionSelector)
public:
    RegionSelector() = default;

    // The highlight shown when the current region is none of the buttons'.
    static constexpr int kFallbackIndex = 2;

    std::vector<engine::Ref<engine::Label>> texts;  // each shows the current region code
    engine::Ref<engine::GameObject> loadingScreen;
    std::vector<engine::Ref<engine::Button>> regions;         // button i stands for regionsNames[i]
    std::vector<engine::Ref<engine::GameObject>> selections;  // highlight i: region i current
    std::vector<std::string> regionsNames;
    std::string currentRegion;

    // The button whose region is current, or kFallbackIndex.
    int CurrentIndex() const;
    void OnClick(int index);
    void Switch(const std::string& region);
    void Refresh();

    void Start() override;
    void OnEnable() override { Refresh(); }
    void Update() override;

private:
    std::string ServiceRegion() const;
};

}  // namespace game
