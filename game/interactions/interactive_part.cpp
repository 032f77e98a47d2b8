#include "game/interactions/interactive_part.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

#include "engine/core/gameobject.h"
#include "engine/core/world.h"
#include "game/interactions/interactions_manager.h"

namespace game {

namespace {

constexpr float kAlmostOne = 0.999999f;
constexpr float kRadToDeg = 57.29578f;
// A part this close to its closed rotation counts as closed.
constexpr float kClosedWithinDegrees = 1.0f;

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

}  // namespace

float HingeAngle(engine::Quaternion a, engine::Quaternion b) {
    float d = AbsDot(a, b);
    return d > kAlmostOne ? 0.0f : 2.0f * std::acos(d) * kRadToDeg;
}

void InteractivePart::SetState(int newState) {
    if (InteractionsManager* m = manager.get()) m->SetPart(index, newState);
}

// ------------------------------------------------------------------------------ HingePart

void HingePart::Initialize() {
    closedRotation = engine::Quaternion::Euler(closedRot);
    openedRotation = engine::Quaternion::Euler(openedRot);
}

void HingePart::Interact() {
    int next = state == 1 ? 0 : 1;
    state = next;
    SetState(next);
}

void HingePart::Update() {
    engine::Transform* t = transform();
    engine::Quaternion target = TargetRotation();
    engine::Quaternion current = t->localRotation();
    float angle = HingeAngle(current, target);
    if (angle != 0.0f)
        t->set_localRotation(engine::Quaternion::SlerpUnclamped(
            current, target, std::min(1.0f, degreesPerSecond * world().deltaTime() / angle)));
    else if (!SameBits(current, target.normalized()))
        t->set_localRotation(target);  // at rest the part is left as it is

    if (targetRenderers.empty()) return;
    engine::Quaternion now = t->localRotation();
    bool closed = AbsDot(now, closedRotation) > kAlmostOne ||
                  HingeAngle(now, closedRotation) < kClosedWithinDegrees;
    SetMaterial(closed);
}

void HingePart::SetMaterial(bool closed) {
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
        prevMaterial = slots[slot];
        initialized = true;
    }
    slots[slot] = closed ? closedMaterial : prevMaterial;
    r->set_sharedMaterials(std::move(slots));
}

// ------------------------------------------------------------------------------ MultiTargetPaint

void MultiTargetPaint::Update() {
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
