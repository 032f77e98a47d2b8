/*
 * Checks when an AudioSource counts as playing, which settings it accepts, and the master volume
 * AudioListener keeps for a World. No sound is listened to: the tests step the World's clock and
 * read back isPlaying, time and the counters. A source needs a clip, an active object and its own
 * enabled flag before Play() takes effect.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/core/world.h"

namespace engine {
namespace {

TEST(AudioSource, PlaysForTheClipLengthOnUnscaledTime) {
    World w;
    auto* src = w.CreateObject("Alarm")->AddComponent<AudioSource>();
    src->clip = AudioClip::Create("siren", 1.0f);
    EXPECT_FALSE(src->isPlaying());
    src->Play();
    EXPECT_TRUE(src->isPlaying());
    w.set_timeScale(0.0f);  // a paused game still plays its sounds out
    w.StepSeconds(0.5f);
    EXPECT_TRUE(src->isPlaying());
    // Brings the total to 1.1 s, past the end of the 1 s clip.
    w.StepSeconds(0.6f);
    EXPECT_FALSE(src->isPlaying());
    src->loop = true;
    src->Play();
    w.StepSeconds(5.0f);
    EXPECT_TRUE(src->isPlaying());
    src->Stop();
    EXPECT_FALSE(src->isPlaying());
    // Stop() is counted once: the first sound ran out by itself, and that is not a stop.
    EXPECT_EQ(src->playCount(), 2);
    EXPECT_EQ(src->stopCount(), 1);
}

TEST(AudioSource, PauseHoldsThePosition) {
    World w;
    auto* src = w.CreateObject("Music")->AddComponent<AudioSource>();
    src->clip = AudioClip::Create("track", 2.0f);
    src->Play();
    w.StepSeconds(1.0f);
    src->Pause();
    EXPECT_FALSE(src->isPlaying());
    w.StepSeconds(5.0f);
    src->UnPause();
    EXPECT_TRUE(src->isPlaying());
    // The 5 seconds spent paused are not added to the position.
    EXPECT_NEAR(src->time(), 1.0f, 0.02f);
    // From 1.0 s this reaches 2.1 s, just past the 2 s clip.
    w.StepSeconds(1.1f);
    EXPECT_FALSE(src->isPlaying());
}

TEST(AudioSource, OnlyASourceInUsePlays) {
    World w;
    LogCapture cap(w.log());
    auto* go = w.CreateObject("Ambient");
    go->SetActive(false);
    auto* src = go->AddComponent<AudioSource>();
    src->clip = AudioClip::Create("wind", 0.0f);  // unknown length: plays until stopped
    src->Play();
    EXPECT_FALSE(src->isPlaying());
    EXPECT_TRUE(cap.Contains("disabled audio source"));

    go->SetActive(true);  // plays on awake
    EXPECT_TRUE(src->isPlaying());
    src->set_enabled(false);
    EXPECT_FALSE(src->isPlaying());
    src->playOnAwake = false;
    // Disabling ended the sound, and with playOnAwake off, enabling does not bring it back.
    src->set_enabled(true);
    EXPECT_FALSE(src->isPlaying());

    auto* empty = w.CreateObject("NoClip")->AddComponent<AudioSource>();
    empty->Play();
    EXPECT_FALSE(empty->isPlaying());
    // A Play() refused for want of a clip is not counted.
    EXPECT_EQ(empty->playCount(), 0);
}

TEST(AudioSource, OneShotsAndSettings) {
    World w;
    auto* src = w.CreateObject("Wallet")->AddComponent<AudioSource>();
    src->PlayOneShot(AudioClip::Create("buy"));
    src->PlayOneShot(nullptr);
    src->PlayOneShot(AudioClip::Create("error"));
    // One-shots are recorded by clip name in call order and a null clip is skipped. They leave the
    // source's own clip and playing state alone.
    EXPECT_EQ(src->oneShots(), (std::vector<std::string>{"buy", "error"}));
    EXPECT_FALSE(src->isPlaying());
    EXPECT_EQ(src->clip, nullptr);

    // Pairs of the value set and the value kept: the blend is held between 0 and 1, and NaN
    // becomes 0.
    const std::pair<float, float> blends[] = {
        {0.0f, 0.0f}, {0.5f, 0.5f}, {2.0f, 1.0f}, {-1.0f, 0.0f}, {NAN, 0.0f}};
    for (auto [set, want] : blends) {
        src->set_spatialBlend(set);
        EXPECT_FLOAT_EQ(src->spatialBlend(), want) << set;
    }
    src->set_volume(0.3f);
    auto* copy = w.Instantiate(src->gameObject())->GetComponent<AudioSource>();
    EXPECT_FLOAT_EQ(copy->volume(), 0.3f);
    // A copy takes over the settings but starts with no one-shot history.
    EXPECT_TRUE(copy->oneShots().empty());
}

TEST(AudioListener, MasterVolumeIsPerWorldAndKeptInRange) {
    World a, b;
    LogCapture cap(a.log());
    EXPECT_FLOAT_EQ(AudioListener::volume(a), 1.0f);
    AudioListener::set_volume(a, 0.25f);
    EXPECT_FLOAT_EQ(AudioListener::volume(a), 0.25f);
    EXPECT_FLOAT_EQ(AudioListener::volume(b), 1.0f);
    // Unlike the spatial blend, a NaN master volume is refused with a warning and the old value
    // stays.
    AudioListener::set_volume(a, NAN);
    EXPECT_FLOAT_EQ(AudioListener::volume(a), 0.25f);
    EXPECT_TRUE(cap.Contains("not a number"));
    AudioListener::set_volume(a, 7.0f);
    EXPECT_FLOAT_EQ(AudioListener::volume(a), 1.0f);
    // Makes b the current World, which the overloads without a World argument act on.
    World::Scope scope(b);
    AudioListener::set_volume(-1.0f);
    EXPECT_FLOAT_EQ(AudioListener::volume(), 0.0f);

    auto* listener = b.CreateObject("Camera")->AddComponent<AudioListener>();
    listener->set_enabled(false);
    EXPECT_FALSE(listener->enabled());
}

}  // namespace
}  // namespace engine
