#pragma once
// The wallet: the player's balance under "Coins", shown on a label.
//
// Rewards (levels, pass runs, rewarded videos) add to "Coins" in the store directly while a
// wallet may be alive. So the stored value is the balance: every operation reads it, applies
// its change and writes it back, and the label follows the stored value, so a wallet never
// writes back a balance that has lost such an addition.
#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/label.h"

namespace engine {
class World;
}

namespace game {

class T_Money : public engine::Component {
    ENGINE_COMPONENT(T_Money)
public:
    T_Money() = default;

    // --- editor values -------------------------------------------------------------------
    std::string totalMoneyKey = "Coins";
    engine::Ref<engine::Label> totalMoneyText;
    engine::AudioClipPtr buyClip;
    engine::AudioClipPtr errorClip;

    // --- state ---------------------------------------------------------------------------
    int totalMoney = 0;  // the balance as last read from or written to the store
    engine::Ref<engine::AudioSource> audioSource;

    // Refreshes the label from the stored balance.
    void UpdateDisplay();
    // The stored balance.
    int GetMoney();
    // Adds delta (negative to charge) to the stored balance, stores it and refreshes the label.
    // The sum is kept inside the int range.
    void SetMoney(int delta);
    void ChangeMoney(int delta) { SetMoney(delta); }
    // The buy sound for id 0, the error sound for any other id.
    void PlayAudio(int id);

    // Adds delta to the balance stored under `key`, kept inside the int range, and returns the
    // new balance. Rewards paid while a wallet may be alive (rewarded videos) go through here.
    static int AddToStored(engine::World& world, int delta, const std::string& key = "Coins");

    // The label text of a balance: plain digits up to 50 (negative amounts included), digits
    // grouped by three from 51 on, then " $".
    static std::string FormatLabel(long long amount);

    void Start() override;
    // Keeps the label in step with coins that others added to the store.
    void LateUpdate() override;

private:
    int Stored() const;
    void Show();
};

}  // namespace game
