#pragma once
// Colliders' world shapes and the exact tests between them. The circle cases stay inline here:
// most colliders are circles, and the step's inner loops test them by the thousand.
#include <algorithm>
#include <cmath>

#include "Transforms.h"
#include "engine/Physics.h"

namespace engine::physics {

inline float col_len(float x, float y) { return std::sqrt(x * x + y * y); }

// A circle collider's world centre and radius (most colliders are circles: the step works out
// these two in place and keeps no other shape for them).
inline void circle_of(const Collider& c, const Affine& m, Vec2& center, float& radius) {
    center = c.offset.x == 0 && c.offset.y == 0 ? m.t : m.apply(c.offset);
    radius = std::fabs(c.radius) * std::max(col_len(m.a, m.b), col_len(m.c, m.d));
}

inline void make_circle_shape(Vec2 center, float radius, Collider::WorldShape& s) {
    s.type = ShapeType::Circle;
    s.center = center;
    s.radius = radius;
    s.axis_x = {1, 0};
    s.axis_y = {0, 1};
    s.half = {s.radius, s.radius};
    s.aabb_min = {s.center.x - s.radius, s.center.y - s.radius};
    s.aabb_max = {s.center.x + s.radius, s.center.y + s.radius};
}

// The collider's shape under the world map m of its node.
Collider::WorldShape make_shape(const Collider& c, const Affine& m);

inline bool circle_circle(Vec2 ca, float ra, Vec2 cb, float rb, Vec2* normal, float* depth) {
    const Vec2 dlt = cb - ca;
    const float rs = ra + rb;
    const float d2 = dlt.length_sq();
    if (d2 > rs * rs) return false;
    const float d = std::sqrt(d2);
    *normal = d > 1e-6f ? dlt / d : Vec2{1, 0};
    *depth = rs - d;
    return true;
}

// solid_gap for two circles.
inline bool circles_gap(Vec2 ca, float ra, Vec2 cb, float rb, float margin, Vec2* n, float* gap) {
    float depth;
    if (!circle_circle(ca, ra + margin, cb, rb, n, &depth)) return false;
    *gap = margin - depth;
    return true;
}

// Signed gap between two solid shapes (negative: overlap) and the normal from a to b, when the
// gap is at most `margin`; boxes against boxes only report actual overlap. The shapes are taken
// moved by da and db.
bool solid_gap(const Collider::WorldShape& a, Vec2 da, const Collider::WorldShape& b, Vec2 db, float margin, Vec2* n,
               float* gap);

}  // namespace engine::physics
