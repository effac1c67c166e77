// Colliders' world shapes and the exact overlap tests: circles, capsules and oriented boxes, each
// a convex core (point, segment or quad) grown by a radius.
#include "Shapes.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine::physics {

// Turns a collider and its node's map into the world shape that the overlap tests below read.
// Circles take the short path shared with the step. For the others the map's columns give one unit
// axis and two scales, and the second axis is the first turned a quarter left, so the result is a
// true rectangle or capsule even under a sheared or mirrored map.
Collider::WorldShape make_shape(const Collider& c, const Affine& m) {
    Collider::WorldShape s;
    if (c.shape == ShapeType::Circle) {
        Vec2 center;
        float radius;
        circle_of(c, m, center, radius);
        make_circle_shape(center, radius, s);
        return s;
    }
    s.type = c.shape;
    s.center = c.offset == Vec2{} ? m.t : m.apply(c.offset);
    const float sx = col_len(m.a, m.b), sy = col_len(m.c, m.d);
    // A column scaled to nearly nothing has no direction to normalise, so the world x axis stands
    // in rather than dividing by zero.
    Vec2 ax = sx > 1e-12f ? Vec2{m.a / sx, m.b / sx} : Vec2{1, 0};
    Vec2 ay{-ax.y, ax.x};
    // Absolute sizes keep the half extents non-negative when a size is given as negative.
    const float w = std::fabs(c.size.x) * sx, h = std::fabs(c.size.y) * sy;
    if (c.shape == ShapeType::Box) {
        s.axis_x = ax;
        s.axis_y = ay;
        s.half = {w * 0.5f, h * 0.5f};
        s.radius = 0;
        // The box's reach along a world axis is the sum of both half extents projected on it:
        // halves of 2 and 1 turned 45 degrees reach about 2.12 each way.
        const Vec2 e{std::fabs(ax.x) * s.half.x + std::fabs(ay.x) * s.half.y,
                     std::fabs(ax.y) * s.half.x + std::fabs(ay.y) * s.half.y};
        s.aabb_min = s.center - e;
        s.aabb_max = s.center + e;
        return s;
    }
    // Capsule: the segment runs along axis_y.
    float r, half_len;
    if (c.capsule_direction == CapsuleDirection::Vertical) {
        s.axis_x = ax;
        s.axis_y = ay;
        r = w * 0.5f;
        // The size covers the round ends too: a world size of 2 by 6 gives radius 1 and half
        // length 2. One no taller than wide clamps to 0 and becomes a circle.
        half_len = std::max(0.0f, h * 0.5f - r);
    } else {
        s.axis_y = ax;
        // Chosen so that axis_y is still axis_x turned a quarter left, as in the other branches.
        s.axis_x = {ax.y, -ax.x};
        r = h * 0.5f;
        half_len = std::max(0.0f, w * 0.5f - r);
    }
    s.radius = r;
    s.half = {r, half_len};
    const Vec2 e{std::fabs(s.axis_y.x) * half_len + r, std::fabs(s.axis_y.y) * half_len + r};
    s.aabb_min = s.center - e;
    s.aabb_max = s.center + e;
    return s;
}

namespace {

// ---- exact overlap ---------------------------------------------------------------------------

// A shape as a convex core (point, segment or quad) grown by a radius.
struct Core {
    Vec2 v[4];
    int n = 1;
    float r = 0;
};

// Corners of a box go round counter-clockwise from the (-x, -y) one. inside_quad relies on that
// turn, and add_axes on corners 1 and 3 being the neighbours of corner 0.
Core core_of(const Collider::WorldShape& s) {
    Core k;
    switch (s.type) {
        case ShapeType::Circle:
            k.n = 1;
            k.v[0] = s.center;
            k.r = s.radius;
            break;
        case ShapeType::Capsule:
            // A capsule's radius is read from half.x, not from the radius field, so code that
            // grows a capsule has to change both.
            k.r = s.half.x;
            if (s.half.y > 0) {
                k.n = 2;
                k.v[0] = s.center - s.axis_y * s.half.y;
                k.v[1] = s.center + s.axis_y * s.half.y;
            } else {
                k.n = 1;
                k.v[0] = s.center;
            }
            break;
        case ShapeType::Box: {
            const Vec2 ex = s.axis_x * s.half.x, ey = s.axis_y * s.half.y;
            k.n = 4;
            k.v[0] = s.center - ex - ey;
            k.v[1] = s.center + ex - ey;
            k.v[2] = s.center + ex + ey;
            k.v[3] = s.center - ex + ey;
            k.r = 0;
            break;
        }
    }
    return k;
}

// A segment counts as one edge, since going back from its second end would only repeat it. A point
// is one edge of zero length.
inline int edge_count(const Core& k) { return k.n == 4 ? 4 : 1; }
inline void edge(const Core& k, int i, Vec2& p, Vec2& q) {
    p = k.v[i];
    q = k.n == 1 ? k.v[0] : k.v[(i + 1) % k.n];
}

// Closest points of segments p1q1 and p2q2 (either may be a point); returns the squared distance.
float closest_segments(Vec2 p1, Vec2 q1, Vec2 p2, Vec2 q2, Vec2& c1, Vec2& c2) {
    const Vec2 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
    const float a = dot(d1, d1), e = dot(d2, d2), f = dot(d2, r);
    constexpr float eps = 1e-12f;
    float s, t;
    if (a <= eps && e <= eps) {
        c1 = p1;
        c2 = p2;
        return dot(c1 - c2, c1 - c2);
    }
    if (a <= eps) {
        s = 0;
        t = clampf(f / e, 0, 1);
    } else {
        const float c = dot(d1, r);
        if (e <= eps) {
            t = 0;
            s = clampf(-c / a, 0, 1);
        } else {
            const float b = dot(d1, d2);
            const float denom = a * e - b * b;
            // The denominator vanishes for parallel segments. The threshold scales with both
            // squared lengths, so it depends on the angle and not on size; any s will do as a
            // start then, and 0 is taken.
            s = denom > eps * a * e ? clampf((b * f - c * e) / denom, 0, 1) : 0;
            t = (b * s + f) / e;
            // When t leaves its segment it is clamped and s solved again for that end. For
            // (0,0)-(4,0) against (6,1)-(6,3), t comes out at -0.5, becomes 0, and s = 24/16
            // clamps to 1: the squared distance is 5.
            if (t < 0) {
                t = 0;
                s = clampf(-c / a, 0, 1);
            } else if (t > 1) {
                t = 1;
                s = clampf((b - c) / a, 0, 1);
            }
        }
    }
    c1 = p1 + d1 * s;
    c2 = p2 + d2 * t;
    return dot(c1 - c2, c1 - c2);
}

// Crossing segments: the closest-point search above can stop at a tiny non-zero distance.
bool segments_cross(Vec2 p1, Vec2 q1, Vec2 p2, Vec2 q2) {
    // Each segment's ends must lie strictly on opposite sides of the other. Mere touching or
    // collinear overlap gives false here and is left to the distance search, which finds about
    // zero.
    const float o1 = cross(q1 - p1, p2 - p1), o2 = cross(q1 - p1, q2 - p1);
    const float o3 = cross(q2 - p2, p1 - p2), o4 = cross(q2 - p2, q1 - p2);
    return ((o1 > 0 && o2 < 0) || (o1 < 0 && o2 > 0)) && ((o3 > 0 && o4 < 0) || (o3 < 0 && o4 > 0));
}

// Points on an edge count as inside.
bool inside_quad(const Core& k, Vec2 p) {
    for (int i = 0; i < 4; ++i)
        if (cross(k.v[(i + 1) % 4] - k.v[i], p - k.v[i]) < 0) return false;
    return true;
}

// Appends the candidate separating directions: a segment's normal, or a quad's two side
// directions, its opposite sides being parallel. A point adds none.
void add_axes(const Core& k, Vec2* axes, int& n) {
    if (k.n == 2) {
        const Vec2 d = (k.v[1] - k.v[0]).normalized();
        axes[n++] = {-d.y, d.x};
    } else if (k.n == 4) {
        axes[n++] = (k.v[1] - k.v[0]).normalized();
        axes[n++] = (k.v[3] - k.v[0]).normalized();
    }
}

void project(const Core& k, Vec2 axis, float& lo, float& hi) {
    lo = hi = dot(k.v[0], axis);
    for (int i = 1; i < k.n; ++i) {
        const float p = dot(k.v[i], axis);
        lo = std::min(lo, p);
        hi = std::max(hi, p);
    }
}

// Cores that lie apart are compared by their closest points, and cores that meet by the axis
// needing the shortest push. The normal points from a to b, and both outputs are written only on a
// hit.
bool overlap_general(const Collider::WorldShape& sa, const Collider::WorldShape& sb, Vec2* normal, float* depth) {
    const Core a = core_of(sa), b = core_of(sb);
    const float rs = a.r + b.r;
    float best = std::numeric_limits<float>::max();
    Vec2 pa, pb;
    bool crossing = false;
    for (int i = 0; i < edge_count(a) && !crossing; ++i) {
        Vec2 a0, a1;
        edge(a, i, a0, a1);
        for (int j = 0; j < edge_count(b); ++j) {
            Vec2 b0, b1, c1, c2;
            edge(b, j, b0, b1);
            if (segments_cross(a0, a1, b0, b1)) {
                crossing = true;
                break;
            }
            const float d2 = closest_segments(a0, a1, b0, b1, c1, c2);
            if (d2 < best) {
                best = d2;
                pa = c1;
                pb = c2;
            }
        }
    }
    // With no edges crossing, a core is either wholly inside the other or wholly outside, so
    // testing one corner of each is enough.
    const bool contained = (b.n == 4 && inside_quad(b, a.v[0])) || (a.n == 4 && inside_quad(a, b.v[0]));
    constexpr float kCoreEps = 1e-12f;
    if (!crossing && !contained && best > kCoreEps) {
        if (best > rs * rs) return false;
        const float d = std::sqrt(best);
        // Rounding in the squared comparison could let through a distance just over the radii;
        // this keeps the depth from going negative.
        if (d > rs) return false;
        *normal = (pb - pa) / d;
        *depth = rs - d;
        return true;
    }
    // The cores meet: the least separating axis gives the push out.
    Vec2 axes[4];
    int n = 0;
    add_axes(a, axes, n);
    add_axes(b, axes, n);
    Vec2 best_n{1, 0};
    float best_o = std::numeric_limits<float>::max();
    for (int i = 0; i < n; ++i) {
        float alo, ahi, blo, bhi;
        project(a, axes[i], alo, ahi);
        project(b, axes[i], blo, bhi);
        // With a spanning 0 to 4 and b 3 to 6, pushing b forward takes 1 and backward 6, so the
        // forward direction wins. On ties the earlier axis stays.
        const float o_pos = ahi - blo;  // push b along +axis
        const float o_neg = bhi - alo;  // push b along -axis
        if (o_pos < best_o) {
            best_o = o_pos;
            best_n = axes[i];
        }
        if (o_neg < best_o) {
            best_o = o_neg;
            best_n = -axes[i];
        }
    }
    if (n == 0) {  // two coincident points: any fixed direction keeps the result reproducible
        best_o = 0;
        const Vec2 dlt = b.v[0] - a.v[0];
        best_n = dlt.length_sq() > 0 ? dlt.normalized() : Vec2{1, 0};
    }
    *normal = best_n;
    *depth = std::max(best_o, 0.0f) + rs;
    return true;
}

// Circle against box; the normal points from the circle to the box.
inline bool circle_box(const Collider::WorldShape& c, const Collider::WorldShape& box, Vec2* normal, float* depth) {
    // The centre is taken into the box's own frame, where the box is axis-aligned and the nearest
    // point is a plain clamp.
    const Vec2 rel = c.center - box.center;
    const float lx = dot(rel, box.axis_x), ly = dot(rel, box.axis_y);
    const float hx = box.half.x, hy = box.half.y;
    if (std::fabs(lx) <= hx && std::fabs(ly) <= hy) {
        const float dx = hx - std::fabs(lx), dy = hy - std::fabs(ly);
        Vec2 out;  // from the box towards the circle
        float d;
        // A centre inside leaves by the nearer face. With halves 3 and 2, radius 1 and the centre
        // at (2, 0), the x face is 1 away, so the depth is 2.
        if (dx <= dy) {
            out = box.axis_x * (lx >= 0 ? 1.0f : -1.0f);
            d = dx;
        } else {
            out = box.axis_y * (ly >= 0 ? 1.0f : -1.0f);
            d = dy;
        }
        *normal = -out;
        *depth = d + c.radius;
        return true;
    }
    const float qx = clampf(lx, -hx, hx), qy = clampf(ly, -hy, hy);
    const float ex = lx - qx, ey = ly - qy;
    const float d2 = ex * ex + ey * ey;
    if (d2 > c.radius * c.radius) return false;
    // The branch above has taken the centres inside the box, where the offset from the nearest
    // point is zero and gives no direction.
    const float d = std::sqrt(d2);
    const Vec2 out = (box.axis_x * ex + box.axis_y * ey) / d;
    *normal = -out;
    *depth = c.radius - d;
    return true;
}

}  // namespace

bool solid_gap(const Collider::WorldShape& a, Vec2 da, const Collider::WorldShape& b, Vec2 db, float margin, Vec2* n,
               float* gap) {
    if (a.type == ShapeType::Circle && b.type == ShapeType::Circle)
        return circles_gap(a.center + da, a.radius, b.center + db, b.radius, margin, n, gap);
    // Only the centres of these copies move; their bounding boxes stay behind, which is fine as
    // the overlap tests do not read them.
    Collider::WorldShape ma = a, mb = b;
    ma.center += da;
    mb.center += db;
    float grown = 0;
    // Just one side grows by the margin, since growing both would double the reach. With a margin
    // of 0.5, shapes 0.2 apart overlap by 0.3 once grown, and 0.5 - 0.3 gives back the gap of 0.2.
    // Two boxes have no radius to grow, so their gap is never positive.
    if (ma.type != ShapeType::Box) {
        ma.radius += margin;
        ma.half.x = ma.type == ShapeType::Capsule ? ma.radius : ma.half.x;
        grown = margin;
    } else if (mb.type != ShapeType::Box) {
        mb.radius += margin;
        mb.half.x = mb.type == ShapeType::Capsule ? mb.radius : mb.half.x;
        grown = margin;
    }
    float depth;
    if (!shapes_overlap(ma, mb, n, &depth)) return false;
    *gap = grown - depth;
    return true;
}

}  // namespace engine::physics

namespace engine {

// Picks the cheapest test for the pair; anything with a capsule, and box against box, goes to the
// general one. Either output may be null, so the tests write to locals, copied out only on a hit.
bool shapes_overlap(const Collider::WorldShape& a, const Collider::WorldShape& b, Vec2* normal, float* depth) {
    Vec2 n;
    float d;
    bool hit;
    if (a.type == ShapeType::Circle && b.type == ShapeType::Circle) {
        hit = physics::circle_circle(a.center, a.radius, b.center, b.radius, &n, &d);
    } else if (a.type == ShapeType::Circle && b.type == ShapeType::Box) {
        hit = physics::circle_box(a, b, &n, &d);
    } else if (a.type == ShapeType::Box && b.type == ShapeType::Circle) {
        // The circle has to come first, so the sides are swapped and the normal is then turned
        // round to point from a to b again.
        hit = physics::circle_box(b, a, &n, &d);
        n = -n;
    } else {
        hit = physics::overlap_general(a, b, &n, &d);
    }
    if (hit) {
        if (normal) *normal = n;
        if (depth) *depth = d;
    }
    return hit;
}

}  // namespace engine
