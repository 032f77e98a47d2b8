#pragma once
// The garage's selectors of the control scheme (three choices: steering wheel, touch buttons,
// tilt) and the throttle mode (default or analog pedal), each with its highlight marks. The
// on-screen controls of a driving scene apply the stored choices when the scene starts.
#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/gameobject.h"
#include "engine/core/object.h"
#include "game/frontend/marks.h"

namespace game {

class LobbySettings : public engine::Component {
    ENGINE_COMPONENT(LobbySettings)
public:
    LobbySettings() = default;

    frontend::Marks zelsForControll;  // marks of control schemes 0, 1 and 2
    engine::Ref<engine::GameObject> zelForGas0;
    engine::Ref<engine::GameObject> zelForGas1;

    // Stores the choice; a known id shows its mark, another changes no mark.
    void SetControllType(int id);
    void SetGasType(int id);

    // Marks the stored choices and writes them back, so both keys exist after the first start.
    void Start() override;
};

// Sets the frame-rate target and starts or stops the scene's ambient sound.
class SettingsLoaderMY : public engine::Component {
    ENGINE_COMPONENT(SettingsLoaderMY)
public:
    SettingsLoaderMY() = default;

    static constexpr int kFrameRate = 60;
    engine::Ref<engine::AudioSource> AmbiantSound;  // the scene's ambient source

    // Frame rate 60; then, only while the ambient source is enabled: played when
    // "AmbientSound" is 3, stopped otherwise.
    void Start() override;
};

// Switches the engine's log output off for the rest of the process.
class OffDebug : public engine::Component {
    ENGINE_COMPONENT(OffDebug)
public:
    OffDebug() = default;
    void Start() override;
};

}  // namespace game
