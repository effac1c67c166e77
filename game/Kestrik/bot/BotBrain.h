#pragma once
// The battle bot's decisions, apart from the scene so that a reader (and a test) can follow them:
// where to push the stick, and which level-up card to take.
//
// Steering sums pulls and pushes on the hero, each a unit direction times a weight:
//   - every enemy within `enemy_range` pushes away, by its threat over the square of
//     its distance, so the nearest and toughest count most; their sum is turned to the left by
//     `circle_share` of itself, so that the hero circles the crowd;
//   - hazards (enemy shots, puddles, hands, a charger's warning arrow) push away harder, over
//     `hazard_range`; a charger that has locked its line pushes sideways off that line;
//   - the arena's edges push back in once the hero comes within `edge_margin` of them;
//   - the nearest pick-up pulls, but only while no enemy is within `safe_distance` of the hero.
// The sum, normalised, is the stick's direction; below `dead_zone` the stick is let go.
// Facing: the hero fires its forward skills along its row, the way it last walked. While the
// nearest enemy is farther than `face_distance` (and within `enemy_range`), with no hazard or
// charge in range and no pick-up to fetch, the bot turns to face it, then walks to its row
// (with a `face_share` of the speed towards it, to keep facing it) and stands once within
// `row_tolerance` of it.
// Seeking: with nothing to steer by (no push, no pull), the bot walks towards the nearest enemy
// or lurker farther than `seek_distance`: a lurking boss must be woken for the battle to end.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Kestrik/skills/SkillGame.h"
#include "engine/Math.h"

namespace engine {
class Random;
}

namespace bot {

/// Something on the field that the hero steers by.
struct Sighting {
    engine::Vec2 pos;
    float weight = 1;  // enemies: their threat (at least 1); hazards: 1; pick-ups: their worth
};

/// A charger whose dash is warned: it runs from `from` along `dir` (not normalised).
struct Charge {
    engine::Vec2 from;
    engine::Vec2 dir;
};

struct Field {
    engine::Vec2 hero;
    /// The hero faces left (its forward skills fire to the left).
    bool facing_left = false;
    std::vector<Sighting> enemies;
    std::vector<Sighting> hazards;
    std::vector<Charge> charges;
    std::vector<Sighting> pickups;
    /// Enemies that wait, hidden and out of reach, until the hero comes near.
    std::vector<Sighting> lurkers;
    /// The arena the hero may walk in (world units); empty (zero size) for none.
    engine::Rect arena{};
};

struct SteerTuning {
    float enemy_range = 6.0f;
    float circle_share = 0.6f;
    float hazard_range = 2.5f;
    float hazard_weight = 60.0f;
    float charge_weight = 80.0f;
    float edge_margin = 2.0f;
    float edge_weight = 4.0f;
    float safe_distance = 2.2f;
    float pickup_weight = 1.5f;
    float pickup_range = 12.0f;
    float face_distance = 2.5f;
    float face_share = 0.1f;
    float row_tolerance = 0.4f;
    float seek_distance = 3.0f;
    float dead_zone = 1e-3f;
};

/// The stick's axes for this field: a unit vector, or zero to let go.
engine::Vec2 steer(const Field& field, const SteerTuning& tuning = {});

/// How a level-up card is picked.
enum class CardPolicy { first, random, greedy };
/// "first", "random" or "greedy"; nullopt for anything else.
std::optional<CardPolicy> parse_card_policy(std::string_view name);
const char* card_policy_name(CardPolicy p);

/// Weights of skill offers for the greedy policy, by skill index (content/tables/bot_weights.csv).
struct CardWeights {
    /// By skill index (attack skills 0 to 8, base skills 100 to 109); a missing one weighs 1.
    std::vector<std::pair<int, float>> by_skill;
    float weight_of(const SkillGame& offer) const;
};

/// Reads the weights table (columns skill, weight); throws TableError naming a bad cell.
CardWeights load_card_weights(const std::filesystem::path& file);

/// The card to take among `offers` (index into it); 0 when there is one or none. `greedy` takes
/// the heaviest offer, the first of equal ones; `random` draws
/// from `rng`, the bot's own generator, so that the battle's draws stay the battle's.
int choose_card(CardPolicy policy, const std::vector<SkillGame>& offers, const CardWeights& weights,
                engine::Random& rng);

}  // namespace bot
