/*
 * Referees a parking level, offline only: Update checks the six contact flags each frame and
 * starts or cancels a timed hold, and a hold that runs to its end wins. Win, TimeFailed and
 * CountContact each set run_.decided, which closes the level to the other outcomes. A failure by
 * contact takes two calls, CountContact and then FailByContact, and the second destroys the
 * manager. Per-world statics keep the pack suffix and the played level, so preference keys can
 * still be built once the manager is gone.
 */
#include "game/parking/parking_manager.h"

#include <cmath>
#include <string>

#include "engine/core/prefs.h"
#include "engine/core/world.h"
#include "engine/physics/rigidbody.h"
#include "game/parking/parking_keys.h"
#include "net/bridge/network.h"

namespace game {

namespace {

// The level's manager and the pack suffix it played, per World. The suffix outlives a removed
// manager for the rest of its scene, so that the result menus still use the pack's keys.
struct ParkingStatics {
    engine::Ref<ParkingManager> instance;
    std::string suffix;
    // -1 means that nothing has been recorded, here and in the two fields below.
    int sceneHandle = -1;  // the scene in which the suffix was recorded
    int playedLevel = -1;
    int playedSceneHandle = -1;  // the scene that plays it
};

ParkingStatics& Statics(engine::World& w) {
    return w.Get<ParkingStatics>();
}

// The suffix to use for the static key properties.
const std::string* SceneSuffix(engine::World& w) {
    ParkingStatics& s = Statics(w);
    // A live manager's own key wins; the recorded copy serves only within the scene that recorded
    // it, so a later scene cannot pick up a stale suffix.
    if (ParkingManager* m = s.instance.get()) return &m->LevelKey;
    if (s.sceneHandle >= 0 && s.sceneHandle == w.activeScene().handle) return &s.suffix;
    return nullptr;
}

void HideLabelObject(const engine::Ref<engine::Label>& label) {
    if (engine::Label* l = label.get()) parking::SetShown(l->gameObject(), false);
}

}  // namespace

// ------------------------------------------------------------------------------ keys

ParkingManager* ParkingManager::Instance(engine::World& world) {
    return Statics(world).instance.get();
}

std::string ParkingManager::currentLevelIdKey() const {
    return parking::LevelIdKey(LevelKey);
}

std::string ParkingManager::succesLevelsIdKey() const {
    return parking::SuccessLevelsKey(LevelKey);
}

std::string ParkingManager::CurrentLevelIdKey(engine::World& world) {
    const std::string* suffix = SceneSuffix(world);
    return suffix ? parking::LevelIdKey(*suffix) : std::string(parking::kLevelId);
}

std::string ParkingManager::SuccesLevelsIdKey(engine::World& world) {
    const std::string* suffix = SceneSuffix(world);
    return suffix ? parking::SuccessLevelsKey(*suffix) : std::string(parking::kSuccessLevels);
}

int ParkingManager::PlayedLevelId(engine::World& world) {
    const ParkingStatics& s = Statics(world);
    // The recorded index is valid for its own scene only; elsewhere the stored id is used, which
    // may lie beyond the pack's last level.
    if (s.playedLevel >= 0 && s.playedSceneHandle == world.activeScene().handle)
        return s.playedLevel;
    return parking::StoredLevelId(world.prefs(), CurrentLevelIdKey(world), world.log());
}

void ParkingManager::SetPlayedLevel(engine::World& world, int index) {
    ParkingStatics& s = Statics(world);
    s.playedLevel = index;
    s.playedSceneHandle = world.activeScene().handle;
}

void ParkingManager::RememberKey() const {
    ParkingStatics& s = Statics(world());
    if (s.instance.get() != this && s.instance) return;  // another manager took over
    s.suffix = LevelKey;
    s.sceneHandle = world().activeScene().handle;
}

// ------------------------------------------------------------------------------ lifecycle

void ParkingManager::Awake() {
    // Must precede RememberKey, which refuses to write while another manager is the registered
    // instance.
    Statics(world()).instance = this;
    RememberKey();
}

void ParkingManager::Start() {
    parking::SetShown(TimeDownMenu, timeLimit);
    endTime = world().time() + kHoldSeconds;
    SetCount(3);
    engine::AudioSource* source = gameObject()->AddComponent<engine::AudioSource>();
    // Zero spatial blend plays the sound without position, so the result clips are equally loud
    // wherever the car stands. Win and TimeFailed each put their own clip on this one source.
    source->set_spatialBlend(0.0f);
    source->playOnAwake = false;
    source->loop = false;
    As = source;
    // Recorded again in case LevelKey was changed after Awake.
    RememberKey();
}

void ParkingManager::OnDestroy() {
    RememberKey();
}

bool ParkingManager::Offline() const {
    return net::Network::Of(world()).OfflineMode();
}

// ------------------------------------------------------------------------------ per frame

void ParkingManager::Update() {
    // Online nothing below runs, so neither the hold nor the time limit advances.
    if (!Offline() || FinisheD || run_.decided) return;
    if (t0 && t2 && t3 && t1 && tFront && tBack)
        Parked();
    else
        Unparked();
    if (timeLimit) CountdownStep();
}

void ParkingManager::Parked() {
    // Runs on every parked frame, so a hold in progress must not be started over.
    if (!holdRunning()) StartHold();
    isFinish = true;
    Paint(engine::Color{0.0f, 1.0f, 0.0f, 1.0f});
    if (canLoadinnn) {
        parking::SetShown(TimerCountMen, true);
        if (engine::Label* l = CountDownText.get()) parking::SetShown(l->gameObject(), true);
    }
    // Seconds left of the shown count, truncated; never below 0 (the last frame of the hold
    // is already past endTime).
    float left = endTime - world().time();
    int shown = 0;
    // A remaining 2.4 s shows as 2. The upper bound avoids casting a float that int cannot hold.
    if (left > 0.0f) shown = left < 1.0e6f ? static_cast<int>(left) : 1000000;
    SetCount(shown);
}

void ParkingManager::Unparked() {
    CancelHold();
    isFinish = false;
    parking::SetShown(TimerCountMen, false);
    // Pushed ahead on every unparked frame, so the first parked frame starts from the full hold
    // time.
    endTime = world().time() + kHoldSeconds;
    SetCount(3);
    Paint(engine::Color{1.0f, 1.0f, 1.0f, 1.0f});
}

void ParkingManager::SetCount(int value) {
    if (engine::Label* l = CountDownText.get()) l->set_text(std::to_string(value));
}

void ParkingManager::Paint(engine::Color c) {
    engine::Renderer* r = ParkRenderer.get();
    if (!r) {
        // Paint is called every frame, so the error is logged only the first time.
        if (!run_.warnedRenderer) {
            run_.warnedRenderer = true;
            world().log().Error("ParkingManager: the level has no park place renderer");
        }
        return;
    }
    if (engine::MaterialPtr m = r->material()) m->set_color(c);
}

// A minute lasts 59 s here and the frame that wraps subtracts nothing, as players of the
// levels know them.
void ParkingManager::CountdownStep() {
    if (seconds > 0.0f) {
        seconds -= world().deltaTime();
    } else {
        seconds = 59.0f;
        if (minutes >= 1.0f) {
            minutes -= 1.0f;
        } else {
            seconds = 0.0f;
            minutes = 0.0f;
            if (engine::Text* t = _text.get()) t->text = "0:00";
        }
    }
    // The frame that takes seconds to zero or below fails the level at once if no minutes are
    // left. With minutes at 1 it does not; the next frame wraps to 0 and 59.
    if (minutes <= 0.0f && seconds <= 0.0f) TimeFailed();
}

// ------------------------------------------------------------------------------ hold

bool ParkingManager::holdRunning() const {
    return run_.hold && !run_.hold->finished();
}

void ParkingManager::StartHold() {
    run_.hold = StartCoroutine(Hold());
}

void ParkingManager::CancelHold() {
    // A finished hold is only dropped, while a running one is stopped first. Clearing the handle
    // lets the next parked frame start a fresh wait.
    if (run_.hold) {
        if (!run_.hold->finished()) StopCoroutine(run_.hold);
        run_.hold.reset();
    }
}

engine::Coroutine ParkingManager::Hold() {
    // Leaving the place cancels this coroutine through Unparked, so reaching the next line takes
    // an unbroken stay.
    co_await engine::WaitForSeconds{kHoldSeconds};
    // Still parked, and nothing has decided the level meanwhile (a time-out during the hold
    // leaves isFinish set but closes the level).
    if (isFinish && !Score && undecided()) Win();
}

// ------------------------------------------------------------------------------ outcomes

void ParkingManager::Win() {
    // The flags are set before any reward is given, so Update returns early from here on and no
    // second outcome follows.
    FinisheD = true;
    Score = true;
    run_.decided = true;
    engine::World& w = world();
    engine::PlayerPrefs& prefs = w.prefs();
    const int id = PlayedLevelId(w);
    const std::string minutesKey = parking::PerLevelKey(parking::kMinutes, id);
    const std::string secondsKey = parking::PerLevelKey(parking::kSeconds, id);
    const float storedMinutes = prefs.GetFloat(minutesKey, 0.0f);
    const float storedSeconds = prefs.GetFloat(secondsKey, 0.0f);

    if (CollisionCount == 0) {
        const std::string wonKey = succesLevelsIdKey();
        // Ids count from 0, so the won count equals the id of the next level to win. With 4 won,
        // winning level 4 pays coins and makes the count 5; replaying level 2 pays none, yet still
        // gets its stars and XP.
        if (id == prefs.GetInt(wonKey, 0)) {
            // First win of the pack's frontier level.
            parking::AddToInt(prefs, parking::kCoins, CollisionScore0);
            parking::AddToInt(prefs, wonKey, 1);
            run_.reward = CollisionScore0;
        }
        w.log().Info(std::to_string(id) + "   - LevelID");
        w.log().Info(std::to_string(prefs.GetInt(wonKey, 0)) + " - SuccessLevels");
        prefs.SetInt(parking::PerLevelKey(parking::kStar, id), 3);
        if (engine::AudioSource* a = As.get()) {
            a->clip = clipSucces;
            a->Play();
        }
        // Best time: the most time left.
        if (storedMinutes == minutes && storedSeconds < seconds)
            prefs.SetFloat(secondsKey, seconds);
        if (storedMinutes < minutes) {
            prefs.SetFloat(minutesKey, minutes);
            prefs.SetFloat(secondsKey, seconds);
        }
        parking::AddToInt(prefs, parking::kLevelXP, CollisionScore0);
        if (engine::GameObject* player = w.FindWithTag("Player"))
            if (auto* body = player->GetComponent<engine::Rigidbody>()) body->isKinematic = true;
    }
    parking::AddToInt(prefs, parking::kTotalPassed, 1);
    // Widened so that adding 1 to the largest id cannot overflow. With id 4 and a stored LevelNum
    // of 5, LevelNum becomes 6 and PassedLevels grows by one.
    if (static_cast<long long>(id) + 1 == prefs.GetInt(parking::kLevelNum, 0)) {
        parking::AddToInt(prefs, parking::kLevelNum, 1);
        parking::AddToInt(prefs, parking::kPassedLevels, 1);
    }

    // Shown only after run_.reward is set, because a RewardLabel in the menu asks the manager for
    // the reward as it is enabled.
    parking::SetShown(FinishMenu, true);
    for (size_t i = 0; i < buttons.size() && i < 2; ++i)
        parking::SetShown(buttons[i], false);
    parking::SetShown(voidButton, false);
    parking::SetShown(TimerCountMen, false);
    HideLabelObject(CountDownText);
    parking::SetShown(Controller, false);
}

void ParkingManager::TimeFailed() {
    // Both CountdownStep and TimeDown can report the time-out; the first call closes the level and
    // later ones return here, so the failure is counted once.
    if (!undecided()) return;
    run_.decided = true;
    CancelHold();
    engine::World& w = world();
    if (engine::AudioSource* a = As.get()) {
        a->clip = clipLost;
        a->Play();
    }
    parking::SetShown(FailedMenu, true);
    parking::SetShown(voidButton, false);
    for (size_t i = 0; i < buttons.size() && i < 2; ++i)
        parking::SetShown(buttons[i], false);
    parking::AddToInt(w.prefs(), parking::kTotalFailed, 1);
    parking::SetShown(TimerCountMen, false);
    HideLabelObject(CountDownText);
    parking::SetShown(Controller, false);
    // Stops further updates; TimeDown also checks enabled() before it reports.
    set_enabled(false);
    if (engine::Text* t = _text.get()) t->text = "00:00";
}

// Claims the level for a contact and returns true to the caller that got it. It shows no menu, so
// that caller must go on to FailByContact.
bool ParkingManager::CountContact(const char* logLine) {
    if (!undecided()) return false;
    run_.decided = true;
    CancelHold();
    // Set straight to the threshold that FailByContact tests, so a single contact is enough to
    // fail.
    CollisionCount = kFailureCount;
    world().log().Info(logLine);
    parking::AddToInt(world().prefs(), parking::kTotalCollisions, 1);
    if (engine::AudioSource* a = AlarmSound.get()) a->Play();
    return true;
}

void ParkingManager::FailByContact(bool keepVoidButton) {
    if (!alive() || CollisionCount < kFailureCount) return;
    parking::SetShown(FailedMenu, true);
    if (!keepVoidButton) parking::SetShown(voidButton, false);
    // The hold may have been running: its count must not stay over the failed menu.
    parking::SetShown(TimerCountMen, false);
    HideLabelObject(CountDownText);
    parking::SetShown(Controller, false);
    parking::AddToInt(world().prefs(), parking::kTotalFailed, 1);
    // Saves the suffix while LevelKey can still be read; once this manager is gone, SceneSuffix
    // falls back on that copy for the failed menu's keys.
    RememberKey();
    world().Destroy(this);
}

}  // namespace game
