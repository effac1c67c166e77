#include "engine/Physics.h"

#include <algorithm>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstring>
#include <limits>
#include <unordered_map>
#include <utility>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

#include "engine/Scene.h"

namespace engine {

namespace {

constexpr std::uint32_t kNone = UINT32_MAX;
constexpr int kMaxLayers = 32;
// A collider whose half extent passes this many cells is kept out of the grid (walls, arena-wide
// zones): it looks the others up in the grid instead of being looked up.
constexpr float kLargeCells = 1.0f;
// A layer with at most this many colliders in the grid keeps them all in one cell.
constexpr std::uint32_t kFewColliders = 8;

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

// Small helpers that must not stay calls in the per-event loop.
#if defined(__GNUC__) || defined(__clang__)
#define PHYSICS_ALWAYS_INLINE __attribute__((always_inline))
#else
#define PHYSICS_ALWAYS_INLINE
#endif

// The step walks thousands of nodes and components scattered over the heap; asking for them a
// few entries ahead overlaps the cache misses instead of taking them one after another.
constexpr std::size_t kAhead = 8;
inline void prefetch(const void* p) {
#if defined(__GNUC__) || defined(__clang__)
    __builtin_prefetch(p);
#else
    (void)p;
#endif
}

// Running sums in place: v[i] becomes v[0] + ... + v[i] (the counting sorts' offsets).
inline void running_sum(std::uint32_t* v, std::size_t n) {
    std::size_t i = 0;
    std::uint32_t run = 0;
#if defined(__SSE2__)
    __m128i carry = _mm_setzero_si128();
    for (; i + 4 <= n; i += 4) {
        __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(v + i));
        x = _mm_add_epi32(x, _mm_slli_si128(x, 4));
        x = _mm_add_epi32(x, _mm_slli_si128(x, 8));
        x = _mm_add_epi32(x, carry);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(v + i), x);
        carry = _mm_shuffle_epi32(x, _MM_SHUFFLE(3, 3, 3, 3));
    }
    if (i) run = v[i - 1];
#endif
    for (; i < n; ++i) v[i] = run += v[i];
}

// ---- pair bookkeeping ------------------------------------------------------------------------

inline std::uint64_t pair_key(std::uint32_t s1, std::uint32_t s2) {
    return s1 < s2 ? (std::uint64_t{s1} << 32) | s2 : (std::uint64_t{s2} << 32) | s1;
}

// A pair key's bits mixed (a 64-bit finaliser): its home slot in a power-of-two open-addressing
// table is the mix's low bits. Callers mix a key once for its lookups and prefetches.
inline std::uint64_t key_mix(std::uint64_t k) {
    k ^= k >> 33;
    k *= 0xff51afd7ed558ccdull;
    k ^= k >> 33;
    return k;
}

// Runs body(i, key, mix) for i < n; each key was made and mixed, and its table lines asked for
// (ask(mix)), Ahead iterations before its turn: far enough ahead for a short loop body to find
// the line arrived from memory.
template <std::size_t Ahead, class KeyOf, class Ask, class Body>
inline void with_keys_ahead(std::size_t n, KeyOf&& key_of, Ask&& ask, Body&& body) {
    std::uint64_t keys[Ahead], mixes[Ahead];
    const auto load = [&](std::size_t i) {
        keys[i % Ahead] = key_of(i);
        mixes[i % Ahead] = key_mix(keys[i % Ahead]);
        ask(mixes[i % Ahead]);
    };
    for (std::size_t i = 0; i < std::min(n, Ahead); ++i) load(i);
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint64_t key = keys[i % Ahead], mix = mixes[i % Ahead];
        if (i + Ahead < n) load(i + Ahead);
        body(i, key, mix);
    }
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
    // `mix` is key_mix(k).
    void insert(std::uint64_t k, std::uint64_t mix) {
        std::size_t i = mix & mask_;
        while (table_[i] != 0 && table_[i] != k) i = (i + 1) & mask_;
        table_[i] = k;
    }
    bool contains(std::uint64_t k, std::uint64_t mix) const {
        if (table_.empty()) return false;
        for (std::size_t i = mix & mask_; table_[i] != 0; i = (i + 1) & mask_)
            if (table_[i] == k) return true;
        return false;
    }

    /// Asks for the cache line a later insert or lookup of the key starts at.
    void prefetch_slot(std::uint64_t mix) const {
        if (!table_.empty()) prefetch(&table_[mix & mask_]);
    }

private:
    std::vector<std::uint64_t> table_;
    std::size_t mask_ = 0;
};

// Key -> value table for the solid contacts' accumulated pushes, rebuilt every step. Key and
// value share an entry, so that a lookup touches one cache line.
class KeyMap {
public:
    void reset(std::size_t expected) {
        std::size_t n = 64;
        while (n < expected * 2) n <<= 1;
        table_.assign(n, Entry{});
        mask_ = n - 1;
    }
    // `mix` is key_mix(k).
    void put(std::uint64_t k, std::uint64_t mix, float v) {
        std::size_t i = mix & mask_;
        while (table_[i].key != 0 && table_[i].key != k) i = (i + 1) & mask_;
        table_[i] = {k, v};
    }
    /// Asks for the cache line a later put or get of the key starts at.
    void prefetch_slot(std::uint64_t mix) const {
        if (!table_.empty()) prefetch(&table_[mix & mask_]);
    }
    float get(std::uint64_t k, std::uint64_t mix) const {
        if (table_.empty()) return 0;
        for (std::size_t i = mix & mask_; table_[i].key != 0; i = (i + 1) & mask_)
            if (table_[i].key == k) return table_[i].value;
        return 0;
    }

private:
    struct Entry {
        std::uint64_t key = 0;
        float value = 0;
    };
    std::vector<Entry> table_;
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

// Everything the broad phase needs about one collider: one table by k, and the same records
// sorted into the grid, so that the inner loops read one contiguous run of memory.
struct Proxy {
    float x, y, ex, ey;   // box centre and half extents (a circle: its centre and radius)
    std::uint32_t k;      // index of the collider in this step's tables
    std::uint32_t body;   // body slot, kNone without a body
    std::uint32_t serial; // the collider's pair identity (Slot::serial)
    std::uint8_t layer;
    std::uint8_t flags;
    std::uint8_t callbacks;  // as Item::callbacks
};
constexpr std::uint8_t kTriggerFlag = 1, kCircleFlag = 2, kLargeFlag = 4;
// Solids this close count as contacts for the next step's moves (not for callbacks), so that the
// push holding a crowd together survives a step in which two bodies end a hair apart.
constexpr float kSpeculative = 0.05f;
// The share of a pair's overlap one separation pass pushes out. Pushing it all out overshoots in
// a dense crowd (each pair's push drives its bodies into their other neighbours) and under enough
// pressure the crowd sinks into itself; a partial push settles it.
constexpr float kSeparationShare = 0.7f;

// solid_gap for two circles.
inline bool circles_gap(Vec2 ca, float ra, Vec2 cb, float rb, float margin, Vec2* n, float* gap) {
    float depth;
    if (!circle_circle(ca, ra + margin, cb, rb, n, &depth)) return false;
    *gap = margin - depth;
    return true;
}

// Signed gap between two solid shapes (negative: overlap) and the normal from a to b, when the
// gap is at most `margin`; boxes against boxes only report actual overlap.
bool solid_gap(const Collider::WorldShape& a, Vec2 da, const Collider::WorldShape& b, Vec2 db, float margin, Vec2* n,
               float* gap) {
    if (a.type == ShapeType::Circle && b.type == ShapeType::Circle)
        return circles_gap(a.center + da, a.radius, b.center + db, b.radius, margin, n, gap);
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

// Different bodies (or one side without) and overlapping boxes; NaN boxes never meet.
inline bool boxes_meet(const Proxy& a, const Proxy& b) {
    return a.body != b.body && std::fabs(a.x - b.x) <= a.ex + b.ex && std::fabs(a.y - b.y) <= a.ey + b.ey;
}

// ---- contact receivers -----------------------------------------------------------------------

constexpr std::uint8_t kEnterBit = 1, kStayBit = 2, kCollisionBit = 4, kAllCallbacks = 7;

static_assert(kEnterBit == Component::kContactEnter && kStayBit == Component::kContactStay &&
              kCollisionBit == Component::kContactCollision);

// The contact callbacks a component may handle: all of them until its empty defaults have been
// seen to run (Component notes that), so a component is never skipped before that is known.
std::uint8_t contact_callbacks(const Component& c) {
    return static_cast<std::uint8_t>(kAllCallbacks & ~c.contact_defaults());
}

enum class Callback { Enter, Stay, Collision };

inline std::uint8_t callback_bit(Callback cb) {
    return cb == Callback::Enter ? kEnterBit : cb == Callback::Stay ? kStayBit : kCollisionBit;
}

inline void invoke(Component* c, Node& other, Callback cb) {
    switch (cb) {
        case Callback::Enter: c->on_trigger_enter(other); break;
        case Callback::Stay: c->on_trigger_stay(other); break;
        case Callback::Collision: c->on_collision_stay(other); break;
    }
}

// Every component of the node from `from` on, by index: a handler may add components.
void call(Node& n, Node& other, Callback cb, std::size_t from = 0) {
    for (std::size_t i = from; i < n.components().size(); ++i) invoke(n.components()[i].get(), other, cb);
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
        Node* node = nullptr;      // the collider's node
        std::uint32_t gen = 0;     // changes when the slot is freed
        std::uint32_t serial = 0;  // pair identity; renewed when the collider is re-enabled
        float rot = 0, cs = 1, sn = 0;  // the node's last local rotation and its cosine and sine
        // The collider's body, kept up to date by the collider (see body_changed).
        std::uint32_t body_slot = kNone;
        Node* body_node = nullptr;
        // What the receiver list was built from (kNone: to be built), and its callbacks.
        std::uint32_t seen_components = kNone, seen_body_components = 0;
        bool seen_trigger = false;   // a trigger never takes collision stay
        std::uint8_t callbacks = 0;  // the masks of the receivers together (all when walking)
    };
    // The components that take a collider's callbacks: those of its node, then those of its
    // body's node, keeping only the ones that override a contact callback. Valid while neither
    // node gains a component and the body's node stays the same (components are never taken
    // off a living node, so equal counts mean equal lists).
    struct Receiver {
        Component* c;
        std::uint32_t index;  // in its node's components
        std::uint8_t mask;    // the callbacks it overrides
        bool on_body;         // a component of the body's node
    };
    struct Receivers {
        static constexpr std::uint32_t kInline = 4;
        std::uint32_t n = 0;
        bool walk = false;  // more receivers than fit: deliver by walking the nodes
        Receiver r[kInline];
        std::uint8_t callbacks() const {
            std::uint8_t m = walk ? kAllCallbacks : 0;
            for (std::uint32_t i = 0; i < n; ++i) m |= r[i].mask;
            return m;
        }
    };
    struct BodySlot {
        Body* b = nullptr;
        Node* node = nullptr;
        // Per step.
        std::uint32_t parent_inv = kNone;  // in parent_invs; kNone: local moves are world moves
        bool prepared = false;             // moves this step
    };
    // Per collider of the current step, indexed by k.
    struct Item {
        std::uint32_t slot;
        std::uint32_t serial;
        std::uint32_t gen;
        std::uint8_t callbacks;  // the callbacks its receivers override (all when they are walked)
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
    // A touching trigger pair, the earlier registered collider first.
    struct TrigPair {
        std::uint64_t key;
        std::uint32_t a, b;  // k indices
        std::uint8_t callbacks;  // the two sides' Item::callbacks together
        EventKind kind;          // begin or stay, known once the events phase ran
    };
    // The step's events are its touching trigger pairs, then its touching solid pairs, in that
    // order; `live_events` lists those with a receiver on either side, which is all dispatch has to
    // visit unless a handler adds components.
    struct LiveEvent {
        std::uint32_t e;     // position in the sequence
        std::uint32_t a, b;  // k indices, the earlier registered collider first
        EventKind kind;
    };
    std::vector<LiveEvent> live_events;
    // The two sides of touching solid pair i, the earlier registered collider first.
    std::pair<std::uint32_t, std::uint32_t> solid_sides(std::uint32_t i) const {
        const Pair& sp = solid_pairs[i];
        if (items[sp.b].serial < items[sp.a].serial) return {sp.b, sp.a};
        return {sp.a, sp.b};
    }
    bool events_pending = false;

    float cell = 1.0f;
    float inv_cell = 1.0f;
    int iterations = 2;
    std::uint32_t layer_mask[kMaxLayers];
    std::uint32_t next_serial = 0;
    Scene* scene = nullptr;          // the scene of the colliders, known from the first one
    std::uint64_t attached_at_step = 0;  // the scene's component count the receivers were checked at
    std::uint64_t removals = 0, removals_at_step = 0;  // colliders removed: ever, and by the last step

    std::vector<Slot> slots;
    std::vector<Receivers> receivers;  // by slot
    std::vector<std::uint32_t> free_slots;
    std::vector<BodySlot> bodies;
    // By body slot, per step, in arrays of their own: the passes over contacts read them at
    // random, and small entries keep that in the cache.
    std::vector<Vec2> disp;        // this step's displacement
    std::vector<Vec2> blocked;     // the move left after blocking, not yet written to the node
    std::vector<float> inv_mass;   // 0: not moved by contacts (or not moving at all)
    std::vector<Affine> parent_invs;  // maps from world displacements to local ones, per parent
    std::vector<std::uint32_t> free_bodies;
    // Nodes that carry a registered body, with how many: a body below another one moves with it.
    std::unordered_map<const Node*, std::uint32_t> body_nodes;
    bool body_above(const Node* p) const {
        for (; p; p = p->parent())
            if (body_nodes.count(p)) return true;
        return false;
    }
    TransformCache transforms;

    // Step scratch, kept between steps so that steady state allocates nothing.
    std::vector<Proxy> proxies;  // by k
    std::vector<Item> items;     // by k
    std::vector<Collider::WorldShape> shapes;  // by k, written for the colliders that are not circles
    // What separation reads of a shape, packed: most solid pairs are two circles.
    struct Disc {
        Vec2 center;
        float radius;
        std::uint32_t body;    // body slot or kNone
        std::uint32_t serial;  // the collider's pair identity
        bool circle;
    };
    std::vector<Disc> discs;  // by k, written for the solids
    // Grid over this step's colliders (clamped at the edges, so any coordinates work). A collider
    // sits in the one cell of its centre; cells are grouped by layer (one group per layer present),
    // so that layers that never meet (projectiles among projectiles) are never looked at together,
    // and a pair of layers is searched from the side with fewer colliders.
    std::uint32_t grid_w = 0, grid_h = 0;
    std::size_t cells = 1;
    float origin_x = 0, origin_y = 0;
    float last_x = 0, last_y = 0;  // grid_w - 1 and grid_h - 1
    // A group's own cells: the grid's; or halves of them for a crowd of small colliders (shots),
    // whose whole cells would hold many more entries than a look-up meets; or a single cell for a
    // handful of colliders (the hero); or none when the group has no collider in the grid.
    struct GroupGrid {
        std::uint32_t off = 0, end = 0;  // its run of cell_start
        std::uint32_t w = 1;             // columns
        float inv = 1;                   // cells per world unit
        float last_x = 0, last_y = 0;
    };
    std::uint32_t groups = 1;                   // distinct layers present this step
    std::uint8_t group_of[kMaxLayers] = {};     // layer -> group
    std::uint8_t layer_of_group[kMaxLayers] = {};
    std::uint32_t group_mask[kMaxLayers] = {};  // group -> groups it pairs with
    Vec2 group_ext[kMaxLayers] = {};            // largest half extents of the group's grid colliders
    GroupGrid group_grid[kMaxLayers];
    std::vector<std::uint32_t> keys;            // by k: the cell's index in cell_start, kNone for large ones
    std::vector<std::uint32_t> cell_start;      // the groups' cells one after another, one past the end last
    std::vector<Proxy> sorted;                  // grid colliders in cell order
    std::vector<std::uint32_t> hits;            // find_pairs scratch: entries one collider meets
    std::vector<std::uint32_t> large;           // k of colliders kept out of the grid
    std::vector<TrigPair> trig_pairs;
    std::vector<Pair> solid_pairs;              // touching ones
    std::vector<Pair> near_pairs;               // solids within kSpeculative, touching or not
    std::vector<Pair> sep_order;                // solid pairs in the order separate runs them
    static constexpr std::uint32_t kTouchBit = 1u << 31;  // on b of a near pair while it is found
    static constexpr std::uint32_t kLiveBit = 1u << 30;   // and: either side takes collision stay
    static constexpr std::uint32_t kMarks = kTouchBit | kLiveBit;
    std::vector<std::uint32_t> live_solids;     // touching solid pairs with a receiver, by index
    KeySet prev_keys, cur_keys;
    std::vector<Contact> contacts, next_contacts;
    // Bodies removed: ever, and when the contacts were made (until then their body slots hold
    // the bodies they name).
    std::uint64_t body_removals = 0, body_removals_at_contacts = 0;
    struct Row {
        std::uint32_t a, b;  // indices into moves
        float fa, fb;        // shares of a push
        Vec2 n;
        float gap;
        float lambda;
        std::uint32_t contact;
    };
    std::vector<Row> rows;
    std::vector<std::uint32_t> soa_idx;  // block_moves scratch: the waved rows as columns
    std::vector<float> soa;
    std::vector<std::uint32_t> wave_of_move, wave_start, row_wave;
    std::vector<Vec2> moves;
    std::vector<std::uint32_t> move_index, move_slots;  // body slot -> index in moves, and back
    int contact_iterations = 8;
    KeyMap contact_push;
    float query_margin = 0;  // how far separation moved shapes after the grid was built
    bool shapes_behind = false;  // separation moved bodies after the shapes were computed
    // Moves the cached shapes to where separation put their bodies (bodies' disp holds it).
    void settle_shapes() {
        if (!shapes_behind) return;
        shapes_behind = false;
        for (std::size_t k = 0; k < proxies.size(); ++k) {
            const std::uint32_t b = proxies[k].body;
            if (b == kNone) continue;
            const Vec2 d = disp[b];
            if (d.x == 0 && d.y == 0) continue;
            Proxy& p = proxies[k];
            if (p.flags & kCircleFlag) {
                if (p.flags & kTriggerFlag) {
                    p.x += d.x;
                    p.y += d.y;
                } else {
                    discs[k].center += d;
                }
                continue;
            }
            auto& s = shapes[k];
            s.center += d;
            s.aabb_min += d;
            s.aabb_max += d;
        }
    }
    // The world shape of collider k (a circle's is made from its disc, a trigger circle's from its
    // proxy, which holds its centre and radius as they are).
    Collider::WorldShape shape(std::uint32_t k) const {
        const Proxy& p = proxies[k];
        if (!(p.flags & kCircleFlag)) return shapes[k];
        Collider::WorldShape s;
        if (p.flags & kTriggerFlag) make_circle_shape({p.x, p.y}, p.ex, s);
        else make_circle_shape(discs[k].center, discs[k].radius, s);
        return s;
    }

    Impl() { std::fill(std::begin(layer_mask), std::end(layer_mask), 0xffffffffu); }

    // Clamped to the grid; NaN goes to cell 0. Written as float clamps, which compile to min/max.
    std::uint32_t cell_x(float v) const {
        float f = (v - origin_x) * inv_cell;
        f = f > 0 ? f : 0;
        f = f < last_x ? f : last_x;
        return static_cast<std::uint32_t>(f);
    }
    std::uint32_t cell_y(float v) const {
        float f = (v - origin_y) * inv_cell;
        f = f > 0 ? f : 0;
        f = f < last_y ? f : last_y;
        return static_cast<std::uint32_t>(f);
    }
    // The same in a group's cells.
    std::uint32_t cell_x(const GroupGrid& gg, float v) const {
        float f = (v - origin_x) * gg.inv;
        f = f > 0 ? f : 0;
        f = f < gg.last_x ? f : gg.last_x;
        return static_cast<std::uint32_t>(f);
    }
    std::uint32_t cell_y(const GroupGrid& gg, float v) const {
        float f = (v - origin_y) * gg.inv;
        f = f > 0 ? f : 0;
        f = f < gg.last_y ? f : gg.last_y;
        return static_cast<std::uint32_t>(f);
    }
    // Calls f(entry) for the grid colliders of group g whose centre cell lies in the box's cells.
    template <class F>
    void scan(std::uint32_t g, float x0, float y0, float x1, float y1, F&& f) const {
        const GroupGrid& gg = group_grid[g];
        if (gg.off == gg.end) return;
        const std::uint32_t cx0 = cell_x(gg, x0), cx1 = cell_x(gg, x1), cy0 = cell_y(gg, y0), cy1 = cell_y(gg, y1);
        for (std::uint32_t cy = cy0; cy <= cy1; ++cy) {
            const std::size_t row = gg.off + std::size_t{cy} * gg.w;
            const std::uint32_t je = cell_start[row + cx1 + 1];
            for (std::uint32_t j = cell_start[row + cx0]; j < je; ++j) f(sorted[j]);
        }
    }
    bool has_changed_components() const { return scene && scene->components_attached() != attached_at_step; }
    void build_receivers(std::uint32_t si, Node& n, Node* body_node);
    void notify(const Item& self, Node& other, Callback cb);
    // After receiver r took callback cb: drops an empty default from the list, and when a handler
    // added components delivers the rest by walking the nodes (then returns false).
    bool after_receiver(const Item& self, const Receiver& r, Node& other, Callback cb);
    // A candidate pair, its boxes meeting: recorded as a near solid pair or a touching trigger pair.
    void test(const Proxy& a, const Proxy& b, PhysicsStats& st) {
        ++st.candidate_pairs;
        if (!(a.flags & b.flags & kCircleFlag)) {
            test_shapes(a, b, st);
            return;
        }
        const float dx = b.x - a.x, dy = b.y - a.y, d2 = dx * dx + dy * dy;
        if (!((a.flags | b.flags) & kTriggerFlag)) {
            const float rs = a.ex + b.ex - kSpeculative;  // solid proxies are grown
            if (d2 <= (rs + kSpeculative) * (rs + kSpeculative)) add_near(a, b, d2 <= rs * rs, st);
            return;
        }
        // Take off the room a solid proxy carries for near contacts.
        const float grown = ((a.flags & kTriggerFlag) ? 0 : 0.5f * kSpeculative) + ((b.flags & kTriggerFlag) ? 0 : 0.5f * kSpeculative);
        const float rs = a.ex + b.ex - grown;
        if (d2 <= rs * rs) add_trigger(a, b, st);
    }
    void test_shapes(const Proxy& a, const Proxy& b, PhysicsStats& st);
    void add_near(const Proxy& a, const Proxy& b, bool touching, PhysicsStats& st) {
        const bool live = touching && ((a.callbacks | b.callbacks) & kCollisionBit);
        // split by the marks in split_solids
        near_pairs.push_back({a.k, b.k | (touching ? kTouchBit : 0) | (live ? kLiveBit : 0)});
        if (touching) ++st.touching_pairs;
    }
    void add_trigger(const Proxy& a, const Proxy& b, PhysicsStats& st) {
        ++st.touching_pairs;
        const bool a_first = a.serial < b.serial;
        trig_pairs.push_back({pair_key(a.serial, b.serial), a_first ? a.k : b.k, a_first ? b.k : a.k,
                              static_cast<std::uint8_t>(a.callbacks | b.callbacks), EventKind::TriggerStay});
    }
    void build_grid();
    void find_pairs(PhysicsStats& st);
    void split_solids();
    void block_moves();
    void separate();
};

void PhysicsWorld::Impl::build_receivers(std::uint32_t si, Node& n, Node* body_node) {
    Slot& slot = slots[si];
    Receivers& rc = receivers[si];
    slot.seen_components = static_cast<std::uint32_t>(n.components().size());
    slot.seen_body_components = body_node ? static_cast<std::uint32_t>(body_node->components().size()) : 0;
    slot.seen_trigger = slot.c->is_trigger;
    const std::uint8_t takes = slot.seen_trigger ? kEnterBit | kStayBit : kAllCallbacks;
    rc.n = 0;
    rc.walk = false;
    const auto add = [&](Node& node, bool on_body) {
        for (std::size_t i = 0; i < node.components().size(); ++i) {
            Component* c = node.components()[i].get();
            const std::uint8_t mask = contact_callbacks(*c) & takes;
            if (!mask) continue;
            if (rc.n == Receivers::kInline) {
                rc.walk = true;
                return;
            }
            rc.r[rc.n++] = {c, static_cast<std::uint32_t>(i), mask, on_body};
        }
    };
    add(n, false);
    if (body_node && !rc.walk) add(*body_node, true);
    slot.callbacks = rc.callbacks();
}

// The collider's node, then its body's node, get the callback (see the header).
void PhysicsWorld::Impl::notify(const Item& self, Node& other, Callback cb) {
    const Receivers& rc = receivers[self.slot];
    if (rc.walk || has_changed_components()) {
        call(*self.node, other, cb);
        if (self.body_node) call(*self.body_node, other, cb);
        return;
    }
    const std::uint8_t bit = callback_bit(cb);
    const std::uint32_t n = rc.n;
    Receiver list[Receivers::kInline];  // a handler may register colliders, moving the table
    std::memcpy(list, rc.r, sizeof list);  // all of them: a fixed size copies inline
    for (std::uint32_t i = 0; i < n; ++i) {
        if (!(list[i].mask & bit)) continue;
        invoke(list[i].c, other, cb);
        if (!after_receiver(self, list[i], other, cb)) return;
    }
}

bool PhysicsWorld::Impl::after_receiver(const Item& self, const Receiver& r, Node& other, Callback cb) {
    const std::uint8_t bit = callback_bit(cb);
    if (!has_changed_components() && (r.c->contact_defaults() & bit)) {
        // That was an empty default: leave this receiver out of the callback from now on, and
        // out of the list once it takes none (as the next rebuild of the list would).
        Receivers& live = receivers[self.slot];
        for (std::uint32_t j = 0; j < live.n; ++j) {
            if (live.r[j].c != r.c) continue;
            live.r[j].mask &= static_cast<std::uint8_t>(~bit);
            if (!live.r[j].mask) {
                std::copy(live.r + j + 1, live.r + live.n, live.r + j);
                --live.n;
            }
            slots[self.slot].callbacks = live.callbacks();
            break;
        }
    }
    if (!has_changed_components()) return true;
    // A handler added components: go on over the nodes as they are now.
    if (!r.on_body) {
        call(*self.node, other, cb, r.index + 1);
        if (self.body_node) call(*self.body_node, other, cb);
    } else {
        call(*self.body_node, other, cb, r.index + 1);
    }
    return false;
}

// Pairs where a side is not a circle (the circle pairs are tested inline, in test).
void PhysicsWorld::Impl::test_shapes(const Proxy& a, const Proxy& b, PhysicsStats& st) {
    if (!((a.flags | b.flags) & kTriggerFlag)) {
        Vec2 n;
        float gap = 0;
        const Collider::WorldShape sa = shape(a.k), sb = shape(b.k);
        if (!solid_gap(sa, {}, sb, {}, kSpeculative, &n, &gap)) return;
        add_near(a, b, shapes_overlap(sa, sb, nullptr, nullptr), st);
        return;
    }
    if (shapes_overlap(shape(a.k), shape(b.k), nullptr, nullptr)) add_trigger(a, b, st);
}

void PhysicsWorld::Impl::build_grid() {
    const std::size_t n = proxies.size();
    // Bounds of the colliders (NaN positions fall out of the comparisons), and per layer the count
    // and largest extents of those that go into the grid.
    float bx0 = std::numeric_limits<float>::max(), by0 = bx0, bx1 = -bx0, by1 = -bx0;
    std::uint32_t present = 0;
    const float limit = cell * kLargeCells;
    Vec2 layer_ext[kMaxLayers] = {};
    std::uint32_t layer_n[kMaxLayers] = {};
    for (Proxy& p : proxies) {
        bx0 = std::min(bx0, p.x - p.ex);
        by0 = std::min(by0, p.y - p.ey);
        bx1 = std::max(bx1, p.x + p.ex);
        by1 = std::max(by1, p.y + p.ey);
        present |= 1u << p.layer;
        if (!(p.ex <= limit && p.ey <= limit)) {  // NaN extents too
            p.flags |= kLargeFlag;
            continue;
        }
        layer_ext[p.layer].x = std::max(layer_ext[p.layer].x, p.ex);
        layer_ext[p.layer].y = std::max(layer_ext[p.layer].y, p.ey);
        ++layer_n[p.layer];
    }
    if (!(bx1 >= bx0) || !(by1 >= by0)) bx0 = bx1 = by0 = by1 = 0;
    const double cap = std::max(4096.0, 4.0 * static_cast<double>(n));
    const double w0 = std::min(65535.0, std::floor((double{bx1} - bx0) * inv_cell) + 1);
    const double h0 = std::min(65535.0, std::floor((double{by1} - by0) * inv_cell) + 1);
    double w = w0, h = h0;
    double mx = 0, my = 0;  // mean centre, for a grid cut down around the crowd
    if (w * h > cap) {
        // Far-flung colliders: keep the grid around the crowd, the rest piles into edge cells.
        const double a = std::floor(std::sqrt(cap));
        if (w0 <= a) h = std::floor(cap / w0);
        else if (h0 <= a) w = std::floor(cap / h0);
        else w = h = a;
        std::size_t finite = 0;
        for (const Proxy& p : proxies)
            if (std::isfinite(p.x) && std::isfinite(p.y)) {
                mx += p.x;
                my += p.y;
                ++finite;
            }
        if (finite) {
            mx /= static_cast<double>(finite);
            my /= static_cast<double>(finite);
        }
    }
    grid_w = static_cast<std::uint32_t>(std::max(1.0, w));
    grid_h = static_cast<std::uint32_t>(std::max(1.0, h));
    origin_x = w < w0 ? static_cast<float>(mx - 0.5 * w * cell) : bx0;
    origin_y = h < h0 ? static_cast<float>(my - 0.5 * h * cell) : by0;
    cells = std::size_t{grid_w} * grid_h;
    last_x = static_cast<float>(grid_w - 1);
    last_y = static_cast<float>(grid_h - 1);

    // Layer groups.
    groups = 0;
    for (std::uint32_t l = 0; l < kMaxLayers; ++l)
        if (present & (1u << l)) {
            group_of[l] = static_cast<std::uint8_t>(groups);
            layer_of_group[groups++] = static_cast<std::uint8_t>(l);
        }
    if (groups == 0) groups = 1;
    std::size_t slots_n = 0;
    for (std::uint32_t g = 0; g < groups; ++g) {
        group_mask[g] = 0;
        for (std::uint32_t g2 = 0; g2 < groups; ++g2)
            if ((layer_mask[layer_of_group[g]] >> layer_of_group[g2]) & 1u) group_mask[g] |= 1u << g2;
        const std::uint32_t l = layer_of_group[g];
        group_ext[g] = layer_ext[l];
        GroupGrid& gg = group_grid[g];
        gg.off = static_cast<std::uint32_t>(slots_n);
        if (layer_n[l] <= kFewColliders) {
            gg.w = 1;
            gg.inv = gg.last_x = gg.last_y = 0;
            slots_n += layer_n[l] ? 1 : 0;
        } else {
            // Half cells for colliders a quarter of a cell across at most, when they are many.
            const bool fine = std::max(layer_ext[l].x, layer_ext[l].y) <= 0.25f * cell && 2.0 * layer_n[l] >= double(cells);
            const std::uint32_t s = fine ? 2 : 1;
            gg.w = grid_w * s;
            gg.inv = inv_cell * static_cast<float>(s);
            gg.last_x = static_cast<float>(grid_w * s - 1);
            gg.last_y = static_cast<float>(grid_h * s - 1);
            slots_n += cells * s * s;
        }
        gg.end = static_cast<std::uint32_t>(slots_n);
    }

    // Counting sort by (group, cell): count, prefix sums, fill.
    cell_start.assign(slots_n + 1, 0);
    keys.resize(n);
    large.clear();
    for (const Proxy& p : proxies) {
        const std::uint32_t g = group_of[p.layer];
        if (p.flags & kLargeFlag) {
            keys[p.k] = kNone;
            large.push_back(p.k);
            continue;
        }
        const GroupGrid& gg = group_grid[g];
        const auto key = static_cast<std::uint32_t>(gg.off + std::size_t{cell_y(gg, p.y)} * gg.w + cell_x(gg, p.x));
        keys[p.k] = key;
        ++cell_start[key];
    }
    // After the running sum cell_start[c] ends cell c; the fill runs backwards and moves each
    // end down to its cell's start, keeping the k order within a cell.
    running_sum(cell_start.data(), cell_start.size());  // the last entry counts nothing: it ends the run
    sorted.resize(n - large.size());
    for (std::size_t k = n; k-- > 0;)
        if (keys[k] != kNone) sorted[--cell_start[keys[k]]] = proxies[k];
}

void PhysicsWorld::Impl::find_pairs(PhysicsStats& st) {
    const auto group_begin = [&](std::uint32_t g) { return cell_start[group_grid[g].off]; };
    const auto group_end = [&](std::uint32_t g) { return cell_start[group_grid[g].end]; };
    hits.resize(sorted.size() + 1);
    std::uint32_t* const hits0 = hits.data();
    // Entries of [j, je) whose boxes meet a's box, gathered without a branch per entry: whether a
    // candidate passes is a coin toss that a branch would keep mispredicting.
    const auto gather = [&](const Proxy& a, std::uint32_t j, std::uint32_t je, std::uint32_t* out) {
#if defined(__SSE2__)
        // x and y in two lanes at once: |b - a| <= a's extent + b's, the same sums as below.
        const __m128 at = _mm_setr_ps(a.x, a.y, 0, 0), aext = _mm_setr_ps(a.ex, a.ey, a.ex, a.ey);
        const __m128 sign = _mm_set1_ps(-0.0f);
        for (; j < je; ++j) {
            const Proxy& b = sorted[j];
            const __m128 bv = _mm_loadu_ps(&b.x);
            const __m128 gap = _mm_andnot_ps(sign, _mm_sub_ps(bv, at));
            const __m128 reach = _mm_add_ps(_mm_movehl_ps(bv, bv), aext);
            *out = j;
            out += static_cast<int>(a.body != b.body) & static_cast<int>((_mm_movemask_ps(_mm_cmple_ps(gap, reach)) & 3) == 3);
        }
#else
        for (; j < je; ++j) {
            const Proxy& b = sorted[j];
            *out = j;
            out += static_cast<int>(a.body != b.body) & static_cast<int>(std::fabs(a.x - b.x) <= a.ex + b.ex) &
                   static_cast<int>(std::fabs(a.y - b.y) <= a.ey + b.ey);
        }
#endif
        return out;
    };
    const auto test_hits = [&](const Proxy& a, const std::uint32_t* end) {
        for (const std::uint32_t* h = hits0; h < end; ++h) test(a, sorted[*h], st);
    };
    // The grid entries of group g near a's box (centres within the group's largest extents).
    const auto look_up = [&](const Proxy& a, std::uint32_t g) {
        const Vec2 ext = group_ext[g];
        const GroupGrid& gg = group_grid[g];
        const std::uint32_t cx0 = cell_x(gg, a.x - a.ex - ext.x), cx1 = cell_x(gg, a.x + a.ex + ext.x);
        const std::uint32_t cy0 = cell_y(gg, a.y - a.ey - ext.y), cy1 = cell_y(gg, a.y + a.ey + ext.y);
        std::uint32_t* end = hits0;
        for (std::uint32_t cy = cy0; cy <= cy1; ++cy) {
            const std::size_t row = gg.off + std::size_t{cy} * gg.w;
            end = gather(a, cell_start[row + cx0], cell_start[row + cx1 + 1], end);
        }
        test_hits(a, end);
    };
    for (std::uint32_t ga = 0; ga < groups; ++ga) {
        const std::uint32_t as = group_begin(ga), ae = group_end(ga);
        if (as == ae) continue;
        const std::uint32_t meets = group_mask[ga];
        if ((meets >> ga) & 1u) {
            // Within one layer each pair is found once, from its earlier entry in cell order: the
            // rest of the entry's own row of cells, then the rows above it.
            const Vec2 ext = group_ext[ga];
            const GroupGrid& gg = group_grid[ga];
            for (std::uint32_t i = as; i < ae; ++i) {
                const Proxy a = sorted[i];
                const std::uint32_t cx0 = cell_x(gg, a.x - a.ex - ext.x), cx1 = cell_x(gg, a.x + a.ex + ext.x);
                const std::uint32_t cy_own = cell_y(gg, a.y), cy1 = cell_y(gg, a.y + a.ey + ext.y);
                std::uint32_t* end = hits0;
                for (std::uint32_t cy = cy_own; cy <= cy1; ++cy) {
                    const std::size_t row = gg.off + std::size_t{cy} * gg.w;
                    std::uint32_t j = cell_start[row + cx0];
                    if (cy == cy_own) j = std::max(j, i + 1);
                    end = gather(a, j, cell_start[row + cx1 + 1], end);
                }
                test_hits(a, end);
            }
        }
        for (std::uint32_t gb = ga + 1; gb < groups; ++gb) {
            if (!((meets >> gb) & 1u)) continue;
            const std::uint32_t bs = group_begin(gb), be = group_end(gb);
            if (bs == be) continue;
            // The side with fewer colliders looks the other up.
            const bool a_looks = ae - as <= be - bs;
            const std::uint32_t from = a_looks ? as : bs, to = a_looks ? ae : be, g = a_looks ? gb : ga;
            for (std::uint32_t i = from; i < to; ++i) look_up(sorted[i], g);
        }
    }
    // Colliders kept out of the grid look up every group they meet, then each other.
    for (std::size_t li = 0; li < large.size(); ++li) {
        const Proxy a = proxies[large[li]];
        const std::uint32_t meets = group_mask[group_of[a.layer]];
        for (std::uint32_t g = 0; g < groups; ++g)
            if (((meets >> g) & 1u) && group_begin(g) != group_end(g)) look_up(a, g);
        for (std::size_t lj = li + 1; lj < large.size(); ++lj) {
            const Proxy& b = proxies[large[lj]];
            if (((layer_mask[a.layer] >> b.layer) & 1u) && boxes_meet(a, b)) test(a, b, st);
        }
    }
}

// Splits the touching solid pairs off the near ones, keeping the order the sweep found them in:
// separation and the blocking of moves are sequential passes whose outcome depends on that order,
// which runs over the arena by rows of cells (pairs between layers in the order their smaller
// side looks the other up, pairs with large colliders last).
void PhysicsWorld::Impl::split_solids() {
    solid_pairs.clear();
    live_solids.clear();
    for (Pair& p : near_pairs) {
        const std::uint32_t marks = p.b & kMarks;
        p.b &= ~kMarks;
        if (!(marks & kTouchBit)) continue;
        if (marks & kLiveBit) live_solids.push_back(static_cast<std::uint32_t>(solid_pairs.size()));
        solid_pairs.push_back(p);
    }
}

// Sequential pushes over the last step's solid contacts, applied to this step's moves before
// they happen: a body walking into a crowd stops at it instead of sinking in. The pushes are
// warm-started from the previous step, so the pressure of a deep crowd carries through to the
// hero within a few steps rather than compressing it.
void PhysicsWorld::Impl::block_moves() {
    // Rows over a flat array of the moves of the bodies in contact, numbered as the rows first
    // meet them, so that the passes (which sweep the rows in arena order) stay in nearby memory.
    // Bodies that cannot move write into a sink at index 0.
    constexpr std::uint32_t sink = 0;
    move_index.assign(bodies.size(), kNone);
    move_slots.clear();
    move_slots.push_back(kNone);
    moves.clear();
    moves.push_back({});
    rows.clear();
    // The passes are sequential (each row sees the moves left by the rows before it), but only
    // rows that share a body depend on each other. Rows are run by wave: a row's wave is one past
    // the last wave of its bodies, so each body still meets its rows in the same order (the
    // results are the same), while the rows of a wave are independent and overlap in the CPU.
    wave_of_move.clear();
    wave_of_move.push_back(0);
    row_wave.clear();
    std::uint32_t waves = 0;
    const bool slots_reused = body_removals != body_removals_at_contacts;
    for (std::uint32_t ci = 0; ci < contacts.size(); ++ci) {
        Contact& c = contacts[ci];
        const auto index = [&](std::uint32_t slot, const Body* b, float& w) {
            if (slot == kNone || (slots_reused && bodies[slot].b != b) || !(inv_mass[slot] > 0)) {  // 0 unless prepared
                w = 0;
                return sink;
            }
            w = inv_mass[slot];
            std::uint32_t& m = move_index[slot];
            if (m == kNone) {
                m = static_cast<std::uint32_t>(moves.size());
                moves.push_back(disp[slot]);
                move_slots.push_back(slot);
                wave_of_move.push_back(0);
            }
            return m;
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
        const std::uint32_t wv = std::max(wave_of_move[ia], wave_of_move[ib]) + 1;
        wave_of_move[ia] = wave_of_move[ib] = wv;
        row_wave.push_back(wv);
        waves = std::max(waves, wv);
    }
    wave_start.assign(std::size_t{waves} + 2, 0);
    for (const std::uint32_t wv : row_wave) ++wave_start[wv + 1];
    running_sum(wave_start.data(), wave_start.size());
    // The rows go into columns in wave order. The rows of a wave go four at a time through SSE
    // arithmetic (the same operations in the same order per row, so the same results), the rest
    // one by one.
    const std::size_t nr = rows.size();
    soa_idx.resize(3 * nr);
    soa.resize(6 * nr);
    std::uint32_t* const ia = soa_idx.data();
    std::uint32_t* const ib = ia + nr;
    std::uint32_t* const ct = ib + nr;  // the row's contact
    float* const nx = soa.data();
    float* const ny = nx + nr;
    float* const gp = ny + nr;
    float* const lm = gp + nr;
    float* const fa = lm + nr;
    float* const fb = fa + nr;
    for (std::size_t i = 0; i < nr; ++i) {
        const Row& r = rows[i];
        const std::uint32_t at = wave_start[row_wave[i]]++;
        ia[at] = r.a;
        ib[at] = r.b;
        ct[at] = r.contact;
        nx[at] = r.n.x;
        ny[at] = r.n.y;
        gp[at] = r.gap;
        lm[at] = r.lambda;
        fa[at] = r.fa;
        fb[at] = r.fb;
    }
    Vec2* const mv = moves.data();
    const auto one = [&](std::size_t i) {
        const std::uint32_t a = ia[i], b = ib[i];
        const Vec2 n{nx[i], ny[i]}, ma = mv[a], mb = mv[b];
        const float lambda = lm[i];
        const Vec2 rel = mb - ma;
        const float approach = -(rel.x * n.x + rel.y * n.y) - gp[i];  // > 0: closing past the gap
        const float sum = lambda + approach;
        // max(0, sum) through a mask: a branch here mispredicts about every other row.
        const std::uint32_t keep = 0u - static_cast<std::uint32_t>(sum > 0);
        const float next = std::bit_cast<float>(std::bit_cast<std::uint32_t>(sum) & keep);
        const float dl = next - lambda;
        lm[i] = next;
        mv[a] = ma - n * (dl * fa[i]);
        mv[b] = mb + n * (dl * fb[i]);
    };
    for (int it = 0; it < contact_iterations; ++it) {
        std::size_t i = 0;
        for (std::uint32_t wv = 1; wv <= waves; ++wv) {
            const std::size_t end = wave_start[wv];
#if defined(__SSE2__)
            for (; i + 4 <= end; i += 4) {
                // Two moves a register, then split into x and y lanes (and back on the way out).
                const auto pair = [&](std::uint32_t p, std::uint32_t q) {
                    return _mm_loadh_pi(_mm_loadl_pi(_mm_setzero_ps(), reinterpret_cast<const __m64*>(&mv[p])),
                                        reinterpret_cast<const __m64*>(&mv[q]));
                };
                const std::uint32_t a0 = ia[i], a1 = ia[i + 1], a2 = ia[i + 2], a3 = ia[i + 3];
                const std::uint32_t b0 = ib[i], b1 = ib[i + 1], b2 = ib[i + 2], b3 = ib[i + 3];
                const __m128 a01 = pair(a0, a1), a23 = pair(a2, a3), b01 = pair(b0, b1), b23 = pair(b2, b3);
                const __m128 max = _mm_shuffle_ps(a01, a23, _MM_SHUFFLE(2, 0, 2, 0));
                const __m128 may = _mm_shuffle_ps(a01, a23, _MM_SHUFFLE(3, 1, 3, 1));
                const __m128 mbx = _mm_shuffle_ps(b01, b23, _MM_SHUFFLE(2, 0, 2, 0));
                const __m128 mby = _mm_shuffle_ps(b01, b23, _MM_SHUFFLE(3, 1, 3, 1));
                const __m128 vnx = _mm_loadu_ps(nx + i), vny = _mm_loadu_ps(ny + i), lambda = _mm_loadu_ps(lm + i);
                const __m128 relx = _mm_sub_ps(mbx, max), rely = _mm_sub_ps(mby, may);
                const __m128 dot = _mm_add_ps(_mm_mul_ps(relx, vnx), _mm_mul_ps(rely, vny));
                const __m128 approach = _mm_sub_ps(_mm_xor_ps(dot, _mm_set1_ps(-0.0f)), _mm_loadu_ps(gp + i));
                const __m128 sum = _mm_add_ps(lambda, approach);
                const __m128 next = _mm_and_ps(sum, _mm_cmpgt_ps(sum, _mm_setzero_ps()));
                const __m128 dl = _mm_sub_ps(next, lambda);
                _mm_storeu_ps(lm + i, next);
                const __m128 ta = _mm_mul_ps(dl, _mm_loadu_ps(fa + i)), tb = _mm_mul_ps(dl, _mm_loadu_ps(fb + i));
                const __m128 oax = _mm_sub_ps(max, _mm_mul_ps(vnx, ta)), oay = _mm_sub_ps(may, _mm_mul_ps(vny, ta));
                const __m128 obx = _mm_add_ps(mbx, _mm_mul_ps(vnx, tb)), oby = _mm_add_ps(mby, _mm_mul_ps(vny, tb));
                const __m128 oa01 = _mm_unpacklo_ps(oax, oay), oa23 = _mm_unpackhi_ps(oax, oay);
                const __m128 ob01 = _mm_unpacklo_ps(obx, oby), ob23 = _mm_unpackhi_ps(obx, oby);
                // Rows of a wave share no body (the sink aside, whose move stays zero), so the
                // order of these stores does not matter.
                _mm_storel_pi(reinterpret_cast<__m64*>(&mv[a0]), oa01);
                _mm_storeh_pi(reinterpret_cast<__m64*>(&mv[a1]), oa01);
                _mm_storel_pi(reinterpret_cast<__m64*>(&mv[a2]), oa23);
                _mm_storeh_pi(reinterpret_cast<__m64*>(&mv[a3]), oa23);
                _mm_storel_pi(reinterpret_cast<__m64*>(&mv[b0]), ob01);
                _mm_storeh_pi(reinterpret_cast<__m64*>(&mv[b1]), ob01);
                _mm_storel_pi(reinterpret_cast<__m64*>(&mv[b2]), ob23);
                _mm_storeh_pi(reinterpret_cast<__m64*>(&mv[b3]), ob23);
            }
#endif
            for (; i < end; ++i) one(i);
        }
    }
    for (std::size_t m = 1; m < moves.size(); ++m) disp[move_slots[m]] = moves[m];
    contact_push.reset(nr);
    with_keys_ahead<32>(
        nr, [&](std::size_t i) { return contacts[ct[i]].key; }, [&](std::uint64_t mix) { contact_push.prefetch_slot(mix); },
        [&](std::size_t i, std::uint64_t key, std::uint64_t mix) { contact_push.put(key, mix, lm[i]); });
}

void PhysicsWorld::Impl::separate() {
    // Run by waves, as in block_moves: each body meets its pairs in the same order, and the pairs
    // of a wave (no body in common) overlap in the CPU.
    // A side without a body uses the entry past the bodies, which stays in wave 0.
    const auto none = static_cast<std::uint32_t>(bodies.size());
    wave_of_move.assign(bodies.size() + 1, 0);
    row_wave.resize(solid_pairs.size());
    std::uint32_t waves = 0;
    for (std::size_t i = 0; i < solid_pairs.size(); ++i) {
        const std::uint32_t ba = std::min(discs[solid_pairs[i].a].body, none), bb = std::min(discs[solid_pairs[i].b].body, none);
        const std::uint32_t wv = std::max(wave_of_move[ba], wave_of_move[bb]) + 1;
        wave_of_move[ba] = wave_of_move[bb] = wv;
        wave_of_move[none] = 0;
        row_wave[i] = wv;
        waves = std::max(waves, wv);
    }
    wave_start.assign(std::size_t{waves} + 2, 0);
    for (const std::uint32_t wv : row_wave) ++wave_start[wv + 1];
    running_sum(wave_start.data(), wave_start.size());
    sep_order.resize(solid_pairs.size());
    for (std::size_t i = 0; i < solid_pairs.size(); ++i) sep_order[wave_start[row_wave[i]]++] = solid_pairs[i];
    for (int it = 0; it < iterations; ++it) {
        for (const Pair& p : sep_order) {
            const Disc& ca = discs[p.a];
            const Disc& cb = discs[p.b];
            const std::uint32_t ba = std::min(ca.body, none), bb = std::min(cb.body, none);
            const float wa = inv_mass[ba];
            const float wb = inv_mass[bb];
            const float wsum = wa + wb;
            if (wsum <= 0) continue;
            const Vec2 da = disp[ba];
            const Vec2 db = disp[bb];
            Vec2 n;
            float d;
            bool hit;
            if (ca.circle & cb.circle) {
                hit = circle_circle(ca.center + da, ca.radius, cb.center + db, cb.radius, &n, &d);
            } else {
                Collider::WorldShape ma = shape(p.a), mb = shape(p.b);
                ma.center += da;
                mb.center += db;
                hit = shapes_overlap(ma, mb, &n, &d);
            }
            if (!hit || d <= PhysicsWorld::kContactSlop) continue;
            const Vec2 push = n * (kSeparationShare * (d - PhysicsWorld::kContactSlop) / wsum);
            if (wa > 0) disp[ba] -= push * wa;
            if (wb > 0) disp[bb] += push * wb;
        }
    }
    // Contacts for the next step, where the bodies now stand.
    next_contacts.clear();
    const auto key_of = [&](std::size_t i) {
        return pair_key(discs[near_pairs[i].a].serial, discs[near_pairs[i].b].serial);
    };
    const auto ask = [&](std::uint64_t mix) { contact_push.prefetch_slot(mix); };
    with_keys_ahead<16>(near_pairs.size(), key_of, ask, [&](std::size_t i, std::uint64_t key, std::uint64_t mix) {
        const Pair& p = near_pairs[i];
        const Disc& ca = discs[p.a];
        const Disc& cb = discs[p.b];
        const std::uint32_t ba = ca.body, bb = cb.body;
        if (!(inv_mass[std::min(ba, none)] > 0) && !(inv_mass[std::min(bb, none)] > 0)) return;
        const Vec2 da = disp[std::min(ba, none)], db = disp[std::min(bb, none)];
        Vec2 n;
        float gap;
        const bool near = (ca.circle & cb.circle)  // most pairs: from the packed discs
                              ? circles_gap(ca.center + da, ca.radius, cb.center + db, cb.radius, kSpeculative, &n, &gap)
                              : solid_gap(shape(p.a), da, shape(p.b), db, kSpeculative, &n, &gap);
        if (!near) return;
        next_contacts.push_back({key, ba == kNone ? nullptr : bodies[ba].b, bb == kNone ? nullptr : bodies[bb].b, ba, bb,
                                 n, gap, contact_push.get(key, mix)});
    });
    std::swap(contacts, next_contacts);
    body_removals_at_contacts = body_removals;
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
    Impl& w = *impl_;
    if (!w.scene) w.scene = &c->scene();
    std::uint32_t idx;
    if (!w.free_slots.empty()) {
        idx = w.free_slots.back();
        w.free_slots.pop_back();
    } else {
        idx = static_cast<std::uint32_t>(w.slots.size());
        w.slots.emplace_back();
        w.receivers.emplace_back();
    }
    auto& s = w.slots[idx];
    s.c = c;
    s.node = &c->node();
    s.serial = ++w.next_serial;
    s.rot = 0;
    s.cs = 1;
    s.sn = 0;
    s.body_slot = kNone;
    s.body_node = nullptr;
    s.seen_components = kNone;
    s.seen_body_components = 0;
    s.callbacks = 0;
    w.receivers[idx] = {};
    c->proxy = idx;
}

void PhysicsWorld::remove_collider(Collider* c) {
    const std::uint32_t idx = c->proxy;
    if (idx == kNone || idx >= impl_->slots.size() || impl_->slots[idx].c != c) return;
    auto& s = impl_->slots[idx];
    s.c = nullptr;
    ++s.gen;
    ++impl_->removals;
    impl_->free_slots.push_back(idx);
    c->proxy = kNone;
}

void PhysicsWorld::body_changed(Collider* c) {
    const std::uint32_t idx = c->proxy;
    if (idx == kNone || idx >= impl_->slots.size() || impl_->slots[idx].c != c) return;
    auto& s = impl_->slots[idx];
    const Body* b = c->body();
    s.body_slot = b ? b->proxy : kNone;
    s.body_node = b ? &b->node() : nullptr;
    s.seen_components = kNone;
}

void PhysicsWorld::reset_pairs(Collider* c) {
    const std::uint32_t idx = c->proxy;
    if (idx == kNone || idx >= impl_->slots.size() || impl_->slots[idx].c != c) return;
    impl_->slots[idx].serial = ++impl_->next_serial;
}

void PhysicsWorld::add_body(Body* b) {
    if (b->proxy != kNone) return;
    impl_->settle_shapes();  // before a body slot is reused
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
    impl_->bodies[idx].node = &b->node();
    ++impl_->body_nodes[&b->node()];
    b->proxy = idx;
}

void PhysicsWorld::remove_body(Body* b) {
    const std::uint32_t idx = b->proxy;
    if (idx == kNone || idx >= impl_->bodies.size() || impl_->bodies[idx].b != b) return;
    impl_->settle_shapes();
    if (const auto it = impl_->body_nodes.find(impl_->bodies[idx].node); it != impl_->body_nodes.end() && !--it->second)
        impl_->body_nodes.erase(it);
    impl_->bodies[idx].b = nullptr;
    impl_->bodies[idx].node = nullptr;
    ++impl_->body_removals;
    impl_->free_bodies.push_back(idx);
    b->proxy = kNone;
}

void PhysicsWorld::step(float dt) {
    Impl& w = *impl_;
    const float dispatch_ms = stats_.ms_dispatch;
    stats_ = {};
    stats_.ms_dispatch = dispatch_ms;
    w.events_pending = false;  // events not dispatched by now are dropped
    w.shapes_behind = false;   // this step computes them anew
    auto clock = StepClock::now();

    // 1. Bodies: drag, then velocity.
    w.transforms.invalidate();
    const Node* last_parent = nullptr;  // siblings share a parent: its map is looked up once
    std::uint32_t last_inv = kNone;
    bool last_ok = false;
    const std::size_t nbodies = w.bodies.size();
    // One entry past the bodies stands for "no body": it never moves and is never pushed.
    w.disp.assign(nbodies + 1, Vec2{});
    w.inv_mass.assign(nbodies + 1, 0.0f);
    w.parent_invs.clear();
    // Whether a body sits below another body's node (siblings share a parent: asked once).
    bool nested = false, nest_above = false;
    const Node* nest_parent = nullptr;
    for (std::size_t bi = 0; bi < nbodies; ++bi) {
        if (bi + kAhead < nbodies) {
            prefetch(w.bodies[bi + kAhead].b);
            prefetch(w.bodies[bi + kAhead].node);
        }
        auto& bs = w.bodies[bi];
        bs.prepared = false;
        Body* b = bs.b;
        if (!b) continue;
        Node& n = *bs.node;
        if (n.parent() != nest_parent) {
            nest_parent = n.parent();
            nest_above = w.body_above(nest_parent);
        }
        nested |= nest_above;
        if (b->is_static || !b->enabled()) continue;
        if (!n.active_in_hierarchy() || n.destroyed()) continue;
        if (b->linear_drag > 0) b->velocity *= 1.0f / (1.0f + b->linear_drag * dt);
        const Vec2 move = b->velocity * dt;
        // The parent's inverse map turns world moves into local ones without touching trig again.
        if (const Node* p = n.parent()) {
            if (p != last_parent) {
                last_parent = p;
                const Affine pm = w.transforms.world(*p);
                const float det = pm.a * pm.d - pm.b * pm.c;
                last_ok = !(std::fabs(det) < 1e-20f);
                if (last_ok) {
                    const float id = 1.0f / det;
                    const Affine inv{pm.d * id, -pm.b * id, -pm.c * id, pm.a * id, {}};
                    const bool identity = inv.a == 1 && inv.b == 0 && inv.c == 0 && inv.d == 1;
                    last_inv = identity ? kNone : static_cast<std::uint32_t>(w.parent_invs.size());
                    if (!identity) w.parent_invs.push_back(inv);
                }
            }
            if (!last_ok) continue;  // a collapsed parent: nothing sensible to move
            bs.parent_inv = last_inv;
        } else {
            bs.parent_inv = kNone;
        }
        w.inv_mass[bi] = b->mass > 0 ? 1.0f / b->mass : 0;
        bs.prepared = true;
        w.disp[bi] = move;
    }
    w.block_moves();
    // Moves the body's node by its displacements (given in world space), the blocked move first.
    const auto move_node = [&](std::size_t bi, Vec2 first, Vec2 then) {
        const auto& bs = w.bodies[bi];
        const auto local = [&](Vec2 d) { return bs.parent_inv == kNone ? d : w.parent_invs[bs.parent_inv].apply_dir(d); };
        Node& n = *bs.node;
        Vec3 lp = n.local_position();
        if (first.x != 0 || first.y != 0) {
            const Vec2 l = local(first);
            lp = {lp.x + l.x, lp.y + l.y, lp.z};
        }
        if (then.x != 0 || then.y != 0) {
            const Vec2 l = local(then);
            lp = {lp.x + l.x, lp.y + l.y, lp.z};
        }
        n.set_local_position(lp);
    };
    // The blocked moves reach the nodes together with separation's, at the end of the step: the
    // shapes are made from where the nodes stand, shifted by the move of their body. A body below
    // another body moves with it, which that shift does not follow: then the nodes move now.
    w.blocked.swap(w.disp);
    w.disp.assign(nbodies + 1, Vec2{});
    if (nested) {
        for (std::size_t bi = 0; bi < nbodies; ++bi) {
            if (bi + kAhead < nbodies && w.bodies[bi + kAhead].prepared) prefetch(w.bodies[bi + kAhead].node);
            const Vec2 move = w.blocked[bi];
            if (!w.bodies[bi].prepared || (move.x == 0 && move.y == 0)) continue;
            move_node(bi, move, {});
        }
        w.blocked.assign(nbodies + 1, Vec2{});
    }

    stats_.ms_bodies = ms_since(clock);

    // 2. World shapes of the colliders taking part.
    w.transforms.invalidate();  // body nodes moved
    const std::size_t nslots = w.slots.size();
    // Written in place, then cut to the colliders taking part.
    w.proxies.resize(nslots);
    w.items.resize(nslots);
    w.shapes.resize(nslots);
    w.discs.resize(nslots);
    std::uint32_t k = 0;
    last_parent = nullptr;
    Affine parent_map;
    bool parent_identity = false;  // layer nodes at the origin, unturned and unscaled: most parents
    const bool components_changed = !w.scene || w.scene->components_attached() != w.attached_at_step;
    for (std::uint32_t si = 0; si < nslots; ++si) {
        if (si + 2 * kAhead < nslots) prefetch(w.slots[si + 2 * kAhead].c);
        if (si + kAhead < nslots) prefetch(w.slots[si + kAhead].node);
        auto& slot = w.slots[si];
        Collider* c = slot.c;
        if (!c || !c->enabled()) continue;
        Node& n = *slot.node;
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
        if (const Node* p = n.parent()) {
            if (p != last_parent) {
                last_parent = p;
                parent_map = w.transforms.world(*p);
                const Affine& pm = parent_map;
                parent_identity = pm.a == 1 && pm.b == 0 && pm.c == 0 && pm.d == 1 && pm.t.x == 0 && pm.t.y == 0;
            }
            if (!parent_identity) m = compose(parent_map, m);
        }
        const std::uint32_t body_slot = slot.body_slot;
        if (body_slot != kNone) m.t += w.blocked[body_slot];
        const bool circle = c->shape == ShapeType::Circle;
        Vec2 center;
        float radius;
        if (circle) {
            circle_of(*c, m, center, radius);
        } else {
            const Collider::WorldShape& s = w.shapes[k] = make_shape(*c, m);
            center = s.center;
            radius = s.radius;
        }

        Node* const bn = slot.body_node == &n ? nullptr : slot.body_node;
        // Receiver lists change only when components were added, the collider turned trigger or solid,
        // or its body changed.
        if (slot.seen_components == kNone || slot.seen_trigger != c->is_trigger ||
            (components_changed && (slot.seen_components != n.components().size() ||
                                    slot.seen_body_components != (bn ? bn->components().size() : 0))))
            w.build_receivers(si, n, bn);

        Proxy& p = w.proxies[k];
        p.k = k;
        p.body = body_slot;
        p.layer = static_cast<std::uint8_t>(c->layer < kMaxLayers ? c->layer : kMaxLayers - 1);
        p.flags = static_cast<std::uint8_t>((c->is_trigger ? kTriggerFlag : 0) | (circle ? kCircleFlag : 0));
        if (circle) {
            p.x = center.x;
            p.y = center.y;
            p.ex = p.ey = radius;
        } else {
            // A hair wider than the box, so rounding never drops a touching pair.
            const Collider::WorldShape& s = w.shapes[k];
            p.x = (s.aabb_min.x + s.aabb_max.x) * 0.5f;
            p.y = (s.aabb_min.y + s.aabb_max.y) * 0.5f;
            p.ex = (s.aabb_max.x - s.aabb_min.x) * 0.5f * (1 + 1e-5f) + 1e-6f;
            p.ey = (s.aabb_max.y - s.aabb_min.y) * 0.5f * (1 + 1e-5f) + 1e-6f;
        }
        if (!c->is_trigger) {  // room for near solids; both sides of a solid pair carry half
            p.ex += kSpeculative * 0.5f;
            p.ey += kSpeculative * 0.5f;
        }
        const std::uint8_t callbacks = slot.callbacks;
        p.serial = slot.serial;
        p.callbacks = callbacks;
        w.items[k] = {si, slot.serial, slot.gen, callbacks, &n, bn};
        if (!c->is_trigger) w.discs[k] = {center, radius, body_slot, slot.serial, circle};  // separation reads solids only
        ++k;
    }
    w.proxies.resize(k);
    w.items.resize(k);
    w.shapes.resize(k);
    w.discs.resize(k);
    stats_.colliders = k;
    if (w.scene) w.attached_at_step = w.scene->components_attached();
    w.removals_at_step = w.removals;

    stats_.ms_shapes = ms_since(clock);

    // 3. Broad phase and exact tests.
    w.trig_pairs.clear();
    w.solid_pairs.clear();
    w.near_pairs.clear();
    w.build_grid();
    w.find_pairs(stats_);
    w.split_solids();

    stats_.ms_broad = ms_since(clock);

    // 4. Solid separation, written back to the body nodes.
    w.separate();
    float margin = 0;
    bool moved = false;
    for (std::size_t bi = 0; bi < nbodies; ++bi) {
        if (bi + kAhead < nbodies && w.bodies[bi + kAhead].prepared) prefetch(w.bodies[bi + kAhead].node);
        if (!w.bodies[bi].prepared) continue;
        const Vec2 first = w.blocked[bi], d = w.disp[bi];
        const bool separated = d.x != 0 || d.y != 0;
        if (!separated && first.x == 0 && first.y == 0) continue;
        move_node(bi, first, d);
        if (!separated) continue;
        margin = std::max(margin, std::max(std::fabs(d.x), std::fabs(d.y)));
        moved = true;
    }
    w.shapes_behind = moved;  // the cached shapes catch up when a query needs them
    w.query_margin = margin;
    stats_.ms_separate = ms_since(clock);

    // 5. Events. A trigger pair began if its key was not touching last step.
    w.cur_keys.reset(w.trig_pairs.size());
    w.live_events.clear();
    const auto trig_n = static_cast<std::uint32_t>(w.trig_pairs.size());
    with_keys_ahead<32>(
        trig_n, [&](std::size_t i) { return w.trig_pairs[i].key; },
        [&](std::uint64_t mix) {
            w.prev_keys.prefetch_slot(mix);
            w.cur_keys.prefetch_slot(mix);
        },
        [&](std::size_t i, std::uint64_t key, std::uint64_t mix) {
            auto& tp = w.trig_pairs[i];
            const bool began = !w.prev_keys.contains(key, mix);
            w.cur_keys.insert(key, mix);
            stats_.trigger_begins += began ? 1 : 0;
            tp.kind = began ? Impl::EventKind::TriggerBegin : Impl::EventKind::TriggerStay;
            if (tp.callbacks & (began ? kEnterBit | kStayBit : kStayBit))
                w.live_events.push_back({static_cast<std::uint32_t>(i), tp.a, tp.b, tp.kind});
        });
    std::swap(w.prev_keys, w.cur_keys);
    for (const std::uint32_t i : w.live_solids) {
        const auto [a, b] = w.solid_sides(i);
        w.live_events.push_back({trig_n + i, a, b, Impl::EventKind::CollisionStay});
    }
    w.events_pending = true;
    stats_.trigger_pairs = w.trig_pairs.size();
    stats_.solid_pairs = w.solid_pairs.size();
    stats_.ms_events = ms_since(clock);
}

void PhysicsWorld::dispatch_contacts() {
    Impl& w = *impl_;
    if (!w.events_pending) return;
    w.events_pending = false;
    // Nodes outlive the step's events: destruction waits for the end of the frame, and a
    // collider removed in between (its slot generation moved on) drops its events.
    auto clock = StepClock::now();
    const std::uint64_t removals_at_step = w.removals_at_step;
    const auto trig_n = static_cast<std::uint32_t>(w.trig_pairs.size());
    // Event e between k indices a and b (the earlier registered collider first).
    const auto event = [&](std::uint32_t a, std::uint32_t b, Impl::EventKind kind) PHYSICS_ALWAYS_INLINE {
        const Impl::Item& ia = w.items[a];  // the items stay as they are until the next step
        const Impl::Item& ib = w.items[b];
        // Slot generations only move when a collider is removed.
        if (w.removals != removals_at_step &&
            (w.slots[ia.slot].gen != ia.gen || w.slots[ib.slot].gen != ib.gen))
            return;
        // Sides without a receiver for the callback (most colliders) are skipped; once components
        // were added, every side is delivered by walking its nodes.
        const auto deliver = [&](const Impl::Item& self, Node& other, Callback cb,
                                 std::uint8_t bit) PHYSICS_ALWAYS_INLINE {
            if (!(self.callbacks & bit) && !w.has_changed_components()) return;
            const Impl::Receivers& rc = w.receivers[self.slot];
            if (rc.n == 1 && !rc.walk && !w.has_changed_components()) {  // most sides: one receiver
                const Impl::Receiver r = rc.r[0];  // a handler may register colliders, moving the table
                if (!(r.mask & bit)) return;
                invoke(r.c, other, cb);
                if (!w.has_changed_components() && !(r.c->contact_defaults() & bit)) return;
                w.after_receiver(self, r, other, cb);
                return;
            }
            w.notify(self, other, cb);
        };
        switch (kind) {
            case Impl::EventKind::TriggerBegin:
                deliver(ia, *ib.node, Callback::Enter, kEnterBit);
                deliver(ib, *ia.node, Callback::Enter, kEnterBit);
                [[fallthrough]];
            case Impl::EventKind::TriggerStay:
                deliver(ia, *ib.node, Callback::Stay, kStayBit);
                deliver(ib, *ia.node, Callback::Stay, kStayBit);
                break;
            case Impl::EventKind::CollisionStay:
                deliver(ia, *ib.node, Callback::Collision, kCollisionBit);
                deliver(ib, *ia.node, Callback::Collision, kCollisionBit);
                break;
        }
    };
    // Events without a receiver do nothing, so only the live ones are visited, until a handler
    // adds components: from then on every remaining event is delivered by walking the nodes.
    const auto total = static_cast<std::uint32_t>(trig_n + w.solid_pairs.size());
    std::uint32_t from = 0;
    if (!w.has_changed_components()) {
        from = total;
        const std::size_t live_n = w.live_events.size();
        const Impl::LiveEvent* const live = w.live_events.data();
        for (std::size_t i = 0; i < live_n; ++i) {
            if (i + kAhead < live_n) {  // the two sides' records and receiver lists of later events
                prefetch(&w.items[live[i + kAhead].a]);
                prefetch(&w.items[live[i + kAhead].b]);
            }
            if (i + kAhead / 2 < live_n) {
                prefetch(&w.receivers[w.items[live[i + kAhead / 2].a].slot]);
                prefetch(&w.receivers[w.items[live[i + kAhead / 2].b].slot]);
            }
            if (i + kAhead / 4 < live_n) {  // and the component the side's first receiver is
                for (const std::uint32_t k : {live[i + kAhead / 4].a, live[i + kAhead / 4].b})
                    if (const auto& rc = w.receivers[w.items[k].slot]; w.items[k].callbacks && rc.n)
                        prefetch(rc.r[0].c);
            }
            const Impl::LiveEvent& le = live[i];
            event(le.a, le.b, le.kind);
            if (w.has_changed_components()) {
                from = le.e + 1;
                break;
            }
        }
    }
    for (std::uint32_t e = from; e < total; ++e) {
        if (e < trig_n) {
            event(w.trig_pairs[e].a, w.trig_pairs[e].b, w.trig_pairs[e].kind);
            continue;
        }
        const auto [a, b] = w.solid_sides(e - trig_n);
        event(a, b, Impl::EventKind::CollisionStay);
    }
    stats_.ms_dispatch = ms_since(clock);
}

void PhysicsWorld::query_circle(Vec2 center, float radius, std::vector<Collider*>& out,
                                std::uint32_t layer_mask) const {
    out.clear();
    Impl& w = *impl_;
    if (w.proxies.empty()) return;
    w.settle_shapes();
    Collider::WorldShape q;
    q.type = ShapeType::Circle;
    q.center = center;
    q.radius = std::fabs(radius);
    const float reach = q.radius + w.query_margin;
    auto accept = [&](std::uint32_t k) {
        const auto& slot = w.slots[w.items[k].slot];
        Collider* c = slot.c;
        if (!c || slot.serial != w.items[k].serial || !c->is_active_and_enabled()) return;
        if (shapes_overlap(q, w.shape(k), nullptr, nullptr)) out.push_back(c);
    };
    for (std::uint32_t g = 0; g < w.groups; ++g) {
        if (!((layer_mask >> w.layer_of_group[g]) & 1u)) continue;
        const Vec2 ext = w.group_ext[g];
        w.scan(g, center.x - reach - ext.x, center.y - reach - ext.y, center.x + reach + ext.x, center.y + reach + ext.y,
               [&](const Proxy& e) {
                   if (std::fabs(e.x - center.x) <= reach + e.ex && std::fabs(e.y - center.y) <= reach + e.ey) accept(e.k);
               });
    }
    for (std::uint32_t k : w.large)
        if ((layer_mask >> w.proxies[k].layer) & 1u) accept(k);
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
    if (found != body_) {
        if (body_) std::erase(body_->colliders_, this);
        body_ = found;
        if (body_) body_->colliders_.push_back(this);
    }
    if (proxy != kNone) scene().physics().body_changed(this);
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
