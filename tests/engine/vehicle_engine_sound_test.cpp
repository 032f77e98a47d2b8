// The speed-driven engine sound keeps its layers' sources, and whether each is in use, from one
// hierarchy version to the next: every change that can stop a layer or take its source away is
// met on the next frame.
#include <gtest/gtest.h>

#include "engine/audio/audio_listener.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/vehicle/engine_sound.h"

namespace engine {
namespace {

constexpr float kStep = 0.02f;

class SpeedEngineLayers : public ::testing::Test {
protected:
    World w;
    World::Scope scope{w};
    SpeedEngineSound* sound = nullptr;
    AudioSource* accel = nullptr;
    AudioSource* decel = nullptr;
    AudioSource* reverse = nullptr;

    void SetUp() override {
        w.CreateObject("ears")->AddComponent<AudioListener>();
        GameObject* go = w.CreateObject("engine");
        sound = go->AddComponent<SpeedEngineSound>();
        accel = Source(go, "Engine Acceleration");
        decel = Source(go, "Engine Deceleration");
        reverse = Source(go, "Engine Reverse");
        for (AudioSource* s : {accel, decel, reverse})
            s->clip = AudioClip::Create(s->gameObject()->name(), 0.0f);
        sound->gasPressed = true;
        Seconds(1.0f);
        ASSERT_TRUE(accel->isPlaying());
        ASSERT_FALSE(decel->isPlaying());
    }
    static AudioSource* Source(GameObject* go, const char* name) {
        Transform* t = go->transform()->Find(name);
        return t ? t->gameObject()->GetComponent<AudioSource>() : nullptr;
    }
    void Seconds(float s) {
        for (float t = 0; t < s; t += kStep)
            w.Step(kStep);
    }
};

// A layer not in use is not asked to play: that would be refused with a warning each frame.
TEST_F(SpeedEngineLayers, ADisabledOrDeactivatedSourceStopsAndComesBack) {
    LogCapture log(w.log());
    accel->set_enabled(false);
    w.Step(kStep);
    EXPECT_FALSE(accel->isPlaying()) << "disabled";
    accel->set_enabled(true);
    w.Step(kStep);
    EXPECT_TRUE(accel->isPlaying()) << "enabled again";
    accel->gameObject()->SetActive(false);
    w.Step(kStep);
    EXPECT_FALSE(accel->isPlaying()) << "object switched off";
    accel->gameObject()->SetActive(true);
    w.Step(kStep);
    EXPECT_TRUE(accel->isPlaying()) << "object switched on";
    EXPECT_EQ(log.Count("Can not play"), 0);
}

TEST_F(SpeedEngineLayers, ADestroyedSourceIsLeftAloneAndTheOthersGoOn) {
    w.Destroy(decel->gameObject());
    w.Step(kStep);  // freed at the end of this frame
    // Off the gas: the deceleration layer would rise, and its source is gone.
    sound->gasPressed = false;
    Seconds(1.0f);
    EXPECT_FALSE(accel->isPlaying());
    EXPECT_FLOAT_EQ(sound->decelerationVolume(), 1.0f);
    sound->isReversing = true;
    Seconds(1.0f);
    EXPECT_TRUE(reverse->isPlaying());
}

}  // namespace
}  // namespace engine
