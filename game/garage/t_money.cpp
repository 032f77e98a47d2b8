/*
 * Reads and changes the stored balance and formats it for the label. The member totalMoney is a
 * copy of the last value read or written; LateUpdate compares it with the store and redraws when
 * they differ.
 */
#include "game/garage/t_money.h"

#include <algorithm>
#include <limits>

#include "engine/core/prefs.h"
#include "engine/core/text.h"
#include "engine/core/world.h"

namespace game {

std::string T_Money::FormatLabel(long long amount) {
    // 50 gives "50 $", while 51 is the first amount to go through FormatMoney.
    std::string digits = amount >= 51 ? engine::text::FormatMoney(amount) : std::to_string(amount);
    return digits + " $";
}

int T_Money::Stored() const {
    return world().prefs().GetInt(totalMoneyKey, 0);
}

void T_Money::Show() {
    if (totalMoneyText) totalMoneyText->set_text(FormatLabel(totalMoney));
}

void T_Money::UpdateDisplay() {
    totalMoney = Stored();
    Show();
}

int T_Money::GetMoney() {
    totalMoney = Stored();
    return totalMoney;
}

int T_Money::AddToStored(engine::World& world, int delta, const std::string& key) {
    // Summed in long long, so adding 1 to 2147483647 is clamped back to 2147483647 instead of
    // overflowing int.
    long long sum = static_cast<long long>(world.prefs().GetInt(key, 0)) + delta;
    sum = std::clamp<long long>(sum, std::numeric_limits<int>::min(),
                                std::numeric_limits<int>::max());
    world.prefs().SetInt(key, static_cast<int>(sum));
    return static_cast<int>(sum);
}

void T_Money::SetMoney(int delta) {
    totalMoney = AddToStored(world(), delta, totalMoneyKey);
    Show();
}

void T_Money::PlayAudio(int id) {
    // Without an audio source on this object the call is silent.
    if (!audioSource) return;
    audioSource->PlayOneShot(id == 0 ? buyClip : errorClip);
}

void T_Money::Start() {
    audioSource = GetComponent<engine::AudioSource>();
    UpdateDisplay();
}

void T_Money::LateUpdate() {
    if (Stored() != totalMoney) UpdateDisplay();
}

}  // namespace game
