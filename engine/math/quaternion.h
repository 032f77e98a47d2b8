#pragma once
// Rotations. Euler angles are applied Z, then X, then Y; eulerAngles reads back in [0, 360).
#include "engine/math/vector.h"

namespace engine {

struct Quaternion {
    float x = 0, y = 0, z = 0, w = 1;
    constexpr Quaternion() = default;
    constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    static constexpr Quaternion identity() { return {0, 0, 0, 1}; }
    // Inline, like Normalize below: rotations by Euler angles are made every frame.
    static Quaternion Euler(float xDeg, float yDeg, float zDeg);
    static Quaternion Euler(Vector3 e) { return Euler(e.x, e.y, e.z); }
    static Quaternion AngleAxis(float deg, Vector3 axis);
    static Quaternion LookRotation(Vector3 forward, Vector3 up = Vector3::up());
    static Quaternion FromToRotation(Vector3 from, Vector3 to);
    static Quaternion Inverse(Quaternion q) { return {-q.x, -q.y, -q.z, q.w}; }
    static float Dot(Quaternion a, Quaternion b) {
        return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    }
    // Angle in degrees between two rotations.
    static float Angle(Quaternion a, Quaternion b);
    static Quaternion Lerp(Quaternion a, Quaternion b, float t);
    static Quaternion LerpUnclamped(Quaternion a, Quaternion b, float t);
    static Quaternion Slerp(Quaternion a, Quaternion b, float t);
    static Quaternion SlerpUnclamped(Quaternion a, Quaternion b, float t);
    static Quaternion RotateTowards(Quaternion from, Quaternion to, float maxDegrees);
    // Inline: it sits on every rotation a frame makes.
    static Quaternion Normalize(Quaternion q) {
        const float d = Dot(q, q);
        // A product of unit rotations drifts from unit length by a few float steps: there one
        // Newton step from 1 gives 1/sqrt(d) to well under a float step (the error is 3/8 of
        // the drift squared), without the square root and four divisions.
        const float drift = d - 1.0f;
        if (drift > -1e-4f && drift < 1e-4f) {
            const float k = 1.5f - 0.5f * d;
            return {q.x * k, q.y * k, q.z * k, q.w * k};
        }
        float m = std::sqrt(d);
        if (m < Mathf::Epsilon) return identity();
        return {q.x / m, q.y / m, q.z / m, q.w / m};
    }

    Vector3 eulerAngles() const;
    Quaternion normalized() const { return Normalize(*this); }
    bool IsFinite() const;

    Quaternion operator*(Quaternion o) const {
        return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y + y * o.w + z * o.x - x * o.z,
                w * o.z + z * o.w + x * o.y - y * o.x, w * o.w - x * o.x - y * o.y - z * o.z};
    }
    // Inline: every direction and point a transform turns goes through it.
    Vector3 operator*(Vector3 v) const {
        float x2 = x * 2, y2 = y * 2, z2 = z * 2;
        float xx = x * x2, yy = y * y2, zz = z * z2;
        float xy = x * y2, xz = x * z2, yz = y * z2;
        float wx = w * x2, wy = w * y2, wz = w * z2;
        return {(1 - (yy + zz)) * v.x + (xy - wz) * v.y + (xz + wy) * v.z,
                (xy + wz) * v.x + (1 - (xx + zz)) * v.y + (yz - wx) * v.z,
                (xz - wy) * v.x + (yz + wx) * v.y + (1 - (xx + yy)) * v.z};
    }
    // Rotations equal when they are (almost) the same orientation, as the engine compares them.
    bool operator==(Quaternion o) const { return Dot(*this, o) > 1.0f - 1e-6f; }
    bool operator!=(Quaternion o) const { return !(*this == o); }
};

namespace detail {
// A half-angle's sine and cosine in one call: the same bits as std::sin and std::cos, at about
// the price of one of them.
inline void SinCos(float a, float& s, float& c) {
    ::sincosf(a, &s, &c);
}
}  // namespace detail

inline Quaternion Quaternion::Euler(float xDeg, float yDeg, float zDeg) {
    float hx = xDeg * Mathf::Deg2Rad * 0.5f;
    float hy = yDeg * Mathf::Deg2Rad * 0.5f;
    float hz = zDeg * Mathf::Deg2Rad * 0.5f;
    // Most rotations turn about one axis: then the product of the three turns is that axis's
    // turn alone (the other factors are the identity), to the bit.
    const bool x0 = hx == 0.0f, y0 = hy == 0.0f, z0 = hz == 0.0f;
    float s, c;
    if (x0 && z0) {
        if (y0) return identity();
        detail::SinCos(hy, s, c);
        return {0, s, 0, c};
    }
    if (y0 && z0) {
        detail::SinCos(hx, s, c);
        return {s, 0, 0, c};
    }
    if (x0 && y0) {
        detail::SinCos(hz, s, c);
        return {0, 0, s, c};
    }
    Quaternion qx, qy, qz;
    detail::SinCos(hx, qx.x, qx.w);
    detail::SinCos(hy, qy.y, qy.w);
    detail::SinCos(hz, qz.z, qz.w);
    return qy * qx * qz;
}

}  // namespace engine
