/*
 * Shows the region the network client reports and passes taps to the connection manager. Start
 * attaches the click listeners and takes a first reading, then Update polls the client and redraws
 * only on a difference. Taps and polling both write currentRegion, and Refresh draws from it
 * alone.
 */
#include "game/online/region_selector.h"

#include "engine/core/world.h"
#include "game/online/connection_manager.h"
#include "net/bridge/network.h"

namespace game {

std::string RegionSelector::ServiceRegion() const {
    return net::Network::Of(world()).client().CurrentRegion();
}

void RegionSelector::Start() {
    engine::Ref<RegionSelector> self(this);
    for (size_t i = 0; i < regions.size(); ++i) {
        if (!regions[i]) continue;
        int index = static_cast<int>(i);
        // index is captured by value, so each button keeps its own number after the loop has moved
        // on.
        regions[i]->onClick.AddListener([self, index] {
            if (self) self->OnClick(index);
        });
    }
    currentRegion = ServiceRegion();
    Refresh();
}

void RegionSelector::Update() {
    std::string region = ServiceRegion();
    if (region == currentRegion) return;
    currentRegion = region;
    Refresh();
}

// The first match wins. A code found in no entry gives 2, so the third highlight is lit, or none
// when there are fewer than three.
int RegionSelector::CurrentIndex() const {
    for (size_t i = 0; i < regionsNames.size(); ++i)
        if (regionsNames[i] == currentRegion) return static_cast<int>(i);
    return kFallbackIndex;
}

void RegionSelector::OnClick(int index) {
    if (index < 0 || static_cast<size_t>(index) >= regionsNames.size()) {
        world().log().Warning("Region button " + std::to_string(index) + " has no region");
        return;
    }
    const std::string& region = regionsNames[static_cast<size_t>(index)];
    if (currentRegion == region) return;
    // The tapped region is drawn without waiting for the service. The next Update compares it with
    // the client's region again, and the client's answer wins.
    currentRegion = region;
    Switch(region);
    Refresh();
}

void RegionSelector::Switch(const std::string& region) {
    if (ConnectionManager* cm = ConnectionManager::Instance(world()))
        cm->SwitchToRegion(region, loadingScreen.get());
    else
        world().log().Warning("Region switch: there is no connection manager");
}

void RegionSelector::Refresh() {
    for (auto& label : texts) {
        if (!label) continue;
        // The code comes from the service: plain text.
        label->richText = false;
        label->set_text(currentRegion);
    }
    int current = CurrentIndex();
    for (size_t j = 0; j < selections.size(); ++j)
        if (selections[j]) selections[j]->SetActive(static_cast<int>(j) == current);
}

}  // namespace game
