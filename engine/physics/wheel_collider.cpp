#include "engine/physics/wheel_collider.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#if defined(__SSE__)
#include <xmmintrin.h>
#endif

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

// The same tests the transforms make on the bits (see Transform::UpdatePose): a local rotation
// that is the identity, a parent rotation that the product with it gives back, and a scale that
// turns with the child (the same on every axis, neither zero nor NaN).
bool IsIdentity(Quaternion q) {
    constexpr Quaternion kIdentity = Quaternion::identity();
    return std::memcmp(&q, &kIdentity, sizeof q) == 0;
}

bool KeptByIdentityProduct(Quaternion p) {
    auto kept = [](float f) {
        const std::uint32_t u = std::bit_cast<std::uint32_t>(f);
        return (u & 0x7f800000u) != 0x7f800000u && u != 0x80000000u;
    };
    return kept(p.x) && kept(p.y) && kept(p.z) && kept(p.w);
}

bool Uniform(Vector3 s) {
    const std::uint32_t x = std::bit_cast<std::uint32_t>(s.x);
    const std::uint32_t y = std::bit_cast<std::uint32_t>(s.y);
    const std::uint32_t z = std::bit_cast<std::uint32_t>(s.z);
    return x == y && y == z && (x & 0x7fffffffu) - 1u < 0x7f800000u;
}

bool SameBits(Quaternion a, Quaternion b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// The rotation's matrix by columns, so that `turn * v + p` is made on whole vectors: each lane
// adds its row's three products in the row's order and then p's component, the very sums of
// Matrix3 * v + p, rounded alike.
class ColumnMap {
public:
    explicit ColumnMap(const Matrix3& m) {
#if defined(__SSE__)
        c0_ = _mm_setr_ps(m.r0.x, m.r1.x, m.r2.x, 0.0f);
        c1_ = _mm_setr_ps(m.r0.y, m.r1.y, m.r2.y, 0.0f);
        c2_ = _mm_setr_ps(m.r0.z, m.r1.z, m.r2.z, 0.0f);
#else
        m_ = m;
#endif
    }
#if defined(__SSE__)
    using Point = __m128;
    static Point Load(Vector3 v) {
        return _mm_setr_ps(v.x, v.y, v.z, 0.0f);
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
    using Point = Vector3;
    static Point Load(Vector3 v) {
        return v;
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

bool WheelCollider::FrameFromLocals(Frame& f, const Frame* like) const {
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
    const Quaternion q = root->localRotation();
    // Each part takes its parent's rotation as it is (and so the root's matrix). A frame made
    // before of the same rotation passed that test.
    const bool shared = like && SameBits(like->rotation, q);
    if (!shared && !KeptByIdentityProduct(q)) return false;
    const Matrix3 turn = shared ? like->turn : Matrix3::Rotation(q);
    const ColumnMap map(turn);
    // Each part's pose is its parent's map of its scaled local position plus the parent's
    // position; below an even scale the map is the rotation's matrix and the scales fold into
    // the child's. The sums are the transforms' own, in the same order.
    ColumnMap::Point position = ColumnMap::Load(root->localPosition());
    Vector3 scale = root->localScale();
    for (int i = n - 1; i >= 0; --i) {
        if (!Uniform(scale)) return false;
        const Transform* part = chain[i];
        position = map.MapPlus(scale.x, part->localPosition(), position);
        scale = part->localScale() * scale.x;
    }
    // suspensionOrigin(): the wheel's map of its scaled centre plus its position.
    f.origin = ColumnMap::Store(map.MapPlus(scale, center, position));
    f.rotation = q;
    f.turn = turn;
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
