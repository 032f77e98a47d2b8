#pragma once
// Where a body's transform stands, from the pose of its centre of mass.
#include <cmath>
#include <cstdint>
#include <cstring>

#include "engine/math/quaternion.h"
#include "engine/math/vector.h"

namespace engine::physics_detail {

// `centre` less the body's centre of mass `com` turned by `q`: the position of the body's
// transform. A centre of mass at the origin (+0 in every component, as a body without solid
// colliders has: a camera mount riding on a car) turns by a finite `q` into zeros of either
// sign, and taking a zero of either sign away gives every finite component back bit for bit
// but -0 (-0 less -0 is +0); so such a body skips the turn unless a component of `centre` is
// -0 or not finite.
inline Vector3 TransformOrigin(Vector3 centre, Quaternion q, Vector3 com) {
    const auto positiveZero = [](float v) {
        std::uint32_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        return bits == 0u;
    };
    const auto negativeZero = [](float v) { return v == 0.0f && std::signbit(v); };
    if (positiveZero(com.x) && positiveZero(com.y) && positiveZero(com.z) && std::isfinite(q.x) &&
        std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w) && centre.IsFinite() &&
        !negativeZero(centre.x) && !negativeZero(centre.y) && !negativeZero(centre.z))
        return centre;
    return centre - q * com;
}

}  // namespace engine::physics_detail
