/*
 * Builds rotations from axes, directions and vector pairs, reads them back as Euler angles and
 * blends between them. A quaternion and its negation are the same rotation, so Angle and the
 * blends look at the sign of the dot product to go the shorter way. Slerp and RotateTowards both
 * end in SlerpUnclamped, which hands nearly equal rotations to LerpUnclamped.
 */
#include "engine/math/quaternion.h"

#include <cmath>

namespace engine {

namespace {
float NormalizeAngle(float deg) {
    float r = Mathf::Repeat(deg, 360.0f);
    // A tiny negative angle plus 360 rounds to exactly 360 in float; folding it to 0 keeps the
    // result below 360.
    return r >= 360.0f ? 0.0f : r;
}
}  // namespace

Quaternion Quaternion::AngleAxis(float deg, Vector3 axis) {
    Vector3 n = axis.normalized();
    // An axis too short to normalize comes back as zero and means no rotation.
    if (n.sqrMagnitude() == 0.0f) return identity();
    float h = deg * Mathf::Deg2Rad * 0.5f;
    float s = std::sin(h);
    return {n.x * s, n.y * s, n.z * s, std::cos(h)};
}

Vector3 Quaternion::eulerAngles() const {
    // The matrix elements below are those of a unit quaternion, so any drift in length is removed
    // first.
    Quaternion q = Normalize(*this);
    float r00 = 1 - 2 * (q.y * q.y + q.z * q.z);
    float r01 = 2 * (q.x * q.y - q.w * q.z);
    float r02 = 2 * (q.x * q.z + q.w * q.y);
    float r12 = 2 * (q.y * q.z - q.w * q.x);
    float r20 = 2 * (q.x * q.z - q.w * q.y);
    float r21 = 2 * (q.y * q.z + q.w * q.x);
    float r22 = 1 - 2 * (q.x * q.x + q.y * q.y);
    // |cos pitch|; atan2 keeps the pitch accurate close to straight up or down, where asin
    // of a value near 1 would not.
    float cosPitch = std::sqrt(r02 * r02 + r22 * r22);
    // r12 is minus the sine of the pitch, and cosPitch is never negative, so the pitch lies within
    // -90..90 before wrapping. A rotation made with pitch 100 therefore reads back as pitch 80
    // with yaw and roll at 180.
    float ex = std::atan2(-r12, cosPitch);
    // Yaw from the third column while it still carries a direction; at the pole itself the
    // roll folds into the yaw.
    float ey = cosPitch > 1e-6f ? std::atan2(r02, r22) : std::atan2(-r20, r00);
    // Roll from the yaw-free first row (cos roll, -sin roll), which stays well conditioned
    // near the pole, unlike the second row that shrinks with cos pitch.
    float cy = std::cos(ey), sy = std::sin(ey);
    float ez = std::atan2(-(cy * r01 - sy * r21), cy * r00 - sy * r20);
    return {NormalizeAngle(ex * Mathf::Rad2Deg), NormalizeAngle(ey * Mathf::Rad2Deg),
            NormalizeAngle(ez * Mathf::Rad2Deg)};
}

bool Quaternion::IsFinite() const {
    return std::isfinite(x) && std::isfinite(y) && std::isfinite(z) && std::isfinite(w);
}

float Quaternion::Angle(Quaternion a, Quaternion b) {
    float d = std::fmin(std::fabs(Dot(a, b)), 1.0f);
    // The cap at 1 keeps acos in its domain. Rotations less than about 0.16 degrees apart count as
    // the same, which RotateTowards uses as its arrival test.
    return d > 1.0f - 1e-6f ? 0.0f : std::acos(d) * 2.0f * Mathf::Rad2Deg;
}

Quaternion Quaternion::LerpUnclamped(Quaternion a, Quaternion b, float t) {
    // Negating b keeps its rotation but puts it on a's side, so the blend takes the shorter arc.
    if (Dot(a, b) < 0) b = {-b.x, -b.y, -b.z, -b.w};
    return Normalize({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                      a.w + (b.w - a.w) * t});
}

Quaternion Quaternion::Lerp(Quaternion a, Quaternion b, float t) {
    return LerpUnclamped(a, b, Mathf::Clamp01(t));
}

Quaternion Quaternion::SlerpUnclamped(Quaternion a, Quaternion b, float t) {
    float d = Dot(a, b);
    if (d < 0) {
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    // sin(theta) nears 0 for close rotations and the weights would lose accuracy. The limit is a
    // theta of about 1.8 degrees, or 3.6 degrees of rotation, where a normalized straight blend
    // hardly differs.
    if (d > 0.9995f) return LerpUnclamped(a, b, t);
    float theta = std::acos(Mathf::Clamp(d, -1.0f, 1.0f));
    float s = std::sin(theta);
    // theta is half the rotation between a and b. For rotations 90 degrees apart and t = 0.5, both
    // weights are sin(22.5) / sin(45) = 0.541.
    float wa = std::sin((1 - t) * theta) / s;
    float wb = std::sin(t * theta) / s;
    return Normalize(
        {a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb});
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) {
    return SlerpUnclamped(a, b, Mathf::Clamp01(t));
}

Quaternion Quaternion::RotateTowards(Quaternion from, Quaternion to, float maxDegrees) {
    float angle = Angle(from, to);
    // Snaps to the target and also keeps the division below away from zero.
    if (angle == 0.0f) return to;
    // The step becomes a share of the remaining angle: 30 of 90 degrees gives t = 1/3. Only the
    // upper end is capped, so a negative maxDegrees turns away from the target.
    return SlerpUnclamped(from, to, Mathf::Min(1.0f, maxDegrees / angle));
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
    Vector3 f = forward.normalized();
    if (f.sqrMagnitude() == 0.0f) return identity();
    Vector3 r = Vector3::Cross(up, f).normalized();
    if (r.sqrMagnitude() == 0.0f) {
        // Forward parallel to up: pick any perpendicular right.
        r = Vector3::Cross(std::fabs(f.y) < 0.9f ? Vector3::up() : Vector3::forward(), f)
                .normalized();
    }
    Vector3 u = Vector3::Cross(f, r);
    // Columns r, u, f form the rotation matrix.
    float m00 = r.x, m01 = u.x, m02 = f.x;
    float m10 = r.y, m11 = u.y, m12 = f.y;
    float m20 = r.z, m21 = u.z, m22 = f.z;
    float trace = m00 + m11 + m22;
    Quaternion q;
    // Each branch divides by s, four times one quaternion component, and the choice keeps that
    // component away from zero. Looking straight back with up (0, 1, 0) gives trace -1, takes the
    // m11 branch with s = 4 and yields (0, 1, 0, 0).
    if (trace > 0) {
        float s = std::sqrt(trace + 1.0f) * 2;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return Normalize(q);
}

Quaternion Quaternion::FromToRotation(Vector3 from, Vector3 to) {
    Vector3 a = from.normalized(), b = to.normalized();
    float d = Vector3::Dot(a, b);
    if (d > 0.999999f) return identity();
    // Opposite directions have no unique axis and their cross product vanishes, so a half turn
    // about some perpendicular axis is used. Crossing with right fails when a lies along x; up
    // then serves instead.
    if (d < -0.999999f) {
        Vector3 axis = Vector3::Cross(Vector3::right(), a);
        if (axis.sqrMagnitude() < 1e-6f) axis = Vector3::Cross(Vector3::up(), a);
        return AngleAxis(180.0f, axis);
    }
    Vector3 c = Vector3::Cross(a, b);
    // The cross product has length sin(angle) and w is 1 + cos(angle), which normalizes to the
    // half-angle form. From x to y this is (0, 0, 1, 1), a quarter turn about z. A zero input
    // vector ends up as the identity.
    return Normalize({c.x, c.y, c.z, 1.0f + d});
}

}  // namespace engine
