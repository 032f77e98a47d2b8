/*
 * Runs one pass from start to result. Awake registers the controller for the obstacles, remembers
 * the stored points and sets up the traffic; Update drives the clock, and contacts or the finish
 * volume lead to the loss or the win. Both outcomes are guarded by wasFinish, write the points at
 * once and start a delayed rank step when the points no longer match the stored rank. The result
 * panels reckon from the points at the start, while the store is updated from what it holds at
 * that moment.
 */
#include "game/pass/perevall_win_or_lose.h"

#include "engine/core/prefs.h"
#include "engine/core/task.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/vehicle/traffic.h"
#include "game/online/flow_answer.h"
#include "game/online/leave_to_garage.h"
#include "game/parking/parking_keys.h"
#include "game/pass/pass_launcher.h"
#include "game/pass/pass_rules.h"

namespace game {

namespace {

// One per World: the Awake of a new run replaces the entry, and obstacles reach the controller
// through it.
struct PassRun {
    engine::Ref<PerevallWinOrLose> instance;
};

void Show(engine::Label* label, const std::string& text) {
    if (label) label->set_text(text);
}

// Sets a progress slider and its "N / 100" text.
void ShowProgress(engine::Slider* slider, engine::Label* text, int value) {
    float shown = static_cast<float>(value);
    if (slider) {
        slider->set_value(shown);
        // The label takes the value the slider holds after the set, so the two agree.
        shown = slider->value();
    }
    Show(text, pass::ProgressText(shown));
}

// The points a lost run takes, as the result panel shows them ("-N"). Built by appending: GCC 12
// warns falsely (-Wrestrict) about a literal joined to a temporary string in Release builds.
std::string LossText() {
    std::string text = "-";
    text += std::to_string(pass::kLossPoints);
    return text;
}

}  // namespace

PerevallWinOrLose* PerevallWinOrLose::instance(engine::World& world) {
    return world.Get<PassRun>().instance.get();
}

void PerevallWinOrLose::Awake() {
    engine::World& w = world();
    w.Get<PassRun>().instance = this;
    const std::string rank = std::to_string(w.prefs().GetInt(pass::kCurrentRank, 0));
    Show(CurLvl.get(), rank);
    Show(CurLvlLOSE.get(), rank);
    AmountExp = pass::StoredPoints(w.prefs(), w.log());
    const int amount = ChangeTrafficRank::AmountTraffic(w);
    if (engine::TrafficSystem* traffic = TrafficComp.get()) {
        // With amount 0 a finish also pays nothing, as the reward is multiplied by it.
        if (amount != 0)
            traffic->vehicleCount = amount;
        else
            traffic->set_enabled(false);
    }
    AmountTraffic = amount;
}

void PerevallWinOrLose::Update() {
    // The clock runs on after the end of the run.
    TimeForLevel += world().deltaTime();
    // Capped before the cast, because converting a float beyond the int range is undefined. The
    // label is rewritten only when the whole second changes; shownSeconds starts at -1 so that
    // second 0 is drawn too.
    const int whole = TimeForLevel < 1.0e8f ? static_cast<int>(TimeForLevel) : 100000000;
    if (whole == run_.shownSeconds) return;
    run_.shownSeconds = whole;
    Show(TimeLeft.get(), pass::ClockText(TimeForLevel));
}

void PerevallWinOrLose::OnTriggerEnter(engine::Collider& other) {
    if (other.gameObject()->layer() == kFinishLayer) Finish();
}

void PerevallWinOrLose::EndRun(engine::GameObject* menu) {
    wasFinish = true;
    parking::SetShown(menu, true);
    for (auto& ref : SetFalseObjects)
        parking::SetShown(ref.get(), false);
}

void PerevallWinOrLose::CollisionEvent() {
    if (wasFinish) return;
    ColisionInGame += 1;
    // With AmountFails at 3, contacts one to three return here and the fourth loses.
    if (ColisionInGame <= AmountFails) return;
    EndRun(LoseMenu.get());

    engine::World& w = world();
    engine::PlayerPrefs& prefs = w.prefs();
    // This can go negative: 10 points give -15, and if the store still holds 10, the branch for
    // stored < 0 puts 0 on the panel instead.
    const int after = parking::SaturatingAdd(AmountExp, -pass::kLossPoints);
    Show(WinCoinsLOSE.get(), "0");
    Show(WinExpLOSE.get(), std::to_string(after));
    Show(GetExpLOSE.get(), LossText());
    ShowProgress(mainSliderLOSE.get(), expForLvlLOSE.get(), after % pass::kPointsPerRank);

    const int stored =
        parking::SaturatingAdd(pass::StoredPoints(prefs, w.log()), -pass::kLossPoints);
    // Points never go below 0.
    prefs.SetInt(pass::kCurrentELO, stored < 0 ? 0 : stored);
    if (stored < 0) {
        Show(WinExpLOSE.get(), "0");
        Show(GetExpLOSE.get(), LossText());
        ShowProgress(mainSliderLOSE.get(), expForLvlLOSE.get(), 0);
    }
    // Going from 110 to 85 points takes the rank from 1 to 0 and starts the step down. A negative
    // value still gives rank 0, since it is at least -25 and the division goes towards zero.
    if (prefs.GetInt(pass::kCurrentRank, 0) != pass::RankOf(after)) StartCoroutine(RankDown());
}

void PerevallWinOrLose::Finish() {
    if (wasFinish) return;
    EndRun(WinMenu.get());

    engine::World& w = world();
    engine::PlayerPrefs& prefs = w.prefs();
    // Each contact weighs as one more second. For 126 s, 2 contacts and traffic 32, q is 32 / 128
    // = 0.25, which pays 25 points and 25000 / 2 = 12500 coins.
    const pass::Reward reward = pass::FinishReward(TimeForLevel, ColisionInGame, AmountTraffic);
    run_.coins = reward.coins;
    run_.points = reward.points;
    Show(WinCoins.get(), std::to_string(reward.coins));
    // The wallet's own rule: the stored balance is the balance, and the garage's wallet
    // follows it.
    parking::AddToInt(prefs, pass::kCoins, reward.coins);

    const int total = parking::SaturatingAdd(AmountExp, reward.points);
    Show(WinExp.get(), std::to_string(total));
    Show(GetExp.get(),
         reward.points >= 0 ? "+ " + std::to_string(reward.points) : std::to_string(reward.points));
    ShowProgress(mainSlider.get(), expForLvl.get(), total % pass::kPointsPerRank);

    prefs.SetInt(pass::kCurrentELO,
                 parking::SaturatingAdd(pass::StoredPoints(prefs, w.log()), reward.points));
    if (prefs.GetInt(pass::kCurrentRank, 0) != pass::RankOf(total)) StartCoroutine(RankUp());
}

engine::Coroutine PerevallWinOrLose::RankUp() {
    co_await engine::WaitForSeconds{kRankDelay};
    parking::SetShown(AnimNewLvl.get(), true);
    co_await engine::WaitForSeconds{kNewRankShown};
    engine::PlayerPrefs& prefs = world().prefs();
    // Read after both waits, so the step starts from the rank stored by then.
    const int r = parking::SaturatingAdd(prefs.GetInt(pass::kCurrentRank, 0), 1);
    Show(CurLvl.get(), std::to_string(r));
    prefs.SetInt(pass::kCurrentRank, r);
    // Rank 4 is the first to show redLvl; from rank 8 yellowLvl joins it.
    if (r > 3) parking::SetShown(redLvl.get(), true);
    if (r > 7) parking::SetShown(yellowLvl.get(), true);
}

engine::Coroutine PerevallWinOrLose::RankDown() {
    co_await engine::WaitForSeconds{kRankDelay};
    engine::World& w = world();
    const int r = parking::SaturatingAdd(w.prefs().GetInt(pass::kCurrentRank, 0), -1);
    Show(CurLvlLOSE.get(), std::to_string(r));
    w.prefs().SetInt(pass::kCurrentRank, r);
    w.log().Info(std::to_string(r));
    if (r > 3) parking::SetShown(redLvlLOSE.get(), true);
    if (r > 7) parking::SetShown(yellowLvlLOSE.get(), true);
}

void PerevallWinOrLose::LoaderScene() {
    // Further taps stop here until a failed leave clears the flag.
    if (run_.leaving) return;
    run_.leaving = true;
    StartCoroutine(LoadMenu());
}

engine::Coroutine PerevallWinOrLose::LoadMenu() {
    engine::World& w = world();
    engine::Task<bool> leave = online::AnswerOrNo(w, online::LeaveToGarage(w, garageName, this));
    co_await leave;
    if (leave.Result()) co_return;
    // Another way out (the pause menu's) may already be under way; otherwise the button may
    // be tried again.
    if (!online::LeaveToGarageUnderWay(w)) {
        w.log().Error("Leaving the pass: the way back to \"" + garageName + "\" failed");
        run_.leaving = false;
    }
}

}  // namespace game
