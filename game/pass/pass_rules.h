#pragma once
// The mountain-pass runs' preference keys, the build indices their rules key on, and the small
// arithmetic of a run (clock text, finish reward, stored points). Stored values may be anything
// a damaged or edited store holds, so every read that becomes a count or an index is bounded
// here.
#include <string>

namespace engine {
class PlayerPrefs;
class Log;
}  // namespace engine

namespace game::pass {

inline constexpr const char* kCurrentELO = "CurrentELO";            // pass points
inline constexpr const char* kCurrentRank = "CurrentRank";          // the rank shown
inline constexpr const char* kWhatRankModeNow = "WhatRankModeNow";  // summer mode 0 or 1
inline constexpr const char* kTrafficCount = "trafficCount";        // free-drive traffic
inline constexpr const char* kCoins = "Coins";

inline constexpr int kDefaultTrafficCount = 10;
inline constexpr int kPointsPerRank = 100;
inline constexpr int kLossPoints = 25;

// Build indices the pass rules key on: contacts count in the summer and winter runs, the
// player's tyres turn to winter tyres in the winter run and the traffic's in the winter map.
inline constexpr int kSummerRunScene = 4;
inline constexpr int kWinterRunScene = 7;
inline constexpr int kWinterMapScene = 6;
inline bool ContactsCountIn(int buildIndex) {
    return buildIndex == kSummerRunScene || buildIndex == kWinterRunScene;
}

// The run's clock: minutes, " : 0" or " : ", whole seconds ("1 : 05", "1 : 15").
std::string ClockText(float seconds);

struct Reward {
    int points = 0;
    int coins = 0;
};
// What a finish pays for run time T, counted contacts C and traffic amount A, in single
// precision as players know it: q = (1 / (T + C)) x A, points = floor(q x 100),
// coins = floor(q x 100000) / 2. A finish with T + C not above 0 (or not a number) pays
// nothing; results beyond the int range are held at its ends.
Reward FinishReward(float runSeconds, int contacts, int traffic);

// The stored pass points, never below 0: a negative value (a damaged store) is logged and
// read as 0.
int StoredPoints(const engine::PlayerPrefs& prefs, engine::Log& log);
// The rank of a number of points: points / 100, towards zero.
inline int RankOf(int points) {
    return points / kPointsPerRank;
}
// A progress slider's value as its label shows it: the shortest decimal text, then " / 100".
std::string ProgressText(float value);

}  // namespace game::pass
