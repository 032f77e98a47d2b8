#include "engine/physics/shape_cast.h"

#include <cmath>
#include <limits>
#include <utility>

namespace engine::shape_cast {

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();

// Ray against a sphere of radius `rad` at `c`; the nearest entry at t in [0, maxT].
bool RaySphere(Vector3 o, Vector3 d, float maxT, Vector3 c, float rad, float& t) {
    Vector3 m = o - c;
    float b = Vector3::Dot(m, d);
    float cc = Vector3::Dot(m, m) - rad * rad;
    if (cc <= 0.0f) return false;  // starts inside
    if (b > 0.0f) return false;    // pointing away
    float disc = b * b - cc;
    if (disc < 0.0f) return false;
    float tt = -b - std::sqrt(disc);
    if (tt < 0.0f || tt > maxT) return false;
    t = tt;
    return true;
}

// What the side of a capsule along a-b takes from the segment and the direction alone: the same
// bits for the four parallel edges of a box, whose a-b differences are the same.
struct Segment {
    Vector3 ab;
    float len2 = 0.0f;
    Vector3 axis;  // the unit axis, and d less its share along it (while len2 > 0)
    Vector3 dp;
    float A = 0.0f;
};

Segment MakeSegment(Vector3 d, Vector3 ab) {
    Segment g;
    g.ab = ab;
    g.len2 = Vector3::Dot(ab, ab);
    if (g.len2 > 0.0f) {
        g.axis = ab / std::sqrt(g.len2);
        g.dp = d - g.axis * Vector3::Dot(d, g.axis);
        g.A = Vector3::Dot(g.dp, g.dp);
    }
    return g;
}

// The side of a capsule given by the segment from a along g and radius `rad` (world-agnostic):
// false when the origin is inside the capsule; otherwise the side's entry, if nearer than
// `best`, goes into best and normal.
bool CapsuleSide(Vector3 o, Vector3 d, float maxT, Vector3 a, const Segment& g, float rad,
                 float& best, Vector3& normal) {
    // Inside test: distance from the origin to the segment.
    {
        float s = g.len2 > 0.0f ? Mathf::Clamp01(Vector3::Dot(o - a, g.ab) / g.len2) : 0.0f;
        Vector3 q = a + g.ab * s;
        if ((o - q).sqrMagnitude() <= rad * rad) return false;
    }
    if (g.len2 > 0.0f) {
        // Infinite cylinder about ab, clipped to the segment.
        Vector3 m = o - a;
        Vector3 mp = m - g.axis * Vector3::Dot(m, g.axis);
        float B = 2.0f * Vector3::Dot(g.dp, mp);
        float C = Vector3::Dot(mp, mp) - rad * rad;
        if (g.A > 1e-12f) {
            float disc = B * B - 4.0f * g.A * C;
            if (disc >= 0.0f) {
                float tt = (-B - std::sqrt(disc)) / (2.0f * g.A);
                if (tt >= 0.0f && tt <= maxT) {
                    Vector3 p = o + d * tt;
                    float s = Vector3::Dot(p - a, g.axis);
                    if (s >= 0.0f && s * s <= g.len2 && tt < best) {
                        best = tt;
                        normal = (p - (a + g.axis * s)).normalized();
                    }
                }
            }
        }
    }
    return true;
}

// Ray against a capsule given by the segment a-b and radius `rad` (world-agnostic).
bool RayCapsule(Vector3 o, Vector3 d, float maxT, Vector3 a, Vector3 b, float rad, float& t,
                Vector3& normal) {
    float best = kInf;
    Vector3 bestN;
    if (!CapsuleSide(o, d, maxT, a, MakeSegment(d, b - a), rad, best, bestN)) return false;
    float ts;
    if (RaySphere(o, d, maxT, a, rad, ts) && ts < best) {
        best = ts;
        bestN = (o + d * ts - a).normalized();
    }
    if (RaySphere(o, d, maxT, b, rad, ts) && ts < best) {
        best = ts;
        bestN = (o + d * ts - b).normalized();
    }
    if (best == kInf) return false;
    t = best;
    normal = bestN;
    return true;
}

Vector3 ClosestOnBox(Vector3 p, Vector3 h) {
    return {Mathf::Clamp(p.x, -h.x, h.x), Mathf::Clamp(p.y, -h.y, h.y),
            Mathf::Clamp(p.z, -h.z, h.z)};
}

// One slab of a box: the pair of faces across `axis`, for both the ray's path and the sphere's.
inline bool Slab(float o, float d, float e, int axis, float& tmin, float& tmax, int& axisIn,
                 float& signIn) {
    if (std::fabs(d) < 1e-12f) return !(o < -e || o > e);
    float inv = 1.0f / d;
    float t1 = (-e - o) * inv, t2 = (e - o) * inv;
    float s = -1.0f;
    if (t1 > t2) {
        std::swap(t1, t2);
        s = 1.0f;
    }
    if (t1 > tmin) {
        tmin = t1;
        axisIn = axis;
        signIn = s;
    }
    if (t2 < tmax) tmax = t2;
    return !(tmin > tmax);
}

// Box for a ray (r is +-0): starting inside then means inside the box itself, where the
// distance to the closest point is zero too (unless a coordinate is infinite: then it is not a
// number, and the ray is not inside); the hit is the entry face's.
bool RayBox(Vector3 o, Vector3 d, float maxT, Vector3 h, float r, Hit& hit) {
    if (std::fabs(o.x) <= h.x && std::fabs(o.y) <= h.y && std::fabs(o.z) <= h.z && o.IsFinite())
        return false;
    float tmin = 0.0f, tmax = maxT;
    int axisIn = -1;
    float signIn = 0.0f;
    if (!Slab(o.x, d.x, h.x + r, 0, tmin, tmax, axisIn, signIn) ||
        !Slab(o.y, d.y, h.y + r, 1, tmin, tmax, axisIn, signIn) ||
        !Slab(o.z, d.z, h.z + r, 2, tmin, tmax, axisIn, signIn) || axisIn < 0)
        return false;
    hit.t = tmin;
    hit.normal = {};
    hit.normal[axisIn] = signIn;
    hit.point = o + d * tmin;
    hit.face = true;
    return true;
}

// Box for a sphere; out of line, so that a ray does not pay for the registers it needs.
[[gnu::noinline]] bool SphereBox(Vector3 o, Vector3 d, float maxT, Vector3 h, float r, Hit& hit);

}  // namespace

bool Box(Vector3 o, Vector3 d, float maxT, Vector3 h, float r, Hit& hit) {
    if (r == 0.0f) return RayBox(o, d, maxT, h, r, hit);
    return SphereBox(o, d, maxT, h, r, hit);
}

namespace {

bool SphereBox(Vector3 o, Vector3 d, float maxT, Vector3 h, float r, Hit& hit) {
    // Starting inside (or overlapping, for a sphere) finds nothing.
    if ((o - ClosestOnBox(o, h)).sqrMagnitude() <= r * r &&
        (r > 0.0f || (std::fabs(o.x) <= h.x && std::fabs(o.y) <= h.y && std::fabs(o.z) <= h.z)))
        return false;
    // Faces of the box grown by r.
    float tmin = 0.0f, tmax = maxT;
    int axisIn = -1;
    float signIn = 0.0f;
    for (int i = 0; i < 3; ++i)
        if (!Slab(o[i], d[i], h[i] + r, i, tmin, tmax, axisIn, signIn)) return false;
    if (axisIn < 0) return false;
    Vector3 p = o + d * tmin;
    if (r <= 0.0f) {
        hit.t = tmin;
        hit.normal = {};
        hit.normal[axisIn] = signIn;
        hit.point = p;
        hit.face = true;
        return true;
    }
    // With a sphere the grown box has rounded edges: a face hit counts only inside the face.
    int other1 = (axisIn + 1) % 3, other2 = (axisIn + 2) % 3;
    if (std::fabs(p[other1]) <= h[other1] && std::fabs(p[other2]) <= h[other2]) {
        hit.t = tmin;
        hit.normal = {};
        hit.normal[axisIn] = signIn;
        hit.point = p - hit.normal * r;
        hit.face = true;
        return true;
    }
    // Otherwise the sphere meets an edge or a corner: the twelve edges as capsules, each as
    // RayCapsule makes it. A corner ends three edges: its sphere is cast once (the same inputs
    // give the same hit), and the normal of the nearest is made once, at the end.
    struct Corner {
        bool cast = false, hit = false;
        float t = 0.0f;
    };
    Corner corners[8];
    auto cornerHit = [&](Vector3 c, int index, float& t) {
        Corner& k = corners[index];
        if (!k.cast) {
            k.cast = true;
            k.hit = RaySphere(o, d, maxT, c, r, k.t);
        }
        t = k.t;
        return k.hit;
    };
    float best = kInf;
    Vector3 bestN, bestCorner;
    bool atCorner = false;
    // The corners by number: one bit per coordinate, set on the positive side. (-h is -1 * h to
    // the bit but for the sign of a NaN, and a corner or edge with a NaN never meets anything.)
    Vector3 at[8];
    for (int k = 0; k < 8; ++k)
        at[k] = {k & 1 ? h.x : -h.x, k & 2 ? h.y : -h.y, k & 4 ? h.z : -h.z};
    for (int axis = 0; axis < 3; ++axis) {
        int u = (axis + 1) % 3, v = (axis + 2) % 3;
        // The four edges along the axis: b - a is (2h, +0, +0) in the axis' order for each.
        const Segment g = MakeSegment(d, at[1 << axis] - at[0]);
        for (int su = -1; su <= 1; su += 2)
            for (int sv = -1; sv <= 1; sv += 2) {
                int side = (su > 0 ? 1 << u : 0) | (sv > 0 ? 1 << v : 0);
                Vector3 a = at[side], b = at[side | 1 << axis];
                float t = kInf, ts;
                Vector3 n;
                if (!CapsuleSide(o, d, maxT, a, g, r, t, n)) continue;
                int corner = -1;
                if (cornerHit(a, side, ts) && ts < t) {
                    t = ts;
                    corner = side;
                }
                if (cornerHit(b, side | 1 << axis, ts) && ts < t) {
                    t = ts;
                    corner = side | 1 << axis;
                }
                if (t == kInf || !(t < best)) continue;
                best = t;
                atCorner = corner >= 0;
                if (atCorner)
                    bestCorner = corner == side ? a : b;
                else
                    bestN = n;
            }
    }
    if (best == kInf) return false;
    if (atCorner) bestN = (o + d * best - bestCorner).normalized();
    hit.t = best;
    Vector3 c = o + d * best;
    hit.point = ClosestOnBox(c, h);
    hit.normal = (c - hit.point).normalized();
    if (hit.normal.sqrMagnitude() < 0.5f) hit.normal = bestN;
    return true;
}

}  // namespace

bool Sphere(Vector3 o, Vector3 d, float maxT, float radius, float r, Hit& hit) {
    float t;
    if (!RaySphere(o, d, maxT, Vector3::zero(), radius + r, t)) return false;
    hit.t = t;
    hit.normal = (o + d * t).normalized();
    hit.point = hit.normal * radius;
    return true;
}

bool Capsule(Vector3 o, Vector3 d, float maxT, int axis, float halfLength, float radius, float r,
             Hit& hit) {
    Vector3 a, b;
    a[axis] = -halfLength;
    b[axis] = halfLength;
    float t;
    Vector3 n;
    if (!RayCapsule(o, d, maxT, a, b, radius + r, t, n)) return false;
    hit.t = t;
    hit.normal = n;
    hit.point = o + d * t - n * r;
    return true;
}

}  // namespace engine::shape_cast
