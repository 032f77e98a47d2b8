#pragma once
// Where a body's transform stands, from the pose of its centre of mass.
#include <cmath>
#include <cstdint>
#include <cstring>

#include "engine/math/quaternion.h"
#include "engine/math/vector.h"

namespace engine::physics_detail {

namespace body_origin_detail {

inline bool PositiveZero(float v) {
    std::uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return bits == 0u;
}

inline bool NegativeZero(float v) {
    return v == 0.0f && std::signbit(v);
}

// The turn's matrix multiplies pairs of components: up to this size none of its entries
// overflows, so each stays finite and a zero times it stays a zero.
inline bool TurnEntriesFinite(float v) {
    return std::fabs(v) <= 1e18f;  // false for NaN too
}

// Whether `at` plus or less `com` turned by `q` is `at` to the bit without the turn. A centre
// of mass at the origin (+0 in every component; a camera mount's, which has no solid
// colliders, and that of a car whose colliders balance about its origin) turns by a `q` whose
// matrix is finite into zeros of either sign, and adding or taking away a zero of either sign
// gives every finite component back bit for bit but -0 (-0 less -0, and -0 plus +0, are +0).
inline bool TurnNotNeeded(Vector3 at, Quaternion q, Vector3 com) {
    return PositiveZero(com.x) && PositiveZero(com.y) && PositiveZero(com.z) &&
           TurnEntriesFinite(q.x) && TurnEntriesFinite(q.y) && TurnEntriesFinite(q.z) &&
           TurnEntriesFinite(q.w) && at.IsFinite() && !NegativeZero(at.x) && !NegativeZero(at.y) &&
           !NegativeZero(at.z);
}

}  // namespace body_origin_detail

// `centre` less the body's centre of mass `com` turned by `q`: the position of the body's
// transform.
inline Vector3 TransformOrigin(Vector3 centre, Quaternion q, Vector3 com) {
    if (body_origin_detail::TurnNotNeeded(centre, q, com)) return centre;
    return centre - q * com;
}

// `origin` plus the body's centre of mass `com` turned by `q`: where its centre of mass is.
inline Vector3 CentreOfMass(Vector3 origin, Quaternion q, Vector3 com) {
    if (body_origin_detail::TurnNotNeeded(origin, q, com)) return origin;
    return origin + q * com;
}

}  // namespace engine::physics_detail
