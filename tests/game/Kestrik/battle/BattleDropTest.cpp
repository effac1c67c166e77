// Drops of a dying enemy and the battle experience.
#include <utility>

#include "BattleFixture.h"
#include "Kestrik/battle/Efx.h"
#include "Kestrik/battle/SpItem.h"

// Kills enemies by calling addDead directly and looks at what appears on the battle's layers:
// pick-ups, a death effect and the kill counter. The expected drops come from DropModel, which
// repeats the drop rules with a generator seeded like the shared one, so the order of draws is
// tested as well as the results. A second fixture feeds dealExp and checks level, need and bar.
// The drop and money factors in AppGame are shared state, so tests set the drop factor they rely
// on. The tests destroy the dead enemy's node themselves after addDead.
class BattleDrops : public BattleTest {
protected:
    void SetUp() override {
        BattleTest::SetUp();
        open_quiet();
    }
    struct Drop {
        int kind;
        engine::Vec2 pos;
    };
    // Keeps the order of the layer's children, which the comparison with the model relies on.
    // Pick-ups already destroyed can still be among the children and are left out.
    std::vector<Drop> drops() const {
        std::vector<Drop> out;
        for (const auto& c : game->hun_layer->children())
            if (auto* item = c->get_component<SpItem>(); item && !c->destroyed())
                out.push_back({item->item_index, c->position().xy()});
        return out;
    }
    // The step at the end lets the battle run on after the pick-ups are destroyed. Callers clear
    // first and set the seed and counter afterwards, so this step can't disturb them.
    void clear_drops() {
        for (const auto& c : game->hun_layer->children())
            if (c->compare_tag("item")) c->destroy();
        run_steps(1);
    }
    // Takes the last entry of enemies() as the new enemy, so it relies on new ones being added at
    // the end.
    EnemyGame& make_enemy(int kind, engine::Vec3 pos) {
        game->addGameEnemy(kind, pos);
        return *enemies().back();
    }
};

// What the drop table makes, drawn from a generator in the same state as the shared one: the
// pick-up's offset (x then y) is drawn when it is dropped, each chance only when its branch is
// reached.
struct DropModel {
    // The test fills this struct by position, so the order of these three fields matters.
    engine::Random rng;
    int kills = 0;
    std::vector<std::pair<int, engine::Vec2>> out;
    // The draws are separate statements so that x surely comes before y.
    void drop(int kind, engine::Vec2 at) {
        float dx = rng.range(-0.5f, 0.5f);
        float dy = rng.range(-0.5f, 0.5f);
        out.push_back({kind, {at.x + dx, at.y + dy}});
    }
    // The kill is counted before the early return, so kinds above 9 move the counter without
    // dropping anything or using up a draw.
    void dead(int enemy, engine::Vec2 at, float drop_factor) {
        ++kills;
        if (enemy > 9) return;
        if (enemy == 2 || enemy == 4) {
            drop(SpItem::Exp10, at);
            // At factor 1 the limit is 50, at factor 0 it is 0 and no coins drop. The number is
            // drawn either way, and skipping it would shift every later draw.
            if (drop_factor * 50 > static_cast<float>(rng.range(0, 100))) drop(SpItem::Money10, at);
            if (rng.range(0, 100) < 50) drop(SpItem::Book, at);
            // The counter already includes this kill, so the third kill is the first that can
            // pass. Only this branch resets it; after common enemies it keeps growing until an
            // elite dies.
            if (kills > 2) {
                kills = 0;
                // The choice between the two is drawn before the offset, since the argument is
                // evaluated before drop runs.
                drop(rng.range(0, 100) < 50 ? SpItem::Magnet : SpItem::Bomb, at);
            }
        } else {
            drop(SpItem::Exp1, at);
            if (drop_factor * 10 > static_cast<float>(rng.range(0, 100))) drop(SpItem::Money1, at);
        }
    }
};

TEST_F(BattleDrops, DropsFollowTheTableInItsDrawOrder) {
    const struct {
        int kind;
        float drop_factor;
    } cases[] = {{0, 1}, {1, 1}, {3, 0}, {0, 3}, {2, 1}, {4, 1}, {2, 2}, {4, 0}};
    // Enemies of map 0 only hold kinds 0 to 3; kind 4's drops come from its kind number alone.
    for (const auto& c : cases) {
        for (std::uint64_t seed = 1; seed <= 12; ++seed) {
            SCOPED_TRACE(testing::Message() << "kind " << c.kind << " factor " << c.drop_factor << " seed " << seed);
            clear_drops();
            EnemyGame& e = make_enemy(c.kind == 4 ? 0 : c.kind, {3, -2, 0});
            // The kind is overwritten after spawning, which is how kind 4 gets tested with an
            // enemy spawned as kind 0.
            e.enemy_index = c.kind;
            AppGame::base_drop_add = c.drop_factor;
            // Starting counts run from 0 to 3. With this kill added, an elite passes the limit of
            // 2 when it starts from 2 or 3.
            game->kill_enemy_num = static_cast<int>(seed % 4);  // some reach the magnet-or-bomb branch
            DropModel model{engine::Random(seed), game->kill_enemy_num, {}};
            // Seeding comes after the spawn and right before addDead, so draws made while spawning
            // can't put the game and the model out of step.
            engine::shared_random().seed(seed);
            const engine::Vec2 at = e.node().position().xy();
            game->addDead(&e, 1);
            model.dead(c.kind, at, c.drop_factor);
            e.node().destroy();
            auto got = drops();
            // The sizes must match before the loop, which uses the same index in both lists.
            ASSERT_EQ(got.size(), model.out.size());
            for (std::size_t i = 0; i < got.size(); ++i) {
                EXPECT_EQ(got[i].kind, model.out[i].first) << i;
                EXPECT_FLOAT_EQ(got[i].pos.x, model.out[i].second.x) << i;
                EXPECT_FLOAT_EQ(got[i].pos.y, model.out[i].second.y) << i;
            }
            EXPECT_EQ(game->kill_enemy_num, model.kills);
        }
    }
}

// A factor of 2 raises the limit to 2 * 50 = 100, so each of the 40 elites must drop its coins
// exactly once.
TEST_F(BattleDrops, ABaseFactorOfTwoMakesAnElitesCoinsCertain) {
    AppGame::base_drop_add = 2;
    for (int i = 0; i < 40; ++i) {
        clear_drops();
        EnemyGame& e = make_enemy(2, {0, 5, 0});
        game->kill_enemy_num = 0;
        game->addDead(&e, 1);
        e.node().destroy();
        int coins = 0;
        for (const Drop& d : drops()) coins += d.kind == SpItem::Money10;
        EXPECT_EQ(coins, 1);
    }
}

// Any kill raises the counter but only an elite cashes it in. For {0, 0, 0, 0, 2, 2} the commons
// bring it to 4, the first elite makes it 5, drops and resets it to 0, and the second leaves it at
// 1.
TEST_F(BattleDrops, TheMagnetOrBombComesFromTheFirstEliteAfterThreeKills) {
    const struct {
        std::vector<int> kills;  // enemy kinds in the order they die
        int magnet_or_bomb;      // how many of either were dropped
        int counter_after;
    } cases[] = {
        {{2, 2}, 0, 2},
        {{2, 2, 2}, 1, 0},
        {{0, 0, 2}, 1, 0},
        {{0, 0, 0, 0}, 0, 4},
        {{0, 0, 0, 0, 2, 2}, 1, 1},
        {{10, 10, 2}, 1, 0},  // bosses count as kills but drop nothing
        {{2, 2, 2, 2, 2, 2}, 2, 0},
    };
    AppGame::base_drop_add = 1;
    for (const auto& c : cases) {
        clear_drops();
        game->kill_enemy_num = 0;
        int boss_drops = 0;
        for (int kind : c.kills) {
            EnemyGame& e = make_enemy(kind, {-4, 4, 0});
            // Pick-ups pile up during a case, so a boss's share is the difference before and after
            // its death.
            const std::size_t before = drops().size();
            game->addDead(&e, kind > 9 ? 3.0f : 1.0f);
            if (kind > 9) boss_drops += static_cast<int>(drops().size() - before);
            e.node().destroy();
        }
        int got = 0;
        for (const Drop& d : drops()) got += d.kind == SpItem::Magnet || d.kind == SpItem::Bomb;
        EXPECT_EQ(got, c.magnet_or_bomb) << "case of " << c.kills.size() << " kills";
        EXPECT_EQ(game->kill_enemy_num, c.counter_after);
        EXPECT_EQ(boss_drops, 0);
        run_steps(1);
    }
}

TEST_F(BattleDrops, TheDeathEffectPlaysAboveTheEnemyAtItsScale) {
    for (float scale : {1.0f, 3.0f}) {
        EnemyGame& e = make_enemy(scale > 1 ? 10 : 0, {2, 2, 0});
        game->addDead(&e, scale);
        e.node().destroy();
        engine::Node* effect = nullptr;
        for (const auto& c : game->sp_layer->children())
            if (auto* fx = c->get_component<Efx>(); fx && fx->str_efx == "efx_dead" && !c->destroyed()) effect = c.get();
        ASSERT_NE(effect, nullptr);
        EXPECT_EQ(effect->tag(), "efx");
        EXPECT_NEAR(effect->position().x, 2, 1e-5);
        // The enemy stands at y = 2, so the effect sits 0.4 above it. The same height is expected
        // at scale 3: the offset does not grow with the scale.
        EXPECT_NEAR(effect->position().y, 2.4, 1e-5);
        EXPECT_FLOAT_EQ(effect->local_scale().x, scale);
        // Removed so that the search in the next round can't find this effect again.
        effect->destroy();
        run_steps(1);
    }
}

TEST_F(BattleDrops, PullingSendsEveryPickupToTheHero) {
    role->node().set_position({8, 8, 0});
    AppGame::base_wide_add = 0.1f;  // nothing flies in by itself
    for (int i = 0; i < 6; ++i) game->addItem({-10.0f + i, -10, 0}, SpItem::Money1);
    run_steps(2);
    // All six must still be lying there after two steps, or their later disappearance would not
    // prove that the pull moved them.
    ASSERT_EQ(drops().size(), 6u);
    game->dealPullItem();
    run_seconds(0.5f);
    EXPECT_EQ(drops().size(), 0u) << "every pick-up reached the hero and was collected";
    // The money factor is cut to a whole number before it is multiplied, so a fraction is lost on
    // each coin, not once on the sum.
    EXPECT_EQ(AppGame::game_get_money, 6 * static_cast<int>(AppGame::base_money_add));
}

class BattleExperience : public BattleTest {
protected:
    void SetUp() override {
        BattleTest::SetUp();
        open_quiet();
    }
};

// The need is 5 at level 0 and one more per level, and the label shows the level plus one. Filling
// the bar empties it whatever the gain: 30 at level 0 gives level 1 with 0, not several levels. In
// the reset case mode 0 clears level and experience, while the count of opened screens stays at 1.
TEST_F(BattleExperience, GainsFillTheBarAndAFullBarRaisesOneLevelDroppingTheSurplus) {
    const struct {
        const char* name;
        std::vector<std::pair<int, int>> calls;  // dealExp(mode, value) from a fresh battle
        int level, exp, need, screens;
        const char* text;
    } cases[] = {
        {"five from level 0", {{1, 5}}, 1, 0, 6, 1, "Lv.2"},
        {"seven at once loses the surplus", {{1, 7}}, 1, 0, 6, 1, "Lv.2"},
        {"a part", {{1, 4}}, 0, 4, 5, 0, "Lv.1"},
        {"a gain of 0", {{1, 0}}, 0, 0, 5, 0, "Lv.1"},
        {"one gain raises at most one level", {{1, 30}}, 1, 0, 6, 1, "Lv.2"},
        {"eighty is a whole level", {{1, 3}, {1, 80}}, 1, 0, 6, 1, "Lv.2"},
        {"other modes only redraw", {{1, 2}, {2, 10}}, 0, 2, 5, 0, "Lv.1"},
        {"step by step", {{1, 5}, {1, 6}, {1, 3}}, 2, 3, 7, 2, "Lv.3"},
        {"reset", {{1, 5}, {0, 0}}, 0, 0, 5, 1, "Lv.1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new battle for each case, so level, experience and opened screens start from zero.
        open(0);
        for (auto [mode, value] : c.calls) game->dealExp(mode, value);
        EXPECT_EQ(game->game_level, c.level);
        EXPECT_EQ(game->game_exp, c.exp);
        EXPECT_EQ(game->game_max_exp, c.need);
        EXPECT_EQ(game->level_up_opened, c.screens);
        EXPECT_EQ(game->txt_level->text, c.text);
        EXPECT_FLOAT_EQ(game->img_exp->fill_amount, static_cast<float>(c.exp) / static_cast<float>(c.need));
    }
}

// The need reaches its cap at level 75, where 75 + 5 = 80. A gain of 80 therefore fills the bar at
// every level, and each call raises exactly one.
TEST_F(BattleExperience, TheNeedGrowsByOneALevelUpToEighty) {
    for (int level = 0; level < 100; ++level) {
        ASSERT_EQ(game->game_level, level);
        EXPECT_EQ(game->game_max_exp, std::min(level + 5, 80)) << "level " << level;
        game->dealExp(1, 80);
    }
    EXPECT_EQ(game->level_up_opened, 100);
    EXPECT_EQ(game->txt_level->text, "Lv.101");
}
