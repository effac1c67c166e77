// The solver passes over solid pairs: last step's contacts block this step's moves (warm-started
// pushes), and the touching solids are pushed apart; both run sequentially, by waves of pairs
// that share no body.
#include <algorithm>
#include "engine/Compat.h"
#include <cstdint>
#include <utility>

#include "WorldInternals.h"

#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace engine {

using namespace physics;

namespace {

// The share of a pair's overlap one separation pass pushes out. Pushing it all out overshoots in
// a dense crowd (each pair's push drives its bodies into their other neighbours) and under enough
// pressure the crowd sinks into itself; a partial push settles it.
constexpr float kSeparationShare = 0.7f;

}  // namespace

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
        const auto index = [&](std::uint32_t slot, std::uint32_t generation, float& w) {
            if (slot == kNone || (slots_reused && bodies[slot].generation != generation) ||
                !(inv_mass[slot] > 0)) {  // 0 unless prepared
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
        const std::uint32_t ia = index(c.slot_a, c.gen_a, wa), ib = index(c.slot_b, c.gen_b, wb);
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
        const float next = engine::bit_cast<float>(engine::bit_cast<std::uint32_t>(sum) & keep);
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
        next_contacts.push_back({key, ba, bb, ba == kNone ? 0 : bodies[ba].generation,
                                 bb == kNone ? 0 : bodies[bb].generation, n, gap, contact_push.get(key, mix)});
    });
    std::swap(contacts, next_contacts);
    body_removals_at_contacts = body_removals;
}

}  // namespace engine
