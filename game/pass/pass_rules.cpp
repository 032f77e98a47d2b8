#include "game/pass/pass_rules.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/prefs.h"

namespace game::pass {

namespace {

// A float's whole part as an int, held inside the int range (0 for not a number).
int ToIntHeld(float v) {
    if (std::isnan(v)) return 0;
    const double d = std::clamp(static_cast<double>(v), static_cast<double>(INT_MIN),
                                static_cast<double>(INT_MAX));
    return static_cast<int>(d);
}

}  // namespace

std::string ClockText(float seconds) {
    // The clock only counts up from the scene's start; hold anything else at a sane value.
    if (!(seconds > 0.0f)) seconds = 0.0f;
    seconds = std::min(seconds, 1.0e8f);
    const int minutes = static_cast<int>(seconds / 60.0f);
    const int secs = static_cast<int>(std::fmod(seconds, 60.0f));
    return std::to_string(minutes) + (secs < 10 ? " : 0" : " : ") + std::to_string(secs);
}

Reward FinishReward(float runSeconds, int contacts, int traffic) {
    const float sum = runSeconds + static_cast<float>(contacts);
    // 1 / 0 would be infinite, and turning an infinite float into an int is undefined.
    if (!(sum > 0.0f) || !std::isfinite(sum)) return {};
    const float q = (1.0f / sum) * static_cast<float>(traffic);
    Reward r;
    r.points = ToIntHeld(std::floor(q * 100.0f));
    r.coins = ToIntHeld(std::floor(q * 100000.0f)) / 2;
    return r;
}

int StoredPoints(const engine::PlayerPrefs& prefs, engine::Log& log) {
    const int p = prefs.GetInt(kCurrentELO, 0);
    if (p >= 0) return p;
    log.Warning("Pass points: stored \"CurrentELO\" " + std::to_string(p) +
                " is negative; reading 0");
    return 0;
}

std::string ProgressText(float value) {
    char buf[32];
    auto res = std::to_chars(buf, buf + sizeof buf, value);
    std::string digits = res.ec == std::errc() ? std::string(buf, res.ptr) : std::string("0");
    return digits + " / 100";
}

}  // namespace game::pass
