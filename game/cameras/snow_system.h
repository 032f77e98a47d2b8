#pragma once
// Snowfall around the viewer: a 3 x 3 grid of snow emitters (cells), each a copy of one particle
// template scaled to the cell, centred on a target object. When the target leaves the centre
// cell, the cells that fell behind are moved ahead of it; while the target moves no cell is made
// or destroyed. The camera manager points the target at the active camera.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/gameobject.h"
#include "engine/core/object.h"
#include "engine/math/math.h"
#include "engine/render/particle_system.h"

namespace game {

class SnowSystem : public engine::Component {
    ENGINE_COMPONENT(SnowSystem)
public:
    SnowSystem() = default;

    // Particles per second of a new cell for each unit of Quantity.
    static constexpr float kRatePerQuantity = 5000.0f;

    engine::Ref<engine::ParticleSystem> ParticleSnowEffect;  // the cell template
    engine::Ref<engine::GameObject> Target;                  // what the grid follows
    float HeightCell = 30.0f;  // the cells' world y, or their height above the target
    float SizeCell = 30.0f;    // edge of a cell in x and z
    bool IsHeightTarget = false;
    float Quantity = 0.2f;  // 0..1

    std::vector<engine::Ref<engine::GameObject>> Snows;  // the cells, in creation order
    engine::Ref<engine::GameObject> CenterCell;
    std::vector<engine::Ref<engine::GameObject>> move;  // working list of the re-centring

    // The cells' y: the target's y + HeightCell when IsHeightTarget is set, else HeightCell.
    float height() const;

    // Builds the 3 x 3 grid around the target (the argument is not used).
    void Create(float unused = 0.0f);
    // One cell at `p`: a copy of the template emitting Quantity x 5000 per second.
    engine::GameObject* CreateSnow(engine::Vector3 p);
    // Moves a cell and restarts its emitter.
    void movedCell(engine::GameObject* cell, engine::Vector3 p);
    // Whether some cell holds the point (x and z within half a cell).
    bool CheclHitCell(engine::Vector3 p) const;
    // Re-centres the grid on CenterCell.
    void CreateAroundCenter();
    // Destroys every cell; the next physics step builds a new grid.
    void RestartSnow();
    void SetSnowEffect(engine::ParticleSystem* effect);
    // Clamped to [0, 1]; used by cells made afterwards.
    void SetQuantity(float value);

    bool Holds(const engine::GameObject* cell, engine::Vector3 p) const;

    void Start() override;
    void FixedUpdate() override;

private:
    bool TemplateMissing();
    bool warnedNoTemplate_ = false;
};

}  // namespace game
