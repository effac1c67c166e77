#include "engine/Physics.h"

#include <algorithm>
#include <chrono>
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

// ---- pair bookkeeping ------------------------------------------------------------------------

inline std::uint64_t pair_key(std::uint32_t s1, std::uint32_t s2) {
    return s1 < s2 ? (std::uint64_t{s1} << 32) | s2 : (std::uint64_t{s2} << 32) | s1;
}

// Open-addressing set of pair keys; 0 marks an empty slot (serials start at 1, so no key is 0).
class KeySet {
public:
    void reset(std::size_t expected) {
        std::size_t n = 64;
        while (n < expected * 2) n <<= 1;
        table_.assign(n, 0);  // keeps the capacity: no allocation once warmed up
        mask_ = n - 1;
    }
    void insert(std::uint64_t k) {
        std::size_t i = slot(k);
        while (table_[i] != 0 && table_[i] != k) i = (i + 1) & mask_;
        table_[i] = k;
    }
    bool contains(std::uint64_t k) const {
        if (table_.empty()) return false;
        for (std::size_t i = slot(k); table_[i] != 0; i = (i + 1) & mask_)
            if (table_[i] == k) return true;
        return false;
    }

private:
    std::size_t slot(std::uint64_t k) const {
        k ^= k >> 33;
        k *= 0xff51afd7ed558ccdull;
        k ^= k >> 33;
        return static_cast<std::size_t>(k) & mask_;
    }
    std::vector<std::uint64_t> table_;
    std::size_t mask_ = 0;
};

// Key -> value table for the solid contacts' accumulated pushes, rebuilt every step.
class KeyMap {
public:
    void reset(std::size_t expected) {
        std::size_t n = 64;
        while (n < expected * 2) n <<= 1;
        keys_.assign(n, 0);
        vals_.resize(n);
        mask_ = n - 1;
    }
    void put(std::uint64_t k, float v) {
        std::size_t i = slot(k);
        while (keys_[i] != 0 && keys_[i] != k) i = (i + 1) & mask_;
        keys_[i] = k;
        vals_[i] = v;
    }
    float get(std::uint64_t k) const {
        if (keys_.empty()) return 0;
        for (std::size_t i = slot(k); keys_[i] != 0; i = (i + 1) & mask_)
            if (keys_[i] == k) return vals_[i];
        return 0;
    }

private:
    std::size_t slot(std::uint64_t k) const {
        k ^= k >> 33;
        k *= 0xff51afd7ed558ccdull;
        k ^= k >> 33;
        return static_cast<std::size_t>(k) & mask_;
    }
    std::vector<std::uint64_t> keys_;
    std::vector<float> vals_;
    std::size_t mask_ = 0;
};

// World maps of parent nodes, valid while no transform changes (one phase of a step).
// Most colliders share a few layer nodes as parents, so each chain is walked once.
class TransformCache {
public:
    void invalidate() { ++now_; }
    Affine world(const Node& n) {
        const std::size_t h = ((reinterpret_cast<std::uintptr_t>(&n) >> 4) * 0x9E3779B1u) & (kSize - 1);
        if (key_[h] == &n && stamp_[h] == now_) return val_[h];
        Affine m = local_affine(n);
        if (const Node* p = n.parent()) m = compose(world(*p), m);
        key_[h] = &n;
        stamp_[h] = now_;
        val_[h] = m;
        return m;
    }

private:
    static constexpr std::size_t kSize = 1024;
    const Node* key_[kSize] = {};
    Affine val_[kSize];
    std::uint32_t stamp_[kSize] = {};
    std::uint32_t now_ = 1;
};

// Everything the broad phase needs about one collider, copied into each of its grid cells so
// that the inner loop reads one contiguous run of memory.
struct Proxy {
    float x, y, ex, ey;   // box centre and half extents (a circle: its centre and radius)
    std::uint32_t k;      // index of the collider in this step's tables
    std::uint32_t body;   // body slot, kNone without a body
    std::uint32_t mask;   // layers this collider pairs with
    std::uint16_t cx0, cy0;
    std::uint8_t layer;
    std::uint8_t flags;
};
constexpr std::uint8_t kTriggerFlag = 1, kCircleFlag = 2, kOversizeFlag = 4;
// Solids this close count as contacts for the next step's moves (not for callbacks), so that the
// push holding a crowd together survives a step in which two bodies end a hair apart.
constexpr float kSpeculative = 0.05f;

// Signed gap between two solid shapes (negative: overlap) and the normal from a to b, when the
// gap is at most `margin`; boxes against boxes only report actual overlap.
bool solid_gap(const Collider::WorldShape& a, Vec2 da, const Collider::WorldShape& b, Vec2 db, float margin, Vec2* n,
               float* gap) {
    if (a.type == ShapeType::Circle && b.type == ShapeType::Circle) {
        float depth;
        if (!circle_circle(a.center + da, a.radius + margin, b.center + db, b.radius, n, &depth)) return false;
        *gap = margin - depth;
        return true;
    }
    Collider::WorldShape ma = a, mb = b;
    ma.center += da;
    mb.center += db;
    float grown = 0;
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

using StepClock = std::chrono::steady_clock;
inline float ms_since(StepClock::time_point& t) {
    const auto now = StepClock::now();
    const float ms = std::chrono::duration<float, std::milli>(now - t).count();
    t = now;
    return ms;
}

inline bool boxes_meet(const Proxy& a, const Proxy& b) {
    return ((a.mask >> b.layer) & 1u) && a.body != b.body && std::fabs(a.x - b.x) <= a.ex + b.ex &&
           std::fabs(a.y - b.y) <= a.ey + b.ey;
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
        float rot = 0, cs = 1, sn = 0;  // the node's last local rotation and its cosine and sine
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
    // Per collider of the current step, indexed by k.
    struct Item {
        std::uint32_t slot;
        std::uint32_t serial;
        Node* node;
        Node* body_node;  // null when it is the collider's own node (or there is no body)
    };
    struct Pair {
        std::uint32_t a, b;  // k indices
    };
    // A solid contact kept for the next step, which stops bodies moving into it.
    struct Contact {
        std::uint64_t key;
        const Body* body_a;  // compared, never followed: the slot may have been reused
        const Body* body_b;
        std::uint32_t slot_a, slot_b;  // body slots or kNone
        Vec2 n;                        // from a to b
        float gap;                     // free distance along n at the end of the step
        float lambda;                  // accumulated push along n, in world units per step
    };
    enum class EventKind : std::uint8_t { TriggerBegin, TriggerStay, CollisionStay };
    struct Event {
        Node* node_a;
        Node* body_a;
        Node* node_b;
        Node* body_b;
        std::uint32_t slot_a, slot_b;
        std::uint32_t gen_a, gen_b;
        EventKind kind;
    };

    float cell = 1.0f;
    float inv_cell = 1.0f;
    int iterations = 2;
    std::uint32_t layer_mask[kMaxLayers];
    std::uint32_t next_serial = 0;

    std::vector<Slot> slots;
    std::vector<std::uint32_t> free_slots;
    std::vector<BodySlot> bodies;
    std::vector<std::uint32_t> free_bodies;
    TransformCache transforms;

    // Step scratch, kept between steps so that steady state allocates nothing.
    std::vector<Proxy> proxies;  // by k
    std::vector<Item> items;     // by k
    std::vector<Collider::WorldShape> shapes;
    std::vector<std::uint32_t> oversize;
    // Dense grid over this step's colliders (clamped at the edges, so any coordinates work).
    std::uint32_t grid_w = 0, grid_h = 0;
    float origin_x = 0, origin_y = 0;
    // Within a cell, entries are grouped by layer, so that layers that never meet (projectiles
    // among projectiles) cost nothing however many share a cell.
    std::uint32_t groups = 1;                // distinct layers present this step
    std::uint8_t group_of[kMaxLayers] = {};  // layer -> group
    std::uint32_t group_mask[kMaxLayers] = {};  // group -> groups it pairs with
    std::vector<std::uint32_t> cell_start;   // by cell * groups + group
    std::vector<Proxy> cell_entries;
    std::vector<Pair> trig_pairs, solid_pairs;  // solid: touching ones
    std::vector<Pair> near_pairs;               // solids within kSpeculative, touching or not
    KeySet prev_keys, cur_keys;
    std::vector<Contact> contacts, next_contacts;
    struct Row {
        std::uint32_t a, b;  // indices into moves
        float fa, fb;        // shares of a push
        Vec2 n;
        float gap;
        float lambda;
        std::uint32_t contact;
    };
    std::vector<Row> rows;
    std::vector<Vec2> moves;
    int contact_iterations = 16;
    KeyMap contact_push;
    std::vector<Event> events;
    float query_margin = 0;  // how far separation moved shapes after the grid was built

    Impl() { std::fill(std::begin(layer_mask), std::end(layer_mask), 0xffffffffu); }

    std::uint16_t cell_x(float v) const {
        const float f = (v - origin_x) * inv_cell;
        return static_cast<std::uint16_t>(f >= 0 ? (f < static_cast<float>(grid_w) ? static_cast<std::uint32_t>(f) : grid_w - 1) : 0);
    }
    std::uint16_t cell_y(float v) const {
        const float f = (v - origin_y) * inv_cell;
        return static_cast<std::uint16_t>(f >= 0 ? (f < static_cast<float>(grid_h) ? static_cast<std::uint32_t>(f) : grid_h - 1) : 0);
    }
    void test(const Proxy& a, const Proxy& b, PhysicsStats& st);
    void build_grid();
    void find_pairs(PhysicsStats& st);
    void block_moves();
    void separate();
};

void PhysicsWorld::Impl::test(const Proxy& a, const Proxy& b, PhysicsStats& st) {
    ++st.candidate_pairs;
    if (!((a.flags | b.flags) & kTriggerFlag)) {
        bool touching, near;
        if (a.flags & b.flags & kCircleFlag) {
            const float dx = b.x - a.x, dy = b.y - a.y, rs = a.ex + b.ex - kSpeculative;  // proxies are grown
            const float d2 = dx * dx + dy * dy;
            touching = d2 <= rs * rs;
            near = d2 <= (rs + kSpeculative) * (rs + kSpeculative);
        } else {
            Vec2 n;
            float gap = 0;
            near = solid_gap(shapes[a.k], {}, shapes[b.k], {}, kSpeculative, &n, &gap);
            touching = near && shapes_overlap(shapes[a.k], shapes[b.k], nullptr, nullptr);
        }
        if (near) near_pairs.push_back({a.k, b.k});
        if (!touching) return;
        ++st.touching_pairs;
        solid_pairs.push_back({a.k, b.k});
        return;
    }
    bool hit;
    if (a.flags & b.flags & kCircleFlag) {
        // Take off the room a solid proxy carries for near contacts.
        const float grown = ((a.flags & kTriggerFlag) ? 0 : 0.5f * kSpeculative) + ((b.flags & kTriggerFlag) ? 0 : 0.5f * kSpeculative);
        const float dx = b.x - a.x, dy = b.y - a.y, rs = a.ex + b.ex - grown;
        hit = dx * dx + dy * dy <= rs * rs;
    } else {
        hit = shapes_overlap(shapes[a.k], shapes[b.k], nullptr, nullptr);
    }
    if (!hit) return;
    ++st.touching_pairs;
    trig_pairs.push_back({a.k, b.k});
}

void PhysicsWorld::Impl::build_grid() {
    const std::size_t n = proxies.size();
    // Bounds and mean centre of the colliders (NaN positions fall out of the comparisons).
    float bx0 = std::numeric_limits<float>::max(), by0 = bx0, bx1 = -bx0, by1 = -bx0;
    double mx = 0, my = 0;
    std::size_t finite = 0;
    for (const Proxy& p : proxies) {
        if (p.x - p.ex < bx0) bx0 = p.x - p.ex;
        if (p.y - p.ey < by0) by0 = p.y - p.ey;
        if (p.x + p.ex > bx1) bx1 = p.x + p.ex;
        if (p.y + p.ey > by1) by1 = p.y + p.ey;
        if (std::isfinite(p.x) && std::isfinite(p.y)) {
            mx += p.x;
            my += p.y;
            ++finite;
        }
    }
    if (!(bx1 >= bx0) || !(by1 >= by0)) bx0 = bx1 = by0 = by1 = 0;
    if (finite) {
        mx /= static_cast<double>(finite);
        my /= static_cast<double>(finite);
    }
    const double cap = std::max(4096.0, 4.0 * static_cast<double>(n));
    const double w0 = std::min(65535.0, std::floor((double{bx1} - bx0) * inv_cell) + 1);
    const double h0 = std::min(65535.0, std::floor((double{by1} - by0) * inv_cell) + 1);
    double w = w0, h = h0;
    if (w * h > cap) {
        // Far-flung colliders: keep the grid around the crowd, the rest piles into edge cells.
        const double a = std::floor(std::sqrt(cap));
        if (w0 <= a) h = std::floor(cap / w0);
        else if (h0 <= a) w = std::floor(cap / h0);
        else w = h = a;
    }
    grid_w = static_cast<std::uint32_t>(std::max(1.0, w));
    grid_h = static_cast<std::uint32_t>(std::max(1.0, h));
    origin_x = w < w0 ? static_cast<float>(mx - 0.5 * w * cell) : bx0;
    origin_y = h < h0 ? static_cast<float>(my - 0.5 * h * cell) : by0;

    // Layer groups.
    std::uint32_t present = 0;
    for (const Proxy& p : proxies) present |= 1u << p.layer;
    groups = 0;
    std::uint8_t layer_of_group[kMaxLayers] = {};
    for (std::uint32_t l = 0; l < kMaxLayers; ++l)
        if (present & (1u << l)) {
            group_of[l] = static_cast<std::uint8_t>(groups);
            layer_of_group[groups++] = static_cast<std::uint8_t>(l);
        }
    if (groups == 0) groups = 1;
    for (std::uint32_t g = 0; g < groups; ++g) {
        group_mask[g] = 0;
        for (std::uint32_t g2 = 0; g2 < groups; ++g2)
            if ((layer_mask[layer_of_group[g]] >> layer_of_group[g2]) & 1u) group_mask[g] |= 1u << g2;
    }

    const std::size_t cells = std::size_t{grid_w} * grid_h;
    const std::size_t slots_n = cells * groups;
    cell_start.assign(slots_n + 1, 0);
    oversize.clear();
    std::size_t total = 0;
    for (Proxy& p : proxies) {
        p.cx0 = cell_x(p.x - p.ex);
        p.cy0 = cell_y(p.y - p.ey);
        const std::uint32_t cx1 = cell_x(p.x + p.ex), cy1 = cell_y(p.y + p.ey);
        const std::size_t count = std::size_t{cx1 - p.cx0 + 1u} * (cy1 - p.cy0 + 1u);
        if (count > static_cast<std::size_t>(kMaxCellsPerCollider)) {
            p.flags |= kOversizeFlag;
            oversize.push_back(p.k);
            continue;
        }
        total += count;
        const std::size_t g = group_of[p.layer];
        for (std::uint32_t cy = p.cy0; cy <= cy1; ++cy)
            for (std::uint32_t cx = p.cx0; cx <= cx1; ++cx) ++cell_start[(std::size_t{cy} * grid_w + cx) * groups + g + 1];
    }
    for (std::size_t c = 0; c < slots_n; ++c) cell_start[c + 1] += cell_start[c];
    cell_entries.resize(total);
    for (const Proxy& p : proxies) {
        if (p.flags & kOversizeFlag) continue;
        const std::uint32_t cx1 = cell_x(p.x + p.ex), cy1 = cell_y(p.y + p.ey);
        const std::size_t g = group_of[p.layer];
        for (std::uint32_t cy = p.cy0; cy <= cy1; ++cy)
            for (std::uint32_t cx = p.cx0; cx <= cx1; ++cx)
                cell_entries[cell_start[(std::size_t{cy} * grid_w + cx) * groups + g]++] = p;
    }
    // The fill advanced each start to the next slot's; shift them back.
    for (std::size_t c = slots_n; c > 0; --c) cell_start[c] = cell_start[c - 1];
    cell_start[0] = 0;
}

void PhysicsWorld::Impl::find_pairs(PhysicsStats& st) {
    // A pair sharing several cells is tested in the first cell of their common range.
    auto check = [&](const Proxy& pa, const Proxy& pb, std::uint32_t cx, std::uint32_t cy) {
        if (pa.body == pb.body) return;  // one body, or neither has one
        if (std::fabs(pa.x - pb.x) > pa.ex + pb.ex || std::fabs(pa.y - pb.y) > pa.ey + pb.ey) return;
        if (std::max(pa.cx0, pb.cx0) != cx || std::max(pa.cy0, pb.cy0) != cy) return;
        test(pa, pb, st);
    };
    for (std::uint32_t cy = 0; cy < grid_h; ++cy)
        for (std::uint32_t cx = 0; cx < grid_w; ++cx) {
            const std::size_t base = (std::size_t{cy} * grid_w + cx) * groups;
            if (cell_start[base + groups] - cell_start[base] < 2) continue;
            for (std::uint32_t ga = 0; ga < groups; ++ga) {
                const std::uint32_t as = cell_start[base + ga], ae = cell_start[base + ga + 1];
                if (as == ae) continue;
                const std::uint32_t meets = group_mask[ga];
                if ((meets >> ga) & 1u)
                    for (std::uint32_t i = as; i + 1 < ae; ++i)
                        for (std::uint32_t j = i + 1; j < ae; ++j) check(cell_entries[i], cell_entries[j], cx, cy);
                for (std::uint32_t gb = ga + 1; gb < groups; ++gb) {
                    if (!((meets >> gb) & 1u)) continue;
                    const std::uint32_t bs = cell_start[base + gb], be = cell_start[base + gb + 1];
                    for (std::uint32_t i = as; i < ae; ++i)
                        for (std::uint32_t j = bs; j < be; ++j) check(cell_entries[i], cell_entries[j], cx, cy);
                }
            }
        }
    for (const std::uint32_t k : oversize) {
        const Proxy& a = proxies[k];
        for (const Proxy& b : proxies) {
            if (b.k == k || ((b.flags & kOversizeFlag) && b.k < k)) continue;  // oversize pairs once
            if (boxes_meet(a, b)) test(a, b, st);
        }
    }
}

// Sequential pushes over the last step's solid contacts, applied to this step's moves before
// they happen: a body walking into a crowd stops at it instead of sinking in. The pushes are
// warm-started from the previous step, so the pressure of a deep crowd carries through to the
// hero within a few steps rather than compressing it.
void PhysicsWorld::Impl::block_moves() {
    // Rows over a flat array of moves; bodies that cannot move write into a sink at the end.
    const auto sink = static_cast<std::uint32_t>(bodies.size());
    moves.resize(bodies.size() + 1);
    for (std::size_t i = 0; i < bodies.size(); ++i) moves[i] = bodies[i].disp;
    moves[sink] = {};
    rows.clear();
    for (std::uint32_t ci = 0; ci < contacts.size(); ++ci) {
        Contact& c = contacts[ci];
        const auto index = [&](std::uint32_t slot, const Body* b, float& w) {
            if (slot == kNone || bodies[slot].b != b || !bodies[slot].prepared || bodies[slot].inv_mass <= 0) {
                w = 0;
                return sink;
            }
            w = bodies[slot].inv_mass;
            return slot;
        };
        float wa, wb;
        const std::uint32_t ia = index(c.slot_a, c.body_a, wa), ib = index(c.slot_b, c.body_b, wb);
        if (wa + wb <= 0) {
            c.lambda = 0;
            continue;
        }
        const Row r{ia, ib, wa / (wa + wb), wb / (wa + wb), c.n, std::max(c.gap, 0.0f), c.lambda, ci};
        moves[ia] -= r.n * (r.lambda * r.fa);
        moves[ib] += r.n * (r.lambda * r.fb);
        rows.push_back(r);
    }
    for (int it = 0; it < contact_iterations; ++it)
        for (Row& r : rows) {
            const Vec2 rel = moves[r.b] - moves[r.a];
            const float approach = -(rel.x * r.n.x + rel.y * r.n.y) - r.gap;  // > 0: closing past the gap
            const float next = std::max(0.0f, r.lambda + approach);
            const float dl = next - r.lambda;
            r.lambda = next;
            moves[r.a] -= r.n * (dl * r.fa);
            moves[r.b] += r.n * (dl * r.fb);
        }
    for (std::size_t i = 0; i < bodies.size(); ++i) bodies[i].disp = moves[i];
    contact_push.reset(rows.size());
    for (const Row& r : rows) contact_push.put(contacts[r.contact].key, r.lambda);
}

void PhysicsWorld::Impl::separate() {
    for (int it = 0; it < iterations; ++it) {
        for (const Pair& p : solid_pairs) {
            const std::uint32_t ba = proxies[p.a].body, bb = proxies[p.b].body;
            const float wa = ba == kNone ? 0 : bodies[ba].inv_mass;
            const float wb = bb == kNone ? 0 : bodies[bb].inv_mass;
            const float wsum = wa + wb;
            if (wsum <= 0) continue;
            const Vec2 da = ba == kNone ? Vec2{} : bodies[ba].disp;
            const Vec2 db = bb == kNone ? Vec2{} : bodies[bb].disp;
            const Collider::WorldShape& sa = shapes[p.a];
            const Collider::WorldShape& sb = shapes[p.b];
            Vec2 n;
            float d;
            bool hit;
            if (sa.type == ShapeType::Circle && sb.type == ShapeType::Circle) {
                hit = circle_circle(sa.center + da, sa.radius, sb.center + db, sb.radius, &n, &d);
            } else {
                Collider::WorldShape ma = sa, mb = sb;
                ma.center += da;
                mb.center += db;
                hit = shapes_overlap(ma, mb, &n, &d);
            }
            if (!hit || d <= PhysicsWorld::kContactSlop) continue;
            const Vec2 push = n * ((d - PhysicsWorld::kContactSlop) / wsum);
            if (wa > 0) bodies[ba].disp -= push * wa;
            if (wb > 0) bodies[bb].disp += push * wb;
        }
    }
    // Contacts for the next step, where the bodies now stand.
    next_contacts.clear();
    for (const Pair& p : near_pairs) {
        const std::uint32_t ba = proxies[p.a].body, bb = proxies[p.b].body;
        const bool ma = ba != kNone && bodies[ba].inv_mass > 0, mb = bb != kNone && bodies[bb].inv_mass > 0;
        if (!ma && !mb) continue;
        Vec2 n;
        float gap;
        if (!solid_gap(shapes[p.a], ba == kNone ? Vec2{} : bodies[ba].disp, shapes[p.b],
                       bb == kNone ? Vec2{} : bodies[bb].disp, kSpeculative, &n, &gap))
            continue;
        const std::uint64_t key = pair_key(items[p.a].serial, items[p.b].serial);
        next_contacts.push_back({key, ba == kNone ? nullptr : bodies[ba].b, bb == kNone ? nullptr : bodies[bb].b, ba, bb,
                                 n, gap, contact_push.get(key)});
    }
    std::swap(contacts, next_contacts);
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
void PhysicsWorld::set_contact_iterations(int n) { impl_->contact_iterations = std::max(0, n); }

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
    s.rot = 0;
    s.cs = 1;
    s.sn = 0;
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
    const float dispatch_ms = stats_.ms_dispatch;
    stats_ = {};
    stats_.ms_dispatch = dispatch_ms;
    w.events.clear();
    auto clock = StepClock::now();

    // 1. Bodies: drag, then velocity.
    w.transforms.invalidate();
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
        if (const Node* p = n.parent()) {
            const Affine pm = w.transforms.world(*p);
            const float det = pm.a * pm.d - pm.b * pm.c;
            if (std::fabs(det) < 1e-20f) {
                bs.inv_mass = 0;  // a collapsed parent: nothing sensible to move
                continue;
            }
            const float id = 1.0f / det;
            bs.parent_inv = {pm.d * id, -pm.b * id, -pm.c * id, pm.a * id, {}};
            bs.has_parent = !(bs.parent_inv.a == 1 && bs.parent_inv.b == 0 && bs.parent_inv.c == 0 && bs.parent_inv.d == 1);
        } else {
            bs.has_parent = false;
        }
        bs.prepared = true;
        bs.disp = move;
    }
    w.block_moves();
    for (auto& bs : w.bodies) {
        if (!bs.prepared) continue;
        const Vec2 move = bs.disp;
        bs.disp = {};
        if (move.x == 0 && move.y == 0) continue;
        Node& n = bs.b->node();
        const Vec2 l = bs.has_parent ? bs.parent_inv.apply_dir(move) : move;
        const Vec3 lp = n.local_position();
        n.set_local_position({lp.x + l.x, lp.y + l.y, lp.z});
    }

    stats_.ms_bodies = ms_since(clock);

    // 2. World shapes of the colliders taking part.
    w.transforms.invalidate();  // body nodes moved
    w.proxies.clear();
    w.items.clear();
    w.shapes.clear();
    for (std::uint32_t si = 0; si < w.slots.size(); ++si) {
        auto& slot = w.slots[si];
        Collider* c = slot.c;
        if (!c || !c->enabled()) continue;
        Node& n = c->node();
        if (!n.active_in_hierarchy() || n.destroyed()) continue;
        const float rot = n.local_rotation();
        if (rot != slot.rot) {
            slot.rot = rot;
            slot.cs = std::cos(rot * kDegToRad);
            slot.sn = std::sin(rot * kDegToRad);
        }
        const Vec2 sc = n.local_scale();
        const Vec3 lp = n.local_position();
        Affine m{slot.cs * sc.x, slot.sn * sc.x, -slot.sn * sc.y, slot.cs * sc.y, {lp.x, lp.y}};
        if (const Node* p = n.parent()) m = compose(w.transforms.world(*p), m);
        const Collider::WorldShape s = make_shape(*c, m);

        const auto k = static_cast<std::uint32_t>(w.proxies.size());
        Body* body = c->body();
        const std::uint32_t body_slot = body && body->proxy != kNone ? body->proxy : kNone;
        Proxy p;
        p.k = k;
        p.body = body_slot;
        p.layer = static_cast<std::uint8_t>(c->layer < kMaxLayers ? c->layer : kMaxLayers - 1);
        p.mask = w.layer_mask[p.layer];
        p.flags = static_cast<std::uint8_t>((c->is_trigger ? kTriggerFlag : 0) | (s.type == ShapeType::Circle ? kCircleFlag : 0));
        p.cx0 = p.cy0 = 0;
        if (s.type == ShapeType::Circle) {
            p.x = s.center.x;
            p.y = s.center.y;
            p.ex = p.ey = s.radius;
        } else {
            // A hair wider than the box, so rounding never drops a touching pair.
            p.x = (s.aabb_min.x + s.aabb_max.x) * 0.5f;
            p.y = (s.aabb_min.y + s.aabb_max.y) * 0.5f;
            p.ex = (s.aabb_max.x - s.aabb_min.x) * 0.5f * (1 + 1e-5f) + 1e-6f;
            p.ey = (s.aabb_max.y - s.aabb_min.y) * 0.5f * (1 + 1e-5f) + 1e-6f;
        }
        if (!c->is_trigger) {  // room for near solids; both sides of a solid pair carry half
            p.ex += kSpeculative * 0.5f;
            p.ey += kSpeculative * 0.5f;
        }
        w.proxies.push_back(p);
        Node* bn = body ? &body->node() : nullptr;
        w.items.push_back({si, slot.serial, &n, bn == &n ? nullptr : bn});
        w.shapes.push_back(s);
    }
    stats_.colliders = w.proxies.size();

    stats_.ms_shapes = ms_since(clock);

    // 3. Broad phase and exact tests.
    w.trig_pairs.clear();
    w.solid_pairs.clear();
    w.near_pairs.clear();
    w.build_grid();
    w.find_pairs(stats_);

    stats_.ms_broad = ms_since(clock);

    // 4. Solid separation, written back to the body nodes.
    w.separate();
    float margin = 0;
    bool moved = false;
    for (auto& bs : w.bodies) {
        if (!bs.prepared || (bs.disp.x == 0 && bs.disp.y == 0)) continue;
        Node& n = bs.b->node();
        const Vec2 l = bs.has_parent ? bs.parent_inv.apply_dir(bs.disp) : bs.disp;
        const Vec3 lp = n.local_position();
        n.set_local_position({lp.x + l.x, lp.y + l.y, lp.z});
        margin = std::max(margin, std::max(std::fabs(bs.disp.x), std::fabs(bs.disp.y)));
        moved = true;
    }
    if (moved) {
        // Keep the cached shapes where the nodes now are, for queries until the next step.
        for (std::size_t k = 0; k < w.proxies.size(); ++k) {
            const std::uint32_t b = w.proxies[k].body;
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
    stats_.ms_separate = ms_since(clock);

    // 5. Events. A trigger pair began if its key was not touching last step.
    w.cur_keys.reset(w.trig_pairs.size());
    auto push_event = [&](std::uint32_t a, std::uint32_t b, Impl::EventKind kind) {
        if (w.items[b].serial < w.items[a].serial) std::swap(a, b);  // earlier collider first
        const auto& ia = w.items[a];
        const auto& ib = w.items[b];
        w.events.push_back({ia.node, ia.body_node, ib.node, ib.body_node, ia.slot, ib.slot, w.slots[ia.slot].gen,
                            w.slots[ib.slot].gen, kind});
    };
    for (const auto& tp : w.trig_pairs) {
        const std::uint64_t key = pair_key(w.items[tp.a].serial, w.items[tp.b].serial);
        const bool began = !w.prev_keys.contains(key);
        w.cur_keys.insert(key);
        stats_.trigger_begins += began ? 1 : 0;
        push_event(tp.a, tp.b, began ? Impl::EventKind::TriggerBegin : Impl::EventKind::TriggerStay);
    }
    std::swap(w.prev_keys, w.cur_keys);
    for (const auto& sp : w.solid_pairs) push_event(sp.a, sp.b, Impl::EventKind::CollisionStay);
    stats_.trigger_pairs = w.trig_pairs.size();
    stats_.solid_pairs = w.solid_pairs.size();
    stats_.ms_events = ms_since(clock);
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

inline void notify(Node& self, Node* body_node, Node& other, Callback cb) {
    call(self, other, cb);
    if (body_node) call(*body_node, other, cb);
}

}  // namespace

void PhysicsWorld::dispatch_contacts() {
    Impl& w = *impl_;
    // Nodes outlive the step's events: destruction waits for the end of the frame, and a
    // collider removed in between (its slot generation moved on) drops its events.
    auto alive = [&w](std::uint32_t slot, std::uint32_t gen) { return w.slots[slot].gen == gen; };
    auto clock = StepClock::now();
    for (std::size_t i = 0; i < w.events.size(); ++i) {
        const Impl::Event ev = w.events[i];
        if (!alive(ev.slot_a, ev.gen_a) || !alive(ev.slot_b, ev.gen_b)) continue;
        switch (ev.kind) {
            case Impl::EventKind::TriggerBegin:
                notify(*ev.node_a, ev.body_a, *ev.node_b, Callback::Enter);
                notify(*ev.node_b, ev.body_b, *ev.node_a, Callback::Enter);
                [[fallthrough]];
            case Impl::EventKind::TriggerStay:
                notify(*ev.node_a, ev.body_a, *ev.node_b, Callback::Stay);
                notify(*ev.node_b, ev.body_b, *ev.node_a, Callback::Stay);
                break;
            case Impl::EventKind::CollisionStay:
                notify(*ev.node_a, ev.body_a, *ev.node_b, Callback::Collision);
                notify(*ev.node_b, ev.body_b, *ev.node_a, Callback::Collision);
                break;
        }
    }
    w.events.clear();
    stats_.ms_dispatch = ms_since(clock);
}

void PhysicsWorld::query_circle(Vec2 center, float radius, std::vector<Collider*>& out,
                                std::uint32_t layer_mask) const {
    out.clear();
    const Impl& w = *impl_;
    if (w.proxies.empty()) return;
    Collider::WorldShape q;
    q.type = ShapeType::Circle;
    q.center = center;
    q.radius = std::fabs(radius);
    const float reach = q.radius + w.query_margin;
    auto accept = [&](std::uint32_t k) {
        if (!((layer_mask >> w.proxies[k].layer) & 1u)) return;
        const auto& slot = w.slots[w.items[k].slot];
        Collider* c = slot.c;
        if (!c || slot.serial != w.items[k].serial || !c->is_active_and_enabled()) return;
        if (shapes_overlap(q, w.shapes[k], nullptr, nullptr)) out.push_back(c);
    };
    const std::uint32_t qx0 = w.cell_x(center.x - reach), qx1 = w.cell_x(center.x + reach);
    const std::uint32_t qy0 = w.cell_y(center.y - reach), qy1 = w.cell_y(center.y + reach);
    for (std::uint32_t cy = qy0; cy <= qy1; ++cy)
        for (std::uint32_t cx = qx0; cx <= qx1; ++cx) {
            const std::size_t c = (std::size_t{cy} * w.grid_w + cx) * w.groups;
            for (std::uint32_t i = w.cell_start[c]; i < w.cell_start[c + w.groups]; ++i) {
                const Proxy& e = w.cell_entries[i];
                if (std::max<std::uint32_t>(e.cx0, qx0) != cx || std::max<std::uint32_t>(e.cy0, qy0) != cy) continue;
                accept(e.k);  // once per collider: in the first cell shared with the query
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
