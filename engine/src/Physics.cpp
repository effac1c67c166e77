#include "engine/Physics.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "engine/Scene.h"

namespace engine {

namespace {

constexpr std::uint32_t kNone = UINT32_MAX;
constexpr int kMaxLayers = 32;
// A collider covering more cells than this skips the grid and is tested against everyone.
constexpr std::int64_t kMaxCellsPerCollider = 256;
constexpr float kCoordLimit = 1e9f;

// 2D affine map: p' = A p + t, A given by its columns (a, b) and (c, d).
struct Affine {
    float a = 1, b = 0, c = 0, d = 1;
    Vec2 t{};
    Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + t.x, b * p.x + d * p.y + t.y}; }
    Vec2 apply_dir(Vec2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
};

// T * R * S of one node, the same map Node::transform_point applies.
inline Affine local_affine(const Node& n) {
    const float rot = n.local_rotation();
    const Vec2 s = n.local_scale();
    const Vec3 p = n.local_position();
    float cs = 1, sn = 0;
    if (rot != 0) {
        cs = std::cos(rot * kDegToRad);
        sn = std::sin(rot * kDegToRad);
    }
    return {cs * s.x, sn * s.x, -sn * s.y, cs * s.y, {p.x, p.y}};
}

inline Affine compose(const Affine& p, const Affine& l) {
    return {p.a * l.a + p.c * l.b, p.b * l.a + p.d * l.b, p.a * l.c + p.c * l.d, p.b * l.c + p.d * l.d,
            p.apply(l.t)};
}

// Node::position() and friends recompute the parents' trigonometry at every level; the step
// composes the chain once per node and skips the trigonometry of unrotated nodes.
Affine world_affine(const Node& n) {
    Affine m = local_affine(n);
    for (const Node* p = n.parent(); p; p = p->parent()) m = compose(local_affine(*p), m);
    return m;
}

inline float col_len(float x, float y) { return std::sqrt(x * x + y * y); }

Collider::WorldShape make_shape(const Collider& c, const Affine& m) {
    Collider::WorldShape s;
    s.type = c.shape;
    s.center = c.offset == Vec2{} ? m.t : m.apply(c.offset);
    const float sx = col_len(m.a, m.b), sy = col_len(m.c, m.d);
    if (c.shape == ShapeType::Circle) {
        s.radius = std::fabs(c.radius) * std::max(sx, sy);
        s.half = {s.radius, s.radius};
        const Vec2 e{s.radius, s.radius};
        s.aabb_min = s.center - e;
        s.aabb_max = s.center + e;
        return s;
    }
    Vec2 ax = sx > 1e-12f ? Vec2{m.a / sx, m.b / sx} : Vec2{1, 0};
    Vec2 ay{-ax.y, ax.x};
    const float w = std::fabs(c.size.x) * sx, h = std::fabs(c.size.y) * sy;
    if (c.shape == ShapeType::Box) {
        s.axis_x = ax;
        s.axis_y = ay;
        s.half = {w * 0.5f, h * 0.5f};
        s.radius = 0;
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
        half_len = std::max(0.0f, h * 0.5f - r);
    } else {
        s.axis_y = ax;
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

// ---- exact overlap ---------------------------------------------------------------------------

// A shape as a convex core (point, segment or quad) grown by a radius.
struct Core {
    Vec2 v[4];
    int n = 1;
    float r = 0;
};

Core core_of(const Collider::WorldShape& s) {
    Core k;
    switch (s.type) {
        case ShapeType::Circle:
            k.n = 1;
            k.v[0] = s.center;
            k.r = s.radius;
            break;
        case ShapeType::Capsule:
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
            s = denom > eps * a * e ? clampf((b * f - c * e) / denom, 0, 1) : 0;
            t = (b * s + f) / e;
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
    const float o1 = cross(q1 - p1, p2 - p1), o2 = cross(q1 - p1, q2 - p1);
    const float o3 = cross(q2 - p2, p1 - p2), o4 = cross(q2 - p2, q1 - p2);
    return ((o1 > 0 && o2 < 0) || (o1 < 0 && o2 > 0)) && ((o3 > 0 && o4 < 0) || (o3 < 0 && o4 > 0));
}

bool inside_quad(const Core& k, Vec2 p) {
    for (int i = 0; i < 4; ++i)
        if (cross(k.v[(i + 1) % 4] - k.v[i], p - k.v[i]) < 0) return false;
    return true;
}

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
    const bool contained = (b.n == 4 && inside_quad(b, a.v[0])) || (a.n == 4 && inside_quad(a, b.v[0]));
    constexpr float kCoreEps = 1e-12f;
    if (!crossing && !contained && best > kCoreEps) {
        if (best > rs * rs) return false;
        const float d = std::sqrt(best);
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

// Circle against box; the normal points from the circle to the box.
inline bool circle_box(const Collider::WorldShape& c, const Collider::WorldShape& box, Vec2* normal, float* depth) {
    const Vec2 rel = c.center - box.center;
    const float lx = dot(rel, box.axis_x), ly = dot(rel, box.axis_y);
    const float hx = box.half.x, hy = box.half.y;
    if (std::fabs(lx) <= hx && std::fabs(ly) <= hy) {
        const float dx = hx - std::fabs(lx), dy = hy - std::fabs(ly);
        Vec2 out;  // from the box towards the circle
        float d;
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
    const float d = std::sqrt(d2);
    const Vec2 out = (box.axis_x * ex + box.axis_y * ey) / d;
    *normal = -out;
    *depth = c.radius - d;
    return true;
}

// ---- grid ------------------------------------------------------------------------------------

inline std::int32_t cell_of(float v, float inv) {
    const float f = std::floor(clampf(v * inv, -kCoordLimit, kCoordLimit));
    return static_cast<std::int32_t>(std::max(-1.0e9f, std::min(1.0e9f, f)));
}

inline std::uint32_t cell_hash(std::int32_t cx, std::int32_t cy) {
    std::uint32_t h = static_cast<std::uint32_t>(cx) * 0x9E3779B1u ^ static_cast<std::uint32_t>(cy) * 0x85EBCA77u;
    h ^= h >> 15;
    return h;
}

inline std::uint64_t pair_key(std::uint32_t s1, std::uint32_t s2) {
    return s1 < s2 ? (std::uint64_t{s1} << 32) | s2 : (std::uint64_t{s2} << 32) | s1;
}

}  // namespace

bool shapes_overlap(const Collider::WorldShape& a, const Collider::WorldShape& b, Vec2* normal, float* depth) {
    Vec2 n;
    float d;
    bool hit;
    if (a.type == ShapeType::Circle && b.type == ShapeType::Circle) {
        hit = circle_circle(a.center, a.radius, b.center, b.radius, &n, &d);
    } else if (a.type == ShapeType::Circle && b.type == ShapeType::Box) {
        hit = circle_box(a, b, &n, &d);
    } else if (a.type == ShapeType::Box && b.type == ShapeType::Circle) {
        hit = circle_box(b, a, &n, &d);
        n = -n;
    } else {
        hit = overlap_general(a, b, &n, &d);
    }
    if (hit) {
        if (normal) *normal = n;
        if (depth) *depth = d;
    }
    return hit;
}

// ---- world -----------------------------------------------------------------------------------

struct PhysicsWorld::Impl {
    struct Slot {
        Collider* c = nullptr;
        std::uint32_t gen = 0;     // changes when the slot is freed
        std::uint32_t serial = 0;  // pair identity; renewed when the collider is re-enabled
    };
    struct BodySlot {
        Body* b = nullptr;
        // Per step.
        Vec2 disp{};
        float inv_mass = 0;
        Affine parent_inv;  // maps a world displacement to the node's local space
        bool has_parent = false;
        bool prepared = false;
    };
    // Hot per-collider data of the current step, indexed by k.
    struct Hot {
        float minx, miny, maxx, maxy;
        std::int32_t cx0, cy0;
        std::uint32_t mask;    // layers this collider pairs with
        std::uint32_t body;    // body slot or kNone
        std::uint32_t serial;
        std::uint8_t layer;
        std::uint8_t trigger;
    };
    struct Entry {
        std::uint32_t k;
        std::int32_t cx, cy;
    };
    struct TriggerPair {
        std::uint64_t key;
        std::uint32_t a, b;  // k indices; a has the smaller serial
    };
    struct SolidPair {
        std::uint32_t a, b;
    };
    enum class EventKind : std::uint8_t { TriggerBegin, TriggerStay, CollisionStay };
    struct Event {
        std::uint32_t slot_a, slot_b;
        std::uint32_t gen_a, gen_b;
        EventKind kind;
    };

    float cell = 2.0f;
    float inv_cell = 0.5f;
    int iterations = 2;
    std::uint32_t layer_mask[kMaxLayers];
    std::uint32_t next_serial = 0;

    std::vector<Slot> slots;
    std::vector<std::uint32_t> free_slots;
    std::vector<BodySlot> bodies;
    std::vector<std::uint32_t> free_bodies;

    // Step scratch, kept between steps so that steady state allocates nothing.
    std::vector<Hot> hot;
    std::vector<Collider::WorldShape> shapes;
    std::vector<std::uint32_t> slot_of;  // k -> collider slot
    std::vector<std::uint32_t> oversize;
    std::vector<std::uint32_t> bucket_start;
    std::vector<Entry> entries;
    std::uint32_t bucket_mask = 0;
    std::vector<TriggerPair> trig_pairs;
    std::vector<SolidPair> solid_pairs;
    std::vector<std::uint64_t> prev_keys, cur_keys;
    std::vector<Event> events;
    std::vector<std::uint32_t> moved_bodies;
    float query_margin = 0;  // how far separation moved shapes after the grid was built

    Impl() { std::fill(std::begin(layer_mask), std::end(layer_mask), 0xffffffffu); }

    void consider(std::uint32_t i, std::uint32_t j, PhysicsStats& st);
    void build_grid();
    void find_pairs(PhysicsStats& st);
    void separate();
};

void PhysicsWorld::Impl::consider(std::uint32_t i, std::uint32_t j, PhysicsStats& st) {
    const Hot& a = hot[i];
    const Hot& b = hot[j];
    if (!((a.mask >> b.layer) & 1u)) return;
    if (a.body == b.body) return;  // same body, or neither has one
    if (a.maxx < b.minx || b.maxx < a.minx || a.maxy < b.miny || b.maxy < a.miny) return;
    ++st.candidate_pairs;
    Vec2 n;
    float d;
    const Collider::WorldShape& sa = shapes[i];
    const Collider::WorldShape& sb = shapes[j];
    const bool hit = (sa.type == ShapeType::Circle && sb.type == ShapeType::Circle)
                         ? circle_circle(sa.center, sa.radius, sb.center, sb.radius, &n, &d)
                         : shapes_overlap(sa, sb, &n, &d);
    if (!hit) return;
    ++st.touching_pairs;
    if (a.trigger || b.trigger) {
        if (a.serial < b.serial) trig_pairs.push_back({pair_key(a.serial, b.serial), i, j});
        else trig_pairs.push_back({pair_key(a.serial, b.serial), j, i});
    } else {
        solid_pairs.push_back({i, j});
    }
}

void PhysicsWorld::Impl::build_grid() {
    // Counting sort of (collider, cell) entries into hashed buckets.
    oversize.clear();
    std::size_t total = 0;
    for (std::uint32_t k = 0; k < hot.size(); ++k) {
        const Hot& h = hot[k];
        const std::int64_t nx = std::int64_t{cell_of(h.maxx, inv_cell)} - h.cx0 + 1;
        const std::int64_t ny = std::int64_t{cell_of(h.maxy, inv_cell)} - h.cy0 + 1;
        if (nx * ny > kMaxCellsPerCollider) {
            oversize.push_back(k);
            continue;
        }
        total += static_cast<std::size_t>(nx * ny);
    }
    std::size_t buckets = 64;
    while (buckets < total * 2) buckets <<= 1;
    bucket_mask = static_cast<std::uint32_t>(buckets - 1);
    bucket_start.assign(buckets + 1, 0);
    entries.resize(total);

    std::size_t next_over = 0;
    for (std::uint32_t k = 0; k < hot.size(); ++k) {
        if (next_over < oversize.size() && oversize[next_over] == k) {
            ++next_over;
            continue;
        }
        const Hot& h = hot[k];
        const std::int32_t cx1 = cell_of(h.maxx, inv_cell), cy1 = cell_of(h.maxy, inv_cell);
        for (std::int32_t cy = h.cy0; cy <= cy1; ++cy)
            for (std::int32_t cx = h.cx0; cx <= cx1; ++cx) ++bucket_start[(cell_hash(cx, cy) & bucket_mask) + 1];
    }
    for (std::size_t b = 0; b < buckets; ++b) bucket_start[b + 1] += bucket_start[b];
    // Fill from the front: reuse the starts as cursors, then shift them back.
    next_over = 0;
    for (std::uint32_t k = 0; k < hot.size(); ++k) {
        if (next_over < oversize.size() && oversize[next_over] == k) {
            ++next_over;
            continue;
        }
        const Hot& h = hot[k];
        const std::int32_t cx1 = cell_of(h.maxx, inv_cell), cy1 = cell_of(h.maxy, inv_cell);
        for (std::int32_t cy = h.cy0; cy <= cy1; ++cy)
            for (std::int32_t cx = h.cx0; cx <= cx1; ++cx) {
                const std::uint32_t b = cell_hash(cx, cy) & bucket_mask;
                entries[bucket_start[b]++] = {k, cx, cy};
            }
    }
    for (std::size_t b = buckets; b > 0; --b) bucket_start[b] = bucket_start[b - 1];
    bucket_start[0] = 0;
}

void PhysicsWorld::Impl::find_pairs(PhysicsStats& st) {
    const std::size_t buckets = std::size_t{bucket_mask} + 1;
    for (std::size_t bk = 0; bk < buckets; ++bk) {
        const std::uint32_t s = bucket_start[bk], e = bucket_start[bk + 1];
        for (std::uint32_t i = s; i + 1 < e; ++i) {
            const Entry ei = entries[i];
            const Hot& hi = hot[ei.k];
            for (std::uint32_t j = i + 1; j < e; ++j) {
                const Entry ej = entries[j];
                if (ej.cx != ei.cx || ej.cy != ei.cy) continue;  // another cell in the same bucket
                const Hot& hj = hot[ej.k];
                // A pair sharing several cells is tested in the first cell of their common range.
                if (std::max(hi.cx0, hj.cx0) != ei.cx || std::max(hi.cy0, hj.cy0) != ei.cy) continue;
                consider(ei.k, ej.k, st);
            }
        }
    }
    for (std::size_t oi = 0; oi < oversize.size(); ++oi) {
        const std::uint32_t k = oversize[oi];
        std::size_t next_over = 0;
        for (std::uint32_t j = 0; j < hot.size(); ++j) {
            if (next_over < oversize.size() && oversize[next_over] == j) {
                ++next_over;
                if (j <= k) continue;  // oversize pairs once
            }
            if (j != k) consider(k, j, st);
        }
    }
}

void PhysicsWorld::Impl::separate() {
    for (int it = 0; it < iterations; ++it) {
        for (const SolidPair& p : solid_pairs) {
            const std::uint32_t ba = hot[p.a].body, bb = hot[p.b].body;
            const float wa = ba == kNone ? 0 : bodies[ba].inv_mass;
            const float wb = bb == kNone ? 0 : bodies[bb].inv_mass;
            const float wsum = wa + wb;
            if (wsum <= 0) continue;
            Collider::WorldShape sa = shapes[p.a], sb = shapes[p.b];
            if (ba != kNone) sa.center += bodies[ba].disp;
            if (bb != kNone) sb.center += bodies[bb].disp;
            Vec2 n;
            float d;
            const bool hit = (sa.type == ShapeType::Circle && sb.type == ShapeType::Circle)
                                 ? circle_circle(sa.center, sa.radius, sb.center, sb.radius, &n, &d)
                                 : shapes_overlap(sa, sb, &n, &d);
            if (!hit || d <= 0) continue;
            const Vec2 push = n * (d / wsum);
            if (wa > 0) bodies[ba].disp -= push * wa;
            if (wb > 0) bodies[bb].disp += push * wb;
        }
    }
}

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}
// The scene runs every on_destroy before the world goes, so no component points here by then.
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::set_cell_size(float s) {
    if (!(s > 1e-4f)) return;
    impl_->cell = s;
    impl_->inv_cell = 1.0f / s;
}
float PhysicsWorld::cell_size() const { return impl_->cell; }
void PhysicsWorld::set_solver_iterations(int n) { impl_->iterations = std::max(0, n); }

void PhysicsWorld::set_layers_collide(std::uint8_t a, std::uint8_t b, bool collide) {
    if (a >= kMaxLayers || b >= kMaxLayers) return;
    auto& m = impl_->layer_mask;
    if (collide) {
        m[a] |= 1u << b;
        m[b] |= 1u << a;
    } else {
        m[a] &= ~(1u << b);
        m[b] &= ~(1u << a);
    }
}

bool PhysicsWorld::layers_collide(std::uint8_t a, std::uint8_t b) const {
    if (a >= kMaxLayers || b >= kMaxLayers) return false;
    return (impl_->layer_mask[a] >> b) & 1u;
}

void PhysicsWorld::add_collider(Collider* c) {
    if (c->proxy != kNone) return;
    std::uint32_t idx;
    if (!impl_->free_slots.empty()) {
        idx = impl_->free_slots.back();
        impl_->free_slots.pop_back();
    } else {
        idx = static_cast<std::uint32_t>(impl_->slots.size());
        impl_->slots.emplace_back();
    }
    auto& s = impl_->slots[idx];
    s.c = c;
    s.serial = ++impl_->next_serial;
    c->proxy = idx;
}

void PhysicsWorld::remove_collider(Collider* c) {
    const std::uint32_t idx = c->proxy;
    if (idx == kNone || idx >= impl_->slots.size() || impl_->slots[idx].c != c) return;
    auto& s = impl_->slots[idx];
    s.c = nullptr;
    ++s.gen;
    impl_->free_slots.push_back(idx);
    c->proxy = kNone;
}

void PhysicsWorld::reset_pairs(Collider* c) {
    const std::uint32_t idx = c->proxy;
    if (idx == kNone || idx >= impl_->slots.size() || impl_->slots[idx].c != c) return;
    impl_->slots[idx].serial = ++impl_->next_serial;
}

void PhysicsWorld::add_body(Body* b) {
    if (b->proxy != kNone) return;
    std::uint32_t idx;
    if (!impl_->free_bodies.empty()) {
        idx = impl_->free_bodies.back();
        impl_->free_bodies.pop_back();
    } else {
        idx = static_cast<std::uint32_t>(impl_->bodies.size());
        impl_->bodies.emplace_back();
    }
    impl_->bodies[idx] = Impl::BodySlot{};
    impl_->bodies[idx].b = b;
    b->proxy = idx;
}

void PhysicsWorld::remove_body(Body* b) {
    const std::uint32_t idx = b->proxy;
    if (idx == kNone || idx >= impl_->bodies.size() || impl_->bodies[idx].b != b) return;
    impl_->bodies[idx].b = nullptr;
    impl_->free_bodies.push_back(idx);
    b->proxy = kNone;
}

void PhysicsWorld::step(float dt) {
    Impl& w = *impl_;
    stats_ = {};
    w.events.clear();

    // 1. Bodies: drag, then velocity.
    for (auto& bs : w.bodies) {
        bs.prepared = false;
        bs.disp = {};
        bs.inv_mass = 0;
        Body* b = bs.b;
        if (!b || b->is_static || !b->enabled()) continue;
        Node& n = b->node();
        if (!n.active_in_hierarchy() || n.destroyed()) continue;
        bs.inv_mass = b->mass > 0 ? 1.0f / b->mass : 0;
        if (b->linear_drag > 0) b->velocity *= 1.0f / (1.0f + b->linear_drag * dt);
        const Vec2 move = b->velocity * dt;
        // The parent's inverse map turns world moves into local ones without touching trig again.
        if (Node* p = n.parent()) {
            const Affine pm = world_affine(*p);
            const float det = pm.a * pm.d - pm.b * pm.c;
            if (std::fabs(det) < 1e-20f) {
                bs.inv_mass = 0;  // a collapsed parent: nothing sensible to move
                continue;
            }
            const float id = 1.0f / det;
            bs.parent_inv = {pm.d * id, -pm.b * id, -pm.c * id, pm.a * id, {}};
            bs.has_parent = true;
        } else {
            bs.has_parent = false;
        }
        bs.prepared = true;
        if (move.x != 0 || move.y != 0) {
            const Vec2 l = bs.has_parent ? bs.parent_inv.apply_dir(move) : move;
            Vec3 lp = n.local_position();
            n.set_local_position({lp.x + l.x, lp.y + l.y, lp.z});
        }
    }

    // 2. World shapes and hot data of the colliders taking part.
    w.hot.clear();
    w.shapes.clear();
    w.slot_of.clear();
    for (std::uint32_t si = 0; si < w.slots.size(); ++si) {
        const auto& slot = w.slots[si];
        Collider* c = slot.c;
        if (!c || !c->enabled()) continue;
        const Node& n = c->node();
        if (!n.active_in_hierarchy() || n.destroyed()) continue;
        const Collider::WorldShape s = make_shape(*c, world_affine(n));
        Impl::Hot h;
        h.minx = s.aabb_min.x;
        h.miny = s.aabb_min.y;
        h.maxx = s.aabb_max.x;
        h.maxy = s.aabb_max.y;
        h.cx0 = cell_of(h.minx, w.inv_cell);
        h.cy0 = cell_of(h.miny, w.inv_cell);
        h.layer = static_cast<std::uint8_t>(c->layer < kMaxLayers ? c->layer : kMaxLayers - 1);
        h.mask = w.layer_mask[h.layer];
        h.body = c->body() && c->body()->proxy != kNone ? c->body()->proxy : kNone;
        h.serial = slot.serial;
        h.trigger = c->is_trigger ? 1 : 0;
        w.hot.push_back(h);
        w.shapes.push_back(s);
        w.slot_of.push_back(si);
    }
    stats_.colliders = w.hot.size();

    // 3. Broad phase and exact tests.
    w.trig_pairs.clear();
    w.solid_pairs.clear();
    w.build_grid();
    w.find_pairs(stats_);

    // 4. Solid separation, written back to the body nodes.
    w.separate();
    w.moved_bodies.clear();
    float margin = 0;
    for (std::uint32_t bi = 0; bi < w.bodies.size(); ++bi) {
        auto& bs = w.bodies[bi];
        if (!bs.prepared || (bs.disp.x == 0 && bs.disp.y == 0)) continue;
        Node& n = bs.b->node();
        const Vec2 l = bs.has_parent ? bs.parent_inv.apply_dir(bs.disp) : bs.disp;
        Vec3 lp = n.local_position();
        n.set_local_position({lp.x + l.x, lp.y + l.y, lp.z});
        margin = std::max(margin, std::max(std::fabs(bs.disp.x), std::fabs(bs.disp.y)));
        w.moved_bodies.push_back(bi);
    }
    if (!w.moved_bodies.empty()) {
        // Keep the cached shapes where the nodes now are, for queries until the next step.
        for (std::size_t k = 0; k < w.hot.size(); ++k) {
            const std::uint32_t b = w.hot[k].body;
            if (b == kNone) continue;
            const Vec2 d = w.bodies[b].disp;
            if (d.x == 0 && d.y == 0) continue;
            auto& s = w.shapes[k];
            s.center += d;
            s.aabb_min += d;
            s.aabb_max += d;
        }
    }
    w.query_margin = margin;

    // 5. Trigger begin/stay by merging this step's sorted keys with the last step's.
    std::sort(w.trig_pairs.begin(), w.trig_pairs.end(),
              [](const Impl::TriggerPair& x, const Impl::TriggerPair& y) { return x.key < y.key; });
    w.cur_keys.clear();
    std::size_t pi = 0;
    for (const auto& tp : w.trig_pairs) {
        while (pi < w.prev_keys.size() && w.prev_keys[pi] < tp.key) ++pi;
        const bool began = !(pi < w.prev_keys.size() && w.prev_keys[pi] == tp.key);
        w.cur_keys.push_back(tp.key);
        stats_.trigger_begins += began ? 1 : 0;
        const std::uint32_t sa = w.slot_of[tp.a], sb = w.slot_of[tp.b];
        w.events.push_back({sa, sb, w.slots[sa].gen, w.slots[sb].gen,
                            began ? Impl::EventKind::TriggerBegin : Impl::EventKind::TriggerStay});
    }
    std::swap(w.prev_keys, w.cur_keys);
    stats_.trigger_pairs = w.trig_pairs.size();
    stats_.solid_pairs = w.solid_pairs.size();
    for (const auto& sp : w.solid_pairs) {
        std::uint32_t a = sp.a, b = sp.b;
        if (w.hot[b].serial < w.hot[a].serial) std::swap(a, b);
        const std::uint32_t sa = w.slot_of[a], sb = w.slot_of[b];
        w.events.push_back({sa, sb, w.slots[sa].gen, w.slots[sb].gen, Impl::EventKind::CollisionStay});
    }
}

namespace {

enum class Callback { Enter, Stay, Collision };

void call(Node& n, Node& other, Callback cb) {
    // Index loop: a handler may add components.
    for (std::size_t i = 0; i < n.components().size(); ++i) {
        Component* c = n.components()[i].get();
        switch (cb) {
            case Callback::Enter: c->on_trigger_enter(other); break;
            case Callback::Stay: c->on_trigger_stay(other); break;
            case Callback::Collision: c->on_collision_stay(other); break;
        }
    }
}

void notify(Collider& self, Collider& other, Callback cb) {
    Node& n = self.node();
    call(n, other.node(), cb);
    if (Body* b = self.body(); b && &b->node() != &n) call(b->node(), other.node(), cb);
}

}  // namespace

void PhysicsWorld::dispatch_contacts() {
    Impl& w = *impl_;
    // Handlers may register colliders (slots grow), so look slots up by index each time.
    for (std::size_t i = 0; i < w.events.size(); ++i) {
        const Impl::Event ev = w.events[i];
        auto alive = [&](std::uint32_t slot, std::uint32_t gen) -> Collider* {
            const auto& s = w.slots[slot];
            return s.gen == gen ? s.c : nullptr;
        };
        Collider* a = alive(ev.slot_a, ev.gen_a);
        Collider* b = alive(ev.slot_b, ev.gen_b);
        if (!a || !b) continue;
        switch (ev.kind) {
            case Impl::EventKind::TriggerBegin:
                notify(*a, *b, Callback::Enter);
                if ((b = alive(ev.slot_b, ev.gen_b)) == nullptr) continue;
                notify(*b, *a, Callback::Enter);
                if ((a = alive(ev.slot_a, ev.gen_a)) == nullptr) continue;
                [[fallthrough]];
            case Impl::EventKind::TriggerStay:
                notify(*a, *b, Callback::Stay);
                if ((b = alive(ev.slot_b, ev.gen_b)) == nullptr) continue;
                notify(*b, *a, Callback::Stay);
                break;
            case Impl::EventKind::CollisionStay:
                notify(*a, *b, Callback::Collision);
                if ((b = alive(ev.slot_b, ev.gen_b)) == nullptr) continue;
                notify(*b, *a, Callback::Collision);
                break;
        }
    }
    w.events.clear();
}

void PhysicsWorld::query_circle(Vec2 center, float radius, std::vector<Collider*>& out,
                                std::uint32_t layer_mask) const {
    out.clear();
    const Impl& w = *impl_;
    if (w.hot.empty()) return;
    Collider::WorldShape q;
    q.type = ShapeType::Circle;
    q.center = center;
    q.radius = std::fabs(radius);
    const float reach = q.radius + w.query_margin;
    const std::int32_t qx0 = cell_of(center.x - reach, w.inv_cell), qx1 = cell_of(center.x + reach, w.inv_cell);
    const std::int32_t qy0 = cell_of(center.y - reach, w.inv_cell), qy1 = cell_of(center.y + reach, w.inv_cell);
    auto accept = [&](std::uint32_t k) {
        const auto& h = w.hot[k];
        if (!((layer_mask >> h.layer) & 1u)) return;
        Collider* c = w.slots[w.slot_of[k]].c;
        if (!c || !c->is_active_and_enabled()) return;
        if (shapes_overlap(q, w.shapes[k], nullptr, nullptr)) out.push_back(c);
    };
    const std::int64_t ncells = (std::int64_t{qx1} - qx0 + 1) * (std::int64_t{qy1} - qy0 + 1);
    if (ncells > static_cast<std::int64_t>(w.hot.size())) {
        // A query wider than the crowd: a straight scan is cheaper than walking empty cells.
        for (std::uint32_t k = 0; k < w.hot.size(); ++k) accept(k);
        return;
    }
    for (std::int32_t cy = qy0; cy <= qy1; ++cy)
        for (std::int32_t cx = qx0; cx <= qx1; ++cx) {
            const std::uint32_t b = cell_hash(cx, cy) & w.bucket_mask;
            for (std::uint32_t i = w.bucket_start[b]; i < w.bucket_start[b + 1]; ++i) {
                const auto& e = w.entries[i];
                if (e.cx != cx || e.cy != cy) continue;
                const auto& h = w.hot[e.k];
                if (std::max(h.cx0, qx0) != cx || std::max(h.cy0, qy0) != cy) continue;  // once per collider
                accept(e.k);
            }
        }
    for (std::uint32_t k : w.oversize) accept(k);
}

// ---- components ------------------------------------------------------------------------------

Collider::WorldShape Collider::world_shape() const { return make_shape(*this, world_affine(node())); }

void Collider::awake() {
    scene().physics().add_collider(this);
    refresh_body();
}

void Collider::on_destroy() {
    if (body_) std::erase(body_->colliders_, this);
    body_ = nullptr;
    if (proxy != kNone) scene().physics().remove_collider(this);
}

void Collider::on_disable() {
    if (proxy != kNone) scene().physics().reset_pairs(this);
}

void Collider::refresh_body() {
    Body* found = nullptr;
    for (Node* n = &node(); n && !found; n = n->parent())
        for (auto& comp : n->components())
            if (auto* b = dynamic_cast<Body*>(comp.get()); b && b->proxy != kNone) {
                found = b;
                break;
            }
    if (found == body_) return;
    if (body_) std::erase(body_->colliders_, this);
    body_ = found;
    if (body_) body_->colliders_.push_back(this);
}

void Body::add_force(Vec2 force) {
    if (is_static || !(mass > 0)) return;
    velocity += force * (scene().time().fixed_delta / mass);
}

void Body::awake() {
    scene().physics().add_body(this);
    // Colliders awoken before this body (or below it) now report through it.
    std::vector<Collider*> below;
    node().get_components_in_children<Collider>(below, true);
    for (Collider* c : below)
        if (c->proxy != kNone) c->refresh_body();
}

void Body::on_destroy() {
    if (proxy != kNone) scene().physics().remove_body(this);
    // Our colliders fall back to a body further up, if any.
    std::vector<Collider*> mine = std::move(colliders_);
    colliders_.clear();
    for (Collider* c : mine) {
        c->body_ = nullptr;
        if (c->proxy != kNone) c->refresh_body();
    }
}

}  // namespace engine
