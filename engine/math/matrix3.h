#pragma once
// A 3x3 matrix, row by row: the linear part of a transform's world pose, kept so that mapping a
// point costs nine products instead of turning a quaternion into a matrix each time.
#include "engine/math/quaternion.h"
#include "engine/math/vector.h"

namespace engine {

struct Matrix3 {
    Vector3 r0{1, 0, 0}, r1{0, 1, 0}, r2{0, 0, 1};

    // The rotation of q, with the very coefficients Quaternion * Vector3 uses, so that
    // Rotation(q) * v and q * v agree to the bit.
    static Matrix3 Rotation(Quaternion q) {
        float x2 = q.x * 2, y2 = q.y * 2, z2 = q.z * 2;
        float xx = q.x * x2, yy = q.y * y2, zz = q.z * z2;
        float xy = q.x * y2, xz = q.x * z2, yz = q.y * z2;
        float wx = q.w * x2, wy = q.w * y2, wz = q.w * z2;
        return {{1 - (yy + zz), xy - wz, xz + wy},
                {xy + wz, 1 - (xx + zz), yz - wx},
                {xz - wy, yz + wx, 1 - (xx + yy)}};
    }

    Vector3 operator*(Vector3 v) const {
        return {r0.x * v.x + r0.y * v.y + r0.z * v.z, r1.x * v.x + r1.y * v.y + r1.z * v.z,
                r2.x * v.x + r2.y * v.y + r2.z * v.z};
    }
    // The transpose times v; for a rotation's matrix that is the inverse rotation, to the bit
    // the same as Rotation(Quaternion::Inverse(q)) * v.
    Vector3 TransposedTimes(Vector3 v) const {
        return {r0.x * v.x + r1.x * v.y + r2.x * v.z, r0.y * v.x + r1.y * v.y + r2.y * v.z,
                r0.z * v.x + r1.z * v.y + r2.z * v.z};
    }
    Matrix3 Transposed() const {
        return {{r0.x, r1.x, r2.x}, {r0.y, r1.y, r2.y}, {r0.z, r1.z, r2.z}};
    }
    Matrix3 operator*(const Matrix3& o) const {
        auto row = [&o](Vector3 r) {
            return Vector3{r.x * o.r0.x + r.y * o.r1.x + r.z * o.r2.x,
                           r.x * o.r0.y + r.y * o.r1.y + r.z * o.r2.y,
                           r.x * o.r0.z + r.y * o.r1.z + r.z * o.r2.z};
        };
        return {row(r0), row(r1), row(r2)};
    }
    // This matrix times diag(s): column j scaled by s[j].
    Matrix3 ScaledColumns(Vector3 s) const {
        return {Vector3::Scale(r0, s), Vector3::Scale(r1, s), Vector3::Scale(r2, s)};
    }
};

}  // namespace engine
