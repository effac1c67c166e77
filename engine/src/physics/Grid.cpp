// The broad phase: a uniform grid over the step's colliders, grouped by layer, the pairs whose
// boxes meet in it, and their exact tests.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "WorldInternals.h"

#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace engine {

using namespace physics;

namespace {

// A collider whose half extent passes this many cells is kept out of the grid (walls, arena-wide
// zones): it looks the others up in the grid instead of being looked up.
constexpr float kLargeCells = 1.0f;
// A layer with at most this many colliders in the grid keeps them all in one cell.
constexpr std::uint32_t kFewColliders = 8;

// Different bodies (or one side without) and overlapping boxes; NaN boxes never meet.
inline bool boxes_meet(const Proxy& a, const Proxy& b) {
    return a.body != b.body && std::fabs(a.x - b.x) <= a.ex + b.ex && std::fabs(a.y - b.y) <= a.ey + b.ey;
}

}  // namespace

void PhysicsWorld::Impl::broad_phase(PhysicsStats& st) {
    trig_pairs.clear();
    solid_pairs.clear();
    near_pairs.clear();
    build_grid();
    find_pairs(st);
    split_solids();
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

}  // namespace engine
