#pragma once
// Preference keys of the settings screens, with their defaults at read.
namespace game::frontend::keys {

inline constexpr const char* kQuality = "QualityMY";  // int quality level, default 3
inline constexpr int kQualityDefault = 3;
inline constexpr const char* kMsaa = "MsaaMY";  // int anti-aliasing row, default 2
inline constexpr int kMsaaDefault = 2;
inline constexpr const char* kSmoke = "SmokeMY";  // int 1 tyre smoke on, 0 off; default 1
inline constexpr int kSmokeDefault = 1;
inline constexpr const char* kAudio = "AudioSlider";  // float master volume, default 1
inline constexpr float kAudioDefault = 1.0f;
inline constexpr const char* kLanguage = "language";          // int 0 Russian, 1 English
inline constexpr const char* kControllType = "ControllType";  // int control scheme 0..2
inline constexpr const char* kGasType = "GasType";            // int throttle mode 0 or 1
inline constexpr const char* kAmbientSound = "AmbientSound";  // int 3 = ambient sound on
inline constexpr int kAmbientOn = 3;

}  // namespace game::frontend::keys
