#pragma once
// Skid marks and tyre smoke.
//
// Skidmarks (one per World) keeps the marks laid on the ground as a ring of segments, and the
// global switches the graphics settings set: marks on or off and the mark density (0..1, how
// closely marks are laid; 0 lays none).
//
// WheelSkidSmoke sits on a wheel object next to the engine's WheelCollider. Each physics step,
// while the tyre slips beyond slipThreshold on the ground, it lays marks (when marks are on)
// and emits smoke from its smoke object's particle system at a rate growing with the slip,
// but only while its emission-allowed flag is set (otherwise the rate stays 0). When it wakes
// it switches its smoke object off in the scene whose build index is the package's
// noSmokeBuildIndex, and hands itself to every component on the smoke object that takes
// wheels (WheelSmokeReceiver), so that a smoke switch can reach the wheel.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/hierarchy_cache.h"
#include "engine/core/object.h"
#include "engine/math/math.h"

namespace engine {

class World;
class WheelSkidSmoke;
class WheelCollider;
class ParticleSystem;

struct SkidMark {
    Vector3 position;
    Vector3 normal;
    float intensity = 0.0f;  // 0..1
    int previous = -1;       // index of the mark this one continues, -1 at the start of a trail
};

class Skidmarks {
public:
    static Skidmarks& Of(World& world);

    bool marksEnabled() const { return enabled_; }
    float markDensity() const { return density_; }
    // Density is kept in [0, 1]; a value that is not a number leaves it unchanged.
    void SetMarks(bool enabled, float density);
    void set_marksEnabled(bool on) { enabled_ = on; }
    void set_markDensity(float d);

    // Lays a mark continuing `previous` (or starting a trail with -1); returns its index, or
    // -1 when marks are off or the density is 0.
    int AddMark(Vector3 position, Vector3 normal, float intensity, int previous);
    // Distance between two marks of a trail at the current density.
    float spacing() const;

    const std::vector<SkidMark>& marks() const { return marks_; }
    int markCount() const { return static_cast<int>(marks_.size()); }
    int maxMarks = 2048;  // oldest marks are overwritten beyond this
    void Clear();

private:
    bool enabled_ = true;
    float density_ = 1.0f;
    std::vector<SkidMark> marks_;
    // Per slot, the marks laid continuing it (some may since have been overwritten): an
    // overwritten slot's followers are found without a walk over every mark.
    std::vector<std::vector<int>> followers_;
    int next_ = 0;
};

// Implemented by components that want to know the wheel whose smoke they sit on.
class WheelSmokeReceiver {
public:
    virtual ~WheelSmokeReceiver() = default;
    virtual void SetWheelSmoke(WheelSkidSmoke* wheel) = 0;
};

class WheelSkidSmoke final : public Component {
    ENGINE_COMPONENT(WheelSkidSmoke)
public:
    Ref<GameObject> smokeObject;  // the wheel's smoke particle object
    bool emissionAllowed = true;
    float slipThreshold = 0.25f;
    float maxSmokeRate = 60.0f;  // particles per second at full slip

    WheelSkidSmoke() = default;

    float smokeRate() const { return smokeRate_; }
    float slip() const { return slip_; }

    void Awake() override;
    void FixedUpdate() override;
    void OnDisable() override;

private:
    void SetRate(float rate);
    // Found once, again after the hierarchy changed (the smoke's also when smokeObject is
    // pointed elsewhere).
    HierarchyFind<WheelCollider> wheel_;
    HierarchyFind<ParticleSystem> particles_;
    const GameObject* particlesOn_ = nullptr;
    float smokeRate_ = 0.0f;
    float slip_ = 0.0f;
    int lastMark_ = -1;
    Vector3 lastMarkAt_;
};

}  // namespace engine
