#include "game/garage/t_money.h"

#include <algorithm>
#include <limits>

#include "engine/core/prefs.h"
#include "engine/core/text.h"
#include "engine/core/world.h"

namespace game {

std::string T_Money::FormatLabel(long long amount) {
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

void T_Money::SetMoney(int delta) {
    long long sum = static_cast<long long>(Stored()) + delta;
    sum = std::clamp<long long>(sum, std::numeric_limits<int>::min(),
                                std::numeric_limits<int>::max());
    totalMoney = static_cast<int>(sum);
    world().prefs().SetInt(totalMoneyKey, totalMoney);
    Show();
}

void T_Money::PlayAudio(int id) {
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
