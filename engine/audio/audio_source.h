#pragma once
// Audio sources: a clip played, stopped, looped or fired once, and the settings the game writes.
// Playback is bookkeeping on the World's unscaled clock: a clip that does not loop stops playing
// once its length has passed. Nothing is heard.
#include <cmath>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"

namespace engine {

class AudioSource : public Component {
    ENGINE_COMPONENT(AudioSource)
public:
    AudioSource() = default;
    // A copy keeps clip and settings; it is not playing and has played nothing.
    AudioSource(const AudioSource& other);

    AudioClipPtr clip;
    bool playOnAwake = true;
    bool loop = false;
    bool mute = false;
    float pitch = 1.0f;

    float volume() const { return volume_; }
    // Kept in [0, 1]; NaN keeps the old value. Inline: engine sounds set it every frame.
    void set_volume(float v) { volume_ = Unit(v, volume_); }
    // 0: plain 2D sound, 1: fully positioned in 3D. Kept in [0, 1].
    float spatialBlend() const { return spatialBlend_; }
    void set_spatialBlend(float v) { spatialBlend_ = Unit(v, spatialBlend_); }

    // Plays the clip from its start (again, when it was playing). A source not in use (disabled
    // or on an inactive object) refuses with a warning; without a clip nothing plays.
    void Play();
    void Stop();
    void Pause();
    void UnPause();
    // Fires a clip once over whatever plays; does not change clip or isPlaying.
    void PlayOneShot(const AudioClipPtr& oneShot, float volumeScale = 1.0f);

    bool isPlaying() const {
        if (!playing_ || paused_ || !clip) return false;
        if (loop || clip->length <= 0.0f) return true;
        return time() < clip->length;
    }
    // Seconds into the current play (0 when not playing).
    float time() const;

    // Bookkeeping for tests and the host's transcript.
    int playCount() const { return playCount_; }
    int stopCount() const { return stopCount_; }
    const std::vector<std::string>& oneShots() const { return oneShots_; }

    void OnEnable() override;
    void OnDisable() override;

private:
    static float Unit(float v, float keep) {
        if (std::isnan(v)) return keep;
        return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
    }
    double Now() const;
    float volume_ = 1.0f;
    float spatialBlend_ = 0.0f;
    bool playing_ = false;
    bool paused_ = false;
    double startedAt_ = 0;
    double pausedAt_ = 0;
    int playCount_ = 0;
    int stopCount_ = 0;
    std::vector<std::string> oneShots_;
};

}  // namespace engine
