// The battle bot: its card policies, its steering, and the bot in a real battle keeping away from
// an enemy put next to the hero.
#include <gtest/gtest.h>

#include <cmath>

#include "Kestrik/battle/UI_Game.h"
#include "Kestrik/bot/BattleBot.h"
#include "Kestrik/hero/SpRole.h"
#include "QuickBattle.h"
#include "engine/Random.h"

namespace {

TEST(BotCards, EachPolicyPicksItsCard) {
    const bot::CardWeights w{{{0, 6}, {101, 1}, {102, 5}, {7, 6}}};
    struct Case {
        const char* policy;
        std::vector<SkillGame> offers;
        int expected;
    };
    const Case cases[] = {
        {"first", {{0, 101}, {0, 102}, {0, 0}}, 0},
        {"greedy", {{0, 101}, {0, 102}, {0, 0}}, 2},
        {"greedy", {{1, 101}, {0, 7}, {2, 0}}, 1},  // equal weights: the first of them
        {"greedy", {{0, 101}, {0, 55}}, 0},          // an unlisted skill weighs 1, as 101 does
        {"greedy", {{0, 109}}, 0},
        {"random", {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.policy);
        engine::Random rng(3);
        const auto p = bot::parse_card_policy(c.policy);
        ASSERT_TRUE(p);
        EXPECT_EQ(bot::choose_card(*p, c.offers, w, rng), c.expected);
    }
    EXPECT_FALSE(bot::parse_card_policy("best"));
}

TEST(BotCards, RandomPolicyReachesEveryCardAndReplaysItsSeed) {
    const std::vector<SkillGame> offers{{0, 0}, {0, 1}, {0, 2}};
    engine::Random a(9), b(9);
    int seen[3] = {};
    for (int i = 0; i < 60; ++i) {
        const int pa = bot::choose_card(bot::CardPolicy::random, offers, {}, a);
        ASSERT_EQ(pa, bot::choose_card(bot::CardPolicy::random, offers, {}, b));
        ++seen[pa];
    }
    for (int n : seen) EXPECT_GT(n, 5);
}

TEST(BotSteer, KeepsAwayFromThreatsAndGoesForPickupsWhenSafe) {
    bot::Field f;
    f.hero = {0, 0};
    f.enemies = {{{1, 0}, 4}};
    engine::Vec2 d = bot::steer(f);
    EXPECT_LT(d.x, -0.85f) << "away from the only enemy";
    EXPECT_LT(d.y, -0.4f) << "turned to its left, to circle it";

    f.enemies = {{{1, 0}, 4}, {{0, 4}, 40}};  // a far tougher one above
    d = bot::steer(f);
    EXPECT_LT(d.x, 0.0f);
    EXPECT_LT(d.y, 0.0f) << "the tough one counts despite its distance";

    f.enemies = {{{8, 0}, 4}};  // out of range, past the safe distance: the gem pulls
    f.pickups = {{{0, 3}, 1}};
    d = bot::steer(f);
    EXPECT_GT(d.y, 0.99f);

    f.enemies = {{{1.5f, 0}, 4}};  // too close to go shopping
    d = bot::steer(f);
    EXPECT_LT(d.x, -0.85f);

    bot::Field charge;
    charge.hero = {0, 0.3f};
    charge.charges = {{{-5, 0}, {5, 0}}};  // dashing along y = 0, the hero just above its line
    d = bot::steer(charge);
    EXPECT_GT(d.y, 0.99f) << "off the line, to the side it stands on";

    bot::Field edge;
    edge.hero = {9.5f, 0};
    edge.arena = {-10, -10, 20, 20};
    d = bot::steer(edge);
    EXPECT_LT(d.x, -0.99f) << "back from the right edge";
}

// The hero shoots along the way it faces: in range but not close, the bot turns to the enemy,
// walks to its row still facing it and stands there; nearer, or with a hazard about, it flees.
// With nothing to steer by it seeks out the nearest enemy or a lurker that waits to be woken.
TEST(BotSteer, FacesWhatChasesItAndSeeksOutLurkers) {
    struct Case {
        const char* what;
        bool facing_left;
        engine::Vec2 enemy;
        bool lurker;
        bool hazard;
        engine::Vec2 expected;  // the stick's axes, each within 0.15
    };
    const Case cases[] = {
        {"turns to face an enemy behind its back", true, {4, 0}, false, false, {1, 0}},
        {"facing it, walks up to its row", false, {4, 2}, false, false, {0.1f, 1}},
        {"facing it on its row, stands", false, {4, 0.2f}, false, false, {0, 0}},
        {"too close: flees", false, {1.5f, 0}, false, false, {-0.86f, -0.51f}},
        {"a hazard near: flees", false, {4, 0}, false, true, {-1, 0}},
        {"nothing near: goes to the enemy", false, {9, 0}, false, false, {1, 0}},
        {"a far lurker is sought", false, {0, -8}, true, false, {0, -1}},
        {"a near lurker is left to wake", false, {0, -2.5f}, true, false, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bot::Field f;
        f.facing_left = c.facing_left;
        (c.lurker ? f.lurkers : f.enemies).push_back({c.enemy, 2});
        if (c.hazard) f.hazards.push_back({{1.5f, 0}, 1});
        engine::Vec2 d = bot::steer(f);
        const float len = std::hypot(c.expected.x, c.expected.y);
        const engine::Vec2 want = len > 0 ? c.expected / len : c.expected;
        EXPECT_NEAR(d.x, want.x, 0.15f);
        EXPECT_NEAR(d.y, want.y, 0.15f);
    }
}

class BattleBotTest : public QuickBattle {};

TEST_F(BattleBotTest, KeepsAwayFromAnEnemyNextToTheHero) {
    auto script = open(0, 5, "battle0.txt");
    (void)script;
    UI_Game* game = UI_Game::Instance();
    ASSERT_NE(game, nullptr);
    auto& b = scene().root().add_child("bot").add_component<BattleBot>();
    scene().run_frames(3, dt);  // the bot closes the tutorial
    const engine::Vec3 h = game->sp_role->node().position();
    game->addGameEnemy(0, {h.x + 0.8f, h.y, h.z});  // a walker, right beside the hero
    engine::Node* enemy = game->sp_layer->children().back().get();
    ASSERT_TRUE(enemy->compare_tag("game_enemy"));
    scene().run_frames(60, dt);
    const engine::Vec3 h2 = game->sp_role->node().position();
    const engine::Vec3 e2 = enemy->position();
    EXPECT_GT(std::hypot(h2.x - e2.x, h2.y - e2.y), 2.0f);
    EXPECT_LT(h2.x, h.x - 1.0f) << "it went the other way";
    EXPECT_EQ(b.cards_taken(), 0);
}

}  // namespace
