/*
 * Lays skid marks and drives tyre smoke from wheel slip. WheelSkidSmoke measures slip each physics
 * step, sets the smoke rate, then asks the World's shared Skidmarks for a mark once the wheel has
 * moved far enough. Each wheel remembers the index of its last mark and passes it back, which
 * chains marks into a trail. Forgetting that index is how a trail ends.
 */
#include "engine/vehicle/skidmarks.h"

#include <algorithm>
#include <cmath>

#include "engine/core/world.h"
#include "engine/physics/wheel_collider.h"
#include "engine/render/particle_system.h"
#include "engine/vehicle/vehicle_settings.h"

namespace engine {

Skidmarks& Skidmarks::Of(World& world) {
    return world.Get<Skidmarks>();
}

void Skidmarks::SetMarks(bool enabled, float density) {
    // The switch takes effect even when the density is NaN and therefore ignored.
    enabled_ = enabled;
    set_markDensity(density);
}

void Skidmarks::set_markDensity(float d) {
    if (std::isnan(d)) return;
    density_ = Mathf::Clamp01(d);
}

float Skidmarks::spacing() const {
    // Density 1 gives a mark every 0.25 units and 0.5 one every 0.5. Density 0 gives infinity, a
    // distance no wheel can cover.
    return density_ > 0.0f ? 0.25f / density_ : Mathf::Infinity;
}

int Skidmarks::AddMark(Vector3 position, Vector3 normal, float intensity, int previous) {
    if (!enabled_ || !(density_ > 0.0f) || maxMarks <= 0) return -1;
    SkidMark m{position, normal, Mathf::Clamp01(intensity), previous};
    int index;
    if (static_cast<int>(marks_.size()) < maxMarks) {
        index = static_cast<int>(marks_.size());
        marks_.push_back(m);
    } else {
        // The modulo keeps the slot in range if maxMarks was lowered since next_ was set.
        index = next_ % maxMarks;
        marks_[static_cast<size_t>(index)] = m;
        // Marks that continued the overwritten one now start their own trail.
        if (static_cast<size_t>(index) < followers_.size()) {
            auto& followers = followers_[static_cast<size_t>(index)];
            // In a full ring of 4 where mark 1 continues mark 0, the fifth mark takes slot 0 and
            // mark 1's link becomes -1. The link is checked first because slot 1 may by now hold a
            // mark of another trail.
            for (int f : followers)
                if (f != index && marks_[static_cast<size_t>(f)].previous == index)
                    marks_[static_cast<size_t>(f)].previous = -1;
            followers.clear();
        }
    }
    // A link to a slot the ring never reaches can never be cut: nothing to note.
    if (previous >= 0 && previous < std::max(maxMarks, markCount())) {
        if (static_cast<size_t>(previous) >= followers_.size())
            followers_.resize(static_cast<size_t>(previous) + 1);
        followers_[static_cast<size_t>(previous)].push_back(index);
    }
    next_ = (index + 1) % maxMarks;
    return index;
}

void Skidmarks::Clear() {
    marks_.clear();
    followers_.clear();
    next_ = 0;
}

void WheelSkidSmoke::Awake() {
    GameObject* smoke = smokeObject.get();
    if (!smoke) return;
    if (world().activeScene().buildIndex == VehicleSettings::Of(world()).noSmokeBuildIndex)
        smoke->SetActive(false);
    // The pointers are copied first, so a receiver that adds a component during the call cannot
    // upset the iteration.
    std::vector<Component*> comps;
    for (auto& c : smoke->components())
        comps.push_back(c.get());
    for (Component* c : comps)
        if (auto* r = dynamic_cast<WheelSmokeReceiver*>(c)) r->SetWheelSmoke(this);
}

// Inlined into the step, its one caller.
[[gnu::always_inline]] inline void WheelSkidSmoke::SetRate(float rate) {
    smokeRate_ = rate;
    GameObject* smoke = smokeObject.get();
    if (!smoke) return;
    // The cached particle system belongs to the previous smoke object, so it is dropped when the
    // object changes.
    if (smoke != particlesOn_) {
        particles_.Invalidate();
        particlesOn_ = smoke;
    }
    if (auto* ps =
            particles_.Get(world(), [smoke] { return smoke->GetComponent<ParticleSystem>(); }))
        ps->emission.rateOverTime = rate;
}

void WheelSkidSmoke::FixedUpdate() {
    WheelCollider* w = wheel_.Get(world(), [this] { return GetComponent<WheelCollider>(); });
    // The wheel's own hit, read where it is (GetGroundHit would copy it whole).
    const WheelHit* hitp = w && w->state().grounded ? &w->state().hit : nullptr;
    const bool grounded = hitp != nullptr;
    slip_ = grounded ? std::max(std::fabs(hitp->forwardSlip), std::fabs(hitp->sidewaysSlip)) : 0.0f;
    bool slipping = grounded && slip_ > slipThreshold;
    float strength =
        slipping ? Mathf::Clamp01((slip_ - slipThreshold) / (1.0f - slipThreshold)) : 0.0f;
    // With the defaults, slip 0.4 gives strength 0.15 / 0.75 = 0.2, or 12 particles per second.
    // The floor of 0.1 makes even the slightest slide emit 6.
    SetRate(slipping && emissionAllowed ? maxSmokeRate * std::max(strength, 0.1f) : 0.0f);

    // The World's marks are looked up only for a slipping tyre, which is seldom.
    if (!slipping) {
        // The next slide starts its own trail instead of being joined to this one across the gap.
        lastMark_ = -1;
        return;
    }
    Skidmarks& marks = Skidmarks::Of(world());
    if (!marks.marksEnabled() || !(marks.markDensity() > 0.0f)) {
        lastMark_ = -1;
        return;
    }
    const WheelHit& hit = *hitp;
    Vector3 at = hit.point + hit.normal * 0.02f;
    // lastMarkAt_ stays put on this return, so short steps add up until the spacing is reached.
    if (lastMark_ >= 0 && Vector3::Distance(at, lastMarkAt_) < marks.spacing()) return;
    lastMark_ = marks.AddMark(at, hit.normal, std::max(strength, 0.1f), lastMark_);
    lastMarkAt_ = at;
}

void WheelSkidSmoke::OnDisable() {
    lastMark_ = -1;
    smokeRate_ = 0.0f;
}

}  // namespace engine
