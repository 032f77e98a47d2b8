#include "engine/physics/wheel_collider.h"

#include <cmath>
#include <cstring>
#if defined(__SSE__)
#include <xmmintrin.h>
#endif

#include "engine/core/pose_bits.h"
#include "engine/core/world.h"

namespace engine {

WheelCollider::WheelCollider(const WheelCollider& o)
    : Collider(o),
      center(o.center),
      radius(o.radius),
      mass(o.mass),
      suspensionDistance(o.suspensionDistance),
      forceAppPointDistance(o.forceAppPointDistance),
      wheelDampingRate(o.wheelDampingRate),
      suspensionSpring(o.suspensionSpring),
      forwardFriction(o.forwardFriction),
      sidewaysFriction(o.sidewaysFriction),
      motorTorque(o.motorTorque),
      brakeTorque(o.brakeTorque),
      steerAngle(o.steerAngle) {}

Vector3 WheelCollider::suspensionOrigin() const {
    return transform()->TransformPoint(center);
}

namespace {

// The same tests the transforms make on the bits, so that a frame made here takes the shortcuts
// a pose takes: a local rotation that is the identity, a parent rotation that the product with it
// gives back, and a scale that turns with the child.
using pose_bits::IsIdentity;
using pose_bits::KeptByIdentityProduct;
using pose_bits::SameBits;
using pose_bits::Uniform;

// The rotation's matrix by columns, so that `turn * v + p` is made on whole vectors: each lane
// adds its row's three products in the row's order and then p's component, the very sums of
// Matrix3 * v + p, rounded alike.
class ColumnMap {
public:
    // The columns as Frame::columns keeps them.
    static void Columns(const Matrix3& m, float* out) {
        const float c[12] = {m.r0.x, m.r1.x, m.r2.x, 0.0f,   m.r0.y, m.r1.y,
                             m.r2.y, 0.0f,   m.r0.z, m.r1.z, m.r2.z, 0.0f};
        std::memcpy(out, c, sizeof c);
    }
#if defined(__SSE__)
    explicit ColumnMap(const float* columns)
        : c0_(_mm_load_ps(columns)), c1_(_mm_load_ps(columns + 4)), c2_(_mm_load_ps(columns + 8)) {}
    using Point = __m128;
    static Point Load(Vector3 v) {
        return _mm_setr_ps(v.x, v.y, v.z, 0.0f);
    }
    static Point Load(const float* p) {
        return _mm_load_ps(p);
    }
    static void Store(Point p, float* out) {
        _mm_store_ps(out, p);
    }
    static Vector3 Store(Point p) {
        alignas(16) float out[4];
        _mm_store_ps(out, p);
        return {out[0], out[1], out[2]};
    }
    // turn * (k * v) + p: Vector3::Scale by an even scale is k times each component.
    Point MapPlus(float k, Vector3 v, Point p) const {
        return Map(_mm_mul_ps(_mm_set1_ps(k), Load(v)), p);
    }
    // turn * Scale(s, v) + p.
    Point MapPlus(Vector3 s, Vector3 v, Point p) const {
        return Map(_mm_mul_ps(Load(s), Load(v)), p);
    }

private:
    Point Map(__m128 v, __m128 p) const {
        const __m128 x = _mm_shuffle_ps(v, v, _MM_SHUFFLE(0, 0, 0, 0));
        const __m128 y = _mm_shuffle_ps(v, v, _MM_SHUFFLE(1, 1, 1, 1));
        const __m128 z = _mm_shuffle_ps(v, v, _MM_SHUFFLE(2, 2, 2, 2));
        return _mm_add_ps(
            _mm_add_ps(_mm_add_ps(_mm_mul_ps(c0_, x), _mm_mul_ps(c1_, y)), _mm_mul_ps(c2_, z)), p);
    }
    __m128 c0_, c1_, c2_;
#else
    explicit ColumnMap(const float* c)
        : m_{{c[0], c[4], c[8]}, {c[1], c[5], c[9]}, {c[2], c[6], c[10]}} {}
    using Point = Vector3;
    static Point Load(Vector3 v) {
        return v;
    }
    static Point Load(const float* p) {
        return {p[0], p[1], p[2]};
    }
    static void Store(Point p, float* out) {
        out[0] = p.x;
        out[1] = p.y;
        out[2] = p.z;
        out[3] = 0.0f;
    }
    static Vector3 Store(Point p) {
        return p;
    }
    Point MapPlus(float k, Vector3 v, Point p) const {
        return m_ * Vector3::Scale({k, k, k}, v) + p;
    }
    Point MapPlus(Vector3 s, Vector3 v, Point p) const {
        return m_ * Vector3::Scale(s, v) + p;
    }

private:
    Matrix3 m_;
#endif
};

}  // namespace

bool WheelCollider::FrameFromLocals(Vector3& origin, Quaternion& rotation, ChainBase& base) const {
    // The parts from the wheel up to (not including) the root, each unturned in its parent.
    constexpr int kMaxDepth = 8;
    const Transform* chain[kMaxDepth];
    int n = 0;
    const Transform* root = transform();
    for (const Transform* up = root->parent(); up; up = up->parent()) {
        if (n == kMaxDepth || !IsIdentity(root->localRotation())) return false;
        chain[n++] = root;
        root = up;
    }
    // A root maps points with its quaternion, not with a matrix: its own path.
    if (n == 0) return false;
    // Each part takes its parent's rotation as it is (and so the root's matrix).
    const Quaternion q = root->localRotation();
    if (!base.made || !SameBits(base.rotation, q)) {
        if (!KeptByIdentityProduct(q)) return false;
        base.made = true;
        base.rotation = q;
        base.turn = Matrix3::Rotation(q);
        ColumnMap::Columns(base.turn, base.columns);
        base.top = nullptr;
    }
    const ColumnMap map(base.columns);
    // Each part's pose is its parent's map of its scaled local position plus the parent's
    // position; below an even scale the map is the rotation's matrix and the scales fold into
    // the child's. The sums are the transforms' own, in the same order. The part right below
    // the root (a car's "Wheels") is the same for every wheel of a body.
    const Transform* top = chain[n - 1];
    if (base.top != top) {
        const Vector3 s = root->localScale();
        if (!Uniform(s)) return false;
        ColumnMap::Store(
            map.MapPlus(s.x, top->localPosition(), ColumnMap::Load(root->localPosition())),
            base.topPosition);
        base.topScale = top->localScale() * s.x;
        base.top = top;
    }
    ColumnMap::Point position = ColumnMap::Load(base.topPosition);
    Vector3 scale = base.topScale;
    for (int i = n - 2; i >= 0; --i) {
        if (!Uniform(scale)) return false;
        const Transform* part = chain[i];
        position = map.MapPlus(scale.x, part->localPosition(), position);
        scale = part->localScale() * scale.x;
    }
    // suspensionOrigin(): the wheel's map of its scaled centre plus its position.
    origin = ColumnMap::Store(map.MapPlus(scale, center, position));
    rotation = q;
    return true;
}

Bounds WheelCollider::bounds() const {
    Vector3 p;
    Quaternion q;
    GetWorldPose(p, q);
    float r = std::fabs(radius);
    Bounds b;
    b.center = p;
    b.extents = {r, r, r};
    return b;
}

bool WheelCollider::GetGroundHit(WheelHit& hit) const {
    if (!st_.grounded) return false;
    hit = st_.hit;
    if (!st_.ground) hit.collider = nullptr;
    return true;
}

void WheelCollider::GetWorldPose(Vector3& position, Quaternion& rotation) const {
    const Transform* t = transform();
    Vector3 up = t->up();
    float travel = suspensionDistance > 0.0f ? suspensionDistance : 0.0f;
    float drop = st_.grounded ? travel - st_.compression : travel;
    if (drop < 0.0f) drop = 0.0f;
    position = suspensionOrigin() - up * drop;
    rotation = t->rotation() * Quaternion::Euler(0.0f, steerAngle, 0.0f) *
               Quaternion::Euler(st_.rollAngle, 0.0f, 0.0f);
}

}  // namespace engine
