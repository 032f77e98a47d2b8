/*
 * Copies the player car's camera presets at start and, when an angle is chosen, eases the orbit
 * rig's two axes and middle radius to the values under that id. The three lists run in parallel,
 * so one id picks one entry from each.
 */
#include "game/tuning/camera_tuning.h"

#include <string>

#include "engine/core/world.h"
#include "engine/tween/tween.h"
#include "game/cars/t_rings.h"

namespace game {

void CameraTuning::Start() {
    engine::GameObject* player = world().FindWithTag("Player");
    T_Rings* rings = player ? player->GetComponent<T_Rings>() : nullptr;
    if (!rings) {
        world().log().Warning("CameraTuning: no car tagged \"Player\"; no camera presets");
        return;
    }
    X_ForCamera = rings->X_ForCamera;
    Y_ForCamera = rings->Y_ForCamera;
    R_ForCamera = rings->R_ForCamera;
}

void CameraTuning::SelectAngle(int id) {
    engine::FreeLook* rig = mainCamera.get();
    if (!rig) return;
    // The lists may differ in length, so the id has to fit all three before a tween starts;
    // otherwise the rig would turn only part of the way. With 3, 3 and 2 entries, id 2 is refused.
    auto fits = [id](const std::vector<float>& presets) {
        return id >= 0 && static_cast<size_t>(id) < presets.size();
    };
    if (!fits(X_ForCamera) || !fits(Y_ForCamera) || !fits(R_ForCamera)) {
        world().log().Warning("CameraTuning: the car has no camera preset " + std::to_string(id));
        return;
    }
    const auto i = static_cast<size_t>(id);
    engine::Tweens& tweens = engine::Tweens::Of(world());
    // Each tween reads its start from the rig now and writes the rig every frame until it ends
    // or the rig is gone.
    engine::Ref<engine::FreeLook> ref(rig);
    // The lambdas run on later frames, so they hold a Ref and test it each time; without a rig
    // they read 0 and write nothing.
    tweens
        .To([ref] { return ref ? ref->xAxis.value : 0.0f; },
            [ref](float v) {
                if (ref) ref->xAxis.value = v;
            },
            X_ForCamera[i], kDuration)
        ->SetEase(engine::Ease::OutQuart)
        .SetLink(rig->gameObject());
    tweens
        .To([ref] { return ref ? ref->yAxis.value : 0.0f; },
            [ref](float v) {
                if (ref) ref->yAxis.value = v;
            },
            Y_ForCamera[i], kDuration)
        ->SetEase(engine::Ease::OutQuart)
        .SetLink(rig->gameObject());
    tweens
        .To([ref] { return ref ? ref->orbits[1].radius : 0.0f; },
            [ref](float v) {
                if (ref) ref->orbits[1].radius = v;
            },
            R_ForCamera[i], kDuration)
        ->SetEase(engine::Ease::OutQuart)
        .SetLink(rig->gameObject());
}

}  // namespace game
