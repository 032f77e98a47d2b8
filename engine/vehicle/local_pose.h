#pragma once
// Poses of a car's parts from the local values between them. The wheel visuals and caliper
// pivots are posed every frame after the car moved, when every world pose below the car's root
// is stale: working from the local poses between two parts of the same car gives the same
// place, to float rounding, without bringing the whole chain from the root up to date.
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/core/transform.h"
#include "engine/math/math.h"
#include "engine/math/matrix3.h"

namespace engine::local_pose {

// How far up the helpers below look for a shared parent.
constexpr std::size_t kMaxDepth = 8;

// Whether `q` is the identity, bit for bit. A car's mounts and wheel frames sit unturned in
// their parents, and turning by the identity gives the point back (up to the sign of a zero
// component, or NaN beside an infinite one), so the steps below skip it there. Tested on the
// bits, which reads the fields as integers instead of packing floats for a compare.
inline bool Unturned(Quaternion q) {
    return (std::bit_cast<std::uint32_t>(q.x) | std::bit_cast<std::uint32_t>(q.y) |
            std::bit_cast<std::uint32_t>(q.z)) == 0u &&
           std::bit_cast<std::uint32_t>(q.w) == std::bit_cast<std::uint32_t>(1.0f);
}
// Whether every component of `s` is 1, bit for bit (a division by 1 gives its dividend back).
inline bool UnitScale(Vector3 s) {
    constexpr std::uint32_t kOne = std::bit_cast<std::uint32_t>(1.0f);
    return std::bit_cast<std::uint32_t>(s.x) == kOne && std::bit_cast<std::uint32_t>(s.y) == kOne &&
           std::bit_cast<std::uint32_t>(s.z) == kOne;
}

// `q * v` for a point on the x axis (v.y and v.z zero): only the first column of the turn's
// map is made, the same value as the full product up to the sign of a zero. A tyre sits on its
// wheel's axle, so its place in the rolling wheel is such a point.
inline Vector3 TurnPointOnX(Quaternion q, float vx) {
    const float y2 = q.y * 2, z2 = q.z * 2;
    const float yy = q.y * y2, zz = q.z * z2;
    const float xy = q.x * y2, xz = q.x * z2;
    const float wy = q.w * y2, wz = q.w * z2;
    return {(1 - (yy + zz)) * vx, (xy + wz) * vx, (xz - wy) * vx};
}
inline bool OnXAxis(Vector3 v) {
    return ((std::bit_cast<std::uint32_t>(v.y) | std::bit_cast<std::uint32_t>(v.z)) &
            0x7fffffffu) == 0u;
}

// Where `t` is in the world, from its parent's pose and its own local position, without working
// out (and keeping) `t`'s own world pose. It is how that pose places `t` (the same sum on the
// same values), so the bits agree. For a part that is written or read for its place alone on
// every frame (a label turned to the camera, a sound's source), its own pose would be worked out
// only to be marked stale again, and its parent's next marking would have one more child to
// visit.
inline Vector3 WorldPositionOf(const Transform* t) {
    const Transform* p = t->parent();
    return p ? p->TransformPoint(t->localPosition()) : t->localPosition();
}

// A point of `t`'s own space in its parent's space.
inline Vector3 IntoParentSpace(const Transform* t, Vector3 point) {
    const Vector3 scaled = Vector3::Scale(t->localScale(), point);
    const Quaternion q = t->localRotation();
    const Vector3 turned =
        Unturned(q) ? scaled : (OnXAxis(scaled) ? TurnPointOnX(q, scaled.x) : q * scaled);
    return turned + t->localPosition();
}

// A point of `t`'s parent's space in `t`'s own space; a zero scale maps to zero, as the
// transform's own inverse does.
inline Vector3 IntoOwnSpace(const Transform* t, Vector3 point) {
    const Vector3 moved = point - t->localPosition();
    const Quaternion q = t->localRotation();
    const Vector3 turned = Unturned(q) ? moved : Quaternion::Inverse(q) * moved;
    const Vector3 s = t->localScale();
    return UnitScale(s) ? turned : Vector3::Unscale(turned, s);
}

// Brings `point`, given in the space of `from`, into the space of `space` (an ancestor of
// `from`). False when `space` is not among `from`'s first kMaxDepth ancestors.
inline bool IntoAncestorSpace(const Transform* from, const Transform* space, Vector3& point) {
    if (from == space) return true;
    if (!from) return false;
    // A part's own origin (where a rim sits on its tyre) is its local position: what the step
    // gives, up to the sign of a zero. Either zero, tested on the bits.
    const bool origin =
        ((std::bit_cast<std::uint32_t>(point.x) | std::bit_cast<std::uint32_t>(point.y) |
          std::bit_cast<std::uint32_t>(point.z)) &
         0x7fffffffu) == 0u;
    Vector3 p = origin ? from->localPosition() : IntoParentSpace(from, point);
    std::size_t depth = 1;
    for (const Transform* t = from->parent(); t != space; t = t->parent()) {
        if (!t || ++depth > kMaxDepth) return false;
        p = IntoParentSpace(t, p);
    }
    point = p;
    return true;
}

// The parts IntoAncestorSpace(from, space, .) steps through, nearest first, kept so that a
// caller walking the same chain every frame finds it once (the chain changes only with the
// hierarchy). False where IntoAncestorSpace would be.
struct Chain {
    std::size_t count = 0;  // first: a short chain reads one cache line less
    std::array<const Transform*, kMaxDepth> parts{};
};
inline bool FindChain(const Transform* from, const Transform* space, Chain& out) {
    out.count = 0;
    for (const Transform* t = from; t != space; t = t->parent()) {
        if (!t || out.count == kMaxDepth) return false;
        out.parts[out.count++] = t;
    }
    return true;
}
// IntoAncestorSpace along a chain FindChain gave: the same steps, the same value.
inline Vector3 AlongChain(const Chain& chain, Vector3 point) {
    if (chain.count == 0) return point;
    const bool origin =
        ((std::bit_cast<std::uint32_t>(point.x) | std::bit_cast<std::uint32_t>(point.y) |
          std::bit_cast<std::uint32_t>(point.z)) &
         0x7fffffffu) == 0u;
    Vector3 p = origin ? chain.parts[0]->localPosition() : IntoParentSpace(chain.parts[0], point);
    for (std::size_t i = 1; i < chain.count; ++i)
        p = IntoParentSpace(chain.parts[i], p);
    return p;
}

// `q` turned by `halfAngle` (half the angle, in radians) about its own x axis: q times
// Euler(2 * halfAngle in degrees, 0, 0) without the products with that turn's zero
// components, the same value up to the sign of a zero.
inline Quaternion TurnAboutX(Quaternion q, float halfAngle) {
    float s, c;
    detail::SinCos(halfAngle, s, c);
    return {q.w * s + q.x * c, q.y * c + q.z * s, q.z * c - q.y * s, q.w * c - q.x * s};
}

// The world scale of `t` when it and every transform above it have a uniform, non-zero scale
// (then its world map is a turn and that scale); otherwise 0.
inline float UniformWorldScale(const Transform* t) {
    float s = 1.0f;
    for (; t; t = t->parent()) {
        const Vector3 l = t->localScale();
        if (l.x != l.y || l.y != l.z || l.x == 0.0f) return 0.0f;
        s *= l.x;
    }
    return s;
}

// The transforms from `a` up to the nearest transform that is also above `b`: `up` holds
// `a`'s ancestors nearest first and `shared` indexes the shared one in it; `down` holds
// `b`'s ancestors below the shared one, nearest first. False when there is none within
// kMaxDepth levels of each.
struct SharedParent {
    std::array<const Transform*, kMaxDepth> up{};
    std::array<const Transform*, kMaxDepth> down{};
    std::size_t shared = 0;
    std::size_t downCount = 0;
};
inline bool FindSharedParent(const Transform* a, const Transform* b, SharedParent& out) {
    std::size_t n = 0;
    for (const Transform* t = a->parent(); t && n < kMaxDepth; t = t->parent())
        out.up[n++] = t;
    out.downCount = 0;
    for (const Transform* t = b->parent(); t; t = t->parent()) {
        for (std::size_t i = 0; i < n; ++i)
            if (out.up[i] == t) {
                out.shared = i;
                return true;
            }
        if (out.downCount == kMaxDepth) return false;
        out.down[out.downCount++] = t;
    }
    return false;
}

// A transform's local values, as kept to see whether any of them changed since (bit for bit,
// the sign of a zero included).
struct LocalValues {
    Vector3 position;
    Quaternion rotation;
    Vector3 scale;

    static LocalValues Of(const Transform* t) {
        return {t->localPosition(), t->localRotation(), t->localScale()};
    }
    // Bit for bit. With SSE2: two 16-byte compares and one of 8 bytes folded into one test (a
    // plain memcmp of the 40 bytes branches after every 8, on every frame of every wheel).
    bool SameAs(const LocalValues& o) const {
#if defined(__SSE2__)
        const auto* a = reinterpret_cast<const unsigned char*>(this);
        const auto* b = reinterpret_cast<const unsigned char*>(&o);
        auto load = [](const unsigned char* p) {
            return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        };
        const __m128i same = _mm_and_si128(_mm_cmpeq_epi8(load(a), load(b)),
                                           _mm_cmpeq_epi8(load(a + 16), load(b + 16)));
        std::uint64_t ta, tb;
        std::memcpy(&ta, a + 32, sizeof ta);
        std::memcpy(&tb, b + 32, sizeof tb);
        return _mm_movemask_epi8(same) == 0xffff && ta == tb;
#else
        return std::memcmp(this, &o, sizeof o) == 0;
#endif
    }
};
static_assert(sizeof(LocalValues) == 10 * sizeof(float), "compared as plain bytes");

// A map p -> linear * p + offset: a run of IntoOwnSpace steps folded into one, for the parts of
// a chain that stay put from frame to frame. It agrees with the steps to float rounding.
struct Affine {
    Matrix3 linear;
    Vector3 offset;

    Vector3 operator()(Vector3 p) const { return linear * p + offset; }
    // IntoOwnSpace(t, .); a zero scale maps to zero, as the step does.
    static Affine IntoOwn(const LocalValues& t) {
        const Matrix3 back = Matrix3::Rotation(Quaternion::Inverse(t.rotation));
        const Vector3 s = t.scale;
        const Vector3 k{s.x != 0.0f ? 1.0f / s.x : 0.0f, s.y != 0.0f ? 1.0f / s.y : 0.0f,
                        s.z != 0.0f ? 1.0f / s.z : 0.0f};
        const Matrix3 m{back.r0 * k.x, back.r1 * k.y, back.r2 * k.z};
        return {m, -(m * t.position)};
    }
    // This map after `first`.
    Affine After(const Affine& first) const {
        return {linear * first.linear, linear * first.offset + offset};
    }
};

}  // namespace engine::local_pose
