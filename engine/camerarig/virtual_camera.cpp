/*
 * Places and turns camera transforms once a frame, in the late phase. One rig only rotates toward
 * its aim point; the free-look rig first moves its axes by their input, then takes its place on an
 * orbit around its follow target and last turns to its look-at target. That order matters, since
 * the orbit is computed from the axis values and the view direction is measured from the new
 * position.
 */
#include "engine/camerarig/virtual_camera.h"

#include <cmath>

#include "engine/camerarig/rig_input.h"
#include "engine/core/world.h"

namespace engine {

Vector3 VirtualCamera::aimPoint() const {
    if (Transform* t = lookAt.get()) return t->position() + t->rotation() * aim.trackedObjectOffset;
    Transform* self = transform();
    return self ? self->position() + self->forward() : Vector3{};
}

void VirtualCamera::LateUpdate() {
    Transform* t = lookAt.get();
    if (!t || !aim.enabled) return;
    Vector3 dir = aimPoint() - transform()->position();
    // Below a distance of 1e-5 there is no usable direction, so the last rotation stays.
    if (dir.sqrMagnitude() < 1e-10f) return;
    transform()->set_rotation(Quaternion::LookRotation(dir) * Quaternion::Euler(0, 0, lens.roll));
}

void AxisState::Validate() {
    // Must come first: NaN fails every comparison below and would pass through them. The 0 put in
    // its place is still brought into the range.
    if (!std::isfinite(value)) value = 0.0f;
    if (maxValue < minValue) maxValue = minValue;
    float range = maxValue - minValue;
    if (wrap && range > 0.0f) {
        // fmod handles an overshoot of several turns at once. In -180..180, 190 becomes -180 +
        // fmod(370, 360) = -170, and -190 becomes 180 - 10 = 170.
        if (value > maxValue) value = minValue + std::fmod(value - minValue, range);
        if (value < minValue) value = maxValue - std::fmod(maxValue - value, range);
    } else {
        value = Mathf::Clamp(value, minValue, maxValue);
    }
}

void AxisState::Update(World& world, float dt) {
    if (!inputAxisName.empty()) inputAxisValue = RigInput::GetInputAxis(world, inputAxisName);
    float input = invertInput ? -inputAxisValue : inputAxisValue;
    if (input != 0.0f && std::isfinite(dt)) {
        value += input * maxSpeed * dt;
        Validate();
    }
}

FreeLook::FreeLook() {
    xAxis.inputAxisName = "Mouse X";
    yAxis = AxisState{0.5f, 0.0f, 1.0f, false, "Mouse Y", 2.0f, false, 0.0f};
}

FreeLook::Orbit FreeLook::currentOrbit() const {
    // Clamped again because Update validates only when there is input, so a value set by code may
    // lie outside 0..1.
    float y = Mathf::Clamp01(yAxis.value);
    const Orbit& top = orbits[0];
    const Orbit& mid = orbits[1];
    const Orbit& bottom = orbits[2];
    if (y >= 0.5f) {
        // Each half of the range is stretched to 0..1. With the default orbits, y = 0.75 gives t =
        // 0.5, so height 3.5 and radius 2.375.
        float t = (y - 0.5f) * 2.0f;
        return {Mathf::LerpUnclamped(mid.height, top.height, t),
                Mathf::LerpUnclamped(mid.radius, top.radius, t)};
    }
    float t = y * 2.0f;
    return {Mathf::LerpUnclamped(bottom.height, mid.height, t),
            Mathf::LerpUnclamped(bottom.radius, mid.radius, t)};
}

Vector3 FreeLook::cameraPosition() const {
    Transform* f = follow.get();
    Vector3 center = f ? f->position() : (transform() ? transform()->position() : Vector3{});
    Orbit o = currentOrbit();
    // Only the horizontal axis turns the offset; the follow target's own rotation plays no part.
    // At 0 the camera stands `radius` behind the centre along -z.
    Vector3 offset = Quaternion::Euler(0, xAxis.value, 0) * Vector3(0, o.height, -o.radius);
    return center + offset;
}

void FreeLook::LateUpdate() {
    float dt = world().deltaTime();
    xAxis.Update(world(), dt);
    yAxis.Update(world(), dt);
    if (follow) transform()->set_position(cameraPosition());
    if (Transform* t = lookAt.get()) {
        Vector3 dir = t->position() - transform()->position();
        if (dir.sqrMagnitude() > 1e-10f)
            transform()->set_rotation(Quaternion::LookRotation(dir) *
                                      Quaternion::Euler(0, 0, lens.roll));
    }
}

}  // namespace engine
