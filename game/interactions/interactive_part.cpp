/*
 * Swings hinged parts towards their open or closed rotation and swaps materials as they shut. A
 * toggle only changes a part's state, and Update then turns the part a little each frame until
 * Turn finds it exactly on target and records it in rest_. While that record matches, Update skips
 * the angle work. Initialize must come first, since it computes the two rotations from the editor
 * angles. MultiTargetPaint does the same material swap for a renderer that depends on several
 * hinges.
 */
#include "game/interactions/interactive_part.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "engine/core/gameobject.h"
#include "engine/core/world.h"
#include "game/interactions/interactions_manager.h"

namespace game {

namespace {

// Rotations whose dot product is above this count as equal. The matching angle is 2 *
// acos(0.999999), about 0.16 degrees.
constexpr float kAlmostOne = 0.999999f;
constexpr float kRadToDeg = 57.29578f;
// A part this close to its closed rotation counts as closed.
constexpr float kClosedWithinDegrees = 1.0f;

// q and -q are the same rotation, hence the absolute value. The cap at 1 keeps rounding from
// handing acos a value outside its range, which would give NaN.
float AbsDot(engine::Quaternion a, engine::Quaternion b) {
    return std::min(std::fabs(engine::Quaternion::Dot(a, b)), 1.0f);
}

// Whether writing `b` would store exactly what is there (the sign of a zero included).
bool SameBits(engine::Quaternion a, engine::Quaternion b) {
    return std::bit_cast<std::uint32_t>(a.x) == std::bit_cast<std::uint32_t>(b.x) &&
           std::bit_cast<std::uint32_t>(a.y) == std::bit_cast<std::uint32_t>(b.y) &&
           std::bit_cast<std::uint32_t>(a.z) == std::bit_cast<std::uint32_t>(b.z) &&
           std::bit_cast<std::uint32_t>(a.w) == std::bit_cast<std::uint32_t>(b.w);
}

// The same bits in all three pairs, tested in 64-bit halves.
static_assert(sizeof(engine::Quaternion) == 16);
bool SameBits3(const engine::Quaternion (&a)[3], const engine::Quaternion (&b)[3]) {
    // Three quaternions of 16 bytes make 48 bytes, which is six 64-bit words. Copying with memcpy
    // avoids reading floats through a pointer of another type.
    std::uint64_t a64[6], b64[6];
    std::memcpy(a64, a, sizeof a64);
    std::memcpy(b64, b, sizeof b64);
    std::uint64_t diff = 0;
    for (int i = 0; i < 6; ++i)
        diff |= a64[i] ^ b64[i];
    return diff == 0;
}

}  // namespace

// A dot product of 0.5 gives 2 * 60 = 120 degrees.
float HingeAngle(engine::Quaternion a, engine::Quaternion b) {
    float d = AbsDot(a, b);
    return d > kAlmostOne ? 0.0f : 2.0f * std::acos(d) * kRadToDeg;
}

void InteractivePart::SetState(int newState) {
    // Without a manager nothing is sent, and only the state the part has set for itself changes.
    if (InteractionsManager* m = manager.get()) m->SetPart(index, newState);
}

// ------------------------------------------------------------------------------ HingePart

void HingePart::Initialize() {
    closedRotation = engine::Quaternion::Euler(closedRot);
    openedRotation = engine::Quaternion::Euler(openedRot);
}

void HingePart::Interact() {
    int next = state == 1 ? 0 : 1;
    // Set before the call goes out, so a second press toggles from the new state even if the first
    // call has not come back yet.
    state = next;
    SetState(next);
}

bool HingePart::NearClosed(engine::Quaternion q) const {
    // The dot test spares a fully shut part the acos. Otherwise 0.9 degrees counts as closed and
    // 1.0 does not.
    return AbsDot(q, closedRotation) > kAlmostOne ||
           HingeAngle(q, closedRotation) < kClosedWithinDegrees;
}

void HingePart::Update() {
    // Most parts stay shut the whole drive: at rest, the same bits give the same outcome.
    if (rest_.valid) {
        // A toggle changes the target and an outside write changes the current rotation, so either
        // one breaks the match and leads to Turn.
        const engine::Quaternion now[3] = {transform()->localRotation(), TargetRotation(),
                                           closedRotation};
        if (SameBits3(now, rest_.key)) {
            // Catches up when renderers were added after the part came to rest, since Turn skips
            // the material while the list is empty.
            if (!targetRenderers.empty() && materialEnabled_ != rest_.shut) SetMaterial(rest_.shut);
            return;
        }
    }
    Turn();
}

void HingePart::Turn() {
    engine::Transform* t = transform();
    const engine::Quaternion target = TargetRotation();
    const engine::Quaternion current = t->localRotation();
    rest_.valid = false;
    float angle = HingeAngle(current, target);
    if (angle != 0.0f) {
        // The fraction is this frame's share of the angle left: 90 degrees per second over 0.02 s
        // is 1.8 degrees, or 0.04 of 45. The cap at 1 stops the unclamped slerp from overshooting
        // on a long frame.
        t->set_localRotation(engine::Quaternion::SlerpUnclamped(
            current, target, std::min(1.0f, degreesPerSecond * world().deltaTime() / angle)));
    } else if (!SameBits(current, target.normalized())) {
        // Within the tolerance the target itself is written, which removes the last small error.
        // Rest is recorded on a later frame, once the bits match.
        t->set_localRotation(target);  // at rest the part is left as it is
    } else {
        rest_ = Rest{{current, target, closedRotation}, NearClosed(current), true};
    }

    if (targetRenderers.empty()) return;
    SetMaterial(rest_.valid ? rest_.shut : NearClosed(t->localRotation()));
}

void HingePart::SetMaterial(bool closed) {
    // Acting only on a change keeps the material arrays from being copied and written back every
    // frame.
    if (materialEnabled_ == closed) return;
    materialEnabled_ = closed;
    for (TargetRenderer& r : targetRenderers)
        r.Set(closed);
}

void HingePart::TargetRenderer::Set(bool closed) {
    engine::Renderer* r = meshRenderer.get();
    if (!r) return;
    std::vector<engine::MaterialPtr> slots = r->sharedMaterials();
    // A slot the renderer does not have is left alone: the array is not grown for it.
    if (materialIndex < 0 || materialIndex >= static_cast<int>(slots.size())) return;
    const auto slot = static_cast<size_t>(materialIndex);
    if (!initialized) {
        // The first call that reaches a valid slot saves the material found there, and that one is
        // put back whenever the part opens.
        prevMaterial = slots[slot];
        initialized = true;
    }
    slots[slot] = closed ? closedMaterial : prevMaterial;
    // slots is a local copy, so the change shows only once it is handed back to the renderer.
    r->set_sharedMaterials(std::move(slots));
}

// ------------------------------------------------------------------------------ MultiTargetPaint

void MultiTargetPaint::Update() {
    // A missing part counts as closed, and so does an empty list, for which all_of returns true.
    bool allClosed = std::all_of(connectedParts.begin(), connectedParts.end(),
                                 [](const engine::Ref<HingePart>& p) {
                                     const HingePart* h = p.get();
                                     return !h || h->MaterialEnabled();
                                 });
    if (allClosed == materialEnabled) return;
    materialEnabled = allClosed;
    targetRenderer.Set(allClosed);
}

}  // namespace game
