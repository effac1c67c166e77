#include "Kestrik/bot/BotBrain.h"

#include <algorithm>
#include <cmath>

#include "Common/table/CsvTable.h"
#include "engine/Random.h"

namespace bot {

namespace {

// Pushes grow as 1/d^2 but stop growing inside this distance, so a touching enemy does not
// swamp everything else.
constexpr float kNearest = 0.4f;

engine::Vec2 away(engine::Vec2 from, engine::Vec2 hero, float& d) {
    const engine::Vec2 v{hero.x - from.x, hero.y - from.y};
    d = v.length();
    if (d < 1e-5f) return {1, 0};  // on top of it: any way out is a way out
    return v / d;
}

}  // namespace

engine::Vec2 steer(const Field& f, const SteerTuning& t) {
    engine::Vec2 sum{};
    float nearest_enemy = 1e30f;
    const Sighting* nearest = nullptr;
    bool danger = false;  // a hazard or a charge in range
    for (const Sighting& e : f.enemies) {
        float d = 0;
        const engine::Vec2 dir = away(e.pos, f.hero, d);
        if (d < nearest_enemy) {
            nearest_enemy = d;
            nearest = &e;
        }
        if (d > t.enemy_range) continue;
        const float dd = std::max(d, kNearest);
        sum += dir * (std::max(e.weight, 1.0f) / (dd * dd));
    }
    // Flight turned to one side, so that the hero circles the chase rather than leading it in a
    // file behind its back, and the chasers come level with it now and then.
    sum += engine::Vec2{-sum.y, sum.x} * t.circle_share;
    for (const Sighting& h : f.hazards) {
        float d = 0;
        const engine::Vec2 dir = away(h.pos, f.hero, d);
        if (d > t.hazard_range) continue;
        const float dd = std::max(d, kNearest);
        sum += dir * (t.hazard_weight * h.weight / (dd * dd));
        danger = true;
    }
    for (const Charge& c : f.charges) {
        // Off the charge's line, to the side the hero already stands on.
        const float len = c.dir.length();
        if (len < 1e-5f) continue;
        const engine::Vec2 u = c.dir / len;
        const engine::Vec2 rel{f.hero.x - c.from.x, f.hero.y - c.from.y};
        const float along = rel.x * u.x + rel.y * u.y;
        if (along < -1.0f) continue;  // behind the charger
        engine::Vec2 side{-u.y, u.x};
        float off = rel.x * side.x + rel.y * side.y;
        if (off < 0) {
            side = side * -1.0f;
            off = -off;
        }
        if (off > 2.5f) continue;
        sum += side * (t.charge_weight / std::max(off + 0.5f, kNearest));
        danger = true;
    }
    if (f.arena.w > 0 && f.arena.h > 0) {
        const float left = f.hero.x - f.arena.x, right = f.arena.x + f.arena.w - f.hero.x;
        const float bottom = f.hero.y - f.arena.y, top = f.arena.y + f.arena.h - f.hero.y;
        const auto edge = [&](float gap) { return gap < t.edge_margin ? t.edge_weight * (t.edge_margin - gap) : 0.0f; };
        sum += engine::Vec2{edge(left) - edge(right), edge(bottom) - edge(top)};
    }
    const Sighting* best = nullptr;
    if (nearest_enemy > t.safe_distance) {
        float best_score = 0;
        for (const Sighting& p : f.pickups) {
            const float d = (p.pos - f.hero).length();
            if (d > t.pickup_range) continue;
            const float score = p.weight / std::max(d, kNearest);
            if (!best || score > best_score) {
                best = &p;
                best_score = score;
            }
        }
        if (best) {
            float d = 0;
            sum += away(f.hero, best->pos, d) * t.pickup_weight;
        }
    }
    // The hero faces the way it last walked and fires its forward skills (darts, flames) along
    // that row, so fleeing alone shoots away from the chase. With the nearest enemy in range but
    // not close, nothing dangerous about and no pick-up to fetch, the bot turns to face it, lines
    // up with its row (edging towards it, so as to keep facing it), and stands while they are level.
    if (nearest && !danger && !best && nearest_enemy > t.face_distance && nearest_enemy <= t.enemy_range) {
        const float dx = nearest->pos.x - f.hero.x, dy = nearest->pos.y - f.hero.y;
        const float toward = dx < 0 ? -1.0f : 1.0f;
        if (f.facing_left != (dx < 0)) return {toward, 0};
        if (std::abs(dy) <= t.row_tolerance) return {};
        const engine::Vec2 v{toward * t.face_share, dy < 0 ? -1.0f : 1.0f};
        return v / v.length();
    }
    const float len = sum.length();
    if (len < t.dead_zone) {
        const Sighting* quarry = nullptr;
        float best_d = 1e30f;
        for (const auto* list : {&f.enemies, &f.lurkers})
            for (const Sighting& e : *list) {
                const float d = (e.pos - f.hero).length();
                if (d < best_d) {
                    best_d = d;
                    quarry = &e;
                }
            }
        if (!quarry || best_d <= t.seek_distance) return {};
        return (quarry->pos - f.hero) / best_d;
    }
    return sum / len;
}

std::optional<CardPolicy> parse_card_policy(std::string_view name) {
    if (name == "first") return CardPolicy::first;
    if (name == "random") return CardPolicy::random;
    if (name == "greedy") return CardPolicy::greedy;
    return std::nullopt;
}

const char* card_policy_name(CardPolicy p) {
    switch (p) {
        case CardPolicy::first: return "first";
        case CardPolicy::random: return "random";
        case CardPolicy::greedy: return "greedy";
    }
    return "?";
}

float CardWeights::weight_of(const SkillGame& offer) const {
    for (const auto& [index, w] : by_skill)
        if (index == offer.skill_index) return w;
    return 1.0f;
}

CardWeights load_card_weights(const std::filesystem::path& file) {
    const CsvTable t = CsvTable::load(file);
    CardWeights w;
    for (std::size_t r = 0; r < t.rows(); ++r) w.by_skill.emplace_back(t.get_int(0, r), t.get_float(1, r));
    return w;
}

int choose_card(CardPolicy policy, const std::vector<SkillGame>& offers, const CardWeights& weights,
                engine::Random& rng) {
    if (offers.size() <= 1) return 0;
    switch (policy) {
        case CardPolicy::first: return 0;
        case CardPolicy::random: return static_cast<int>(rng.below(static_cast<std::uint32_t>(offers.size())));
        case CardPolicy::greedy: {
            int best = 0;
            for (int i = 1; i < static_cast<int>(offers.size()); ++i)
                if (weights.weight_of(offers[static_cast<std::size_t>(i)]) >
                    weights.weight_of(offers[static_cast<std::size_t>(best)]))
                    best = i;
            return best;
        }
    }
    return 0;
}

}  // namespace bot
