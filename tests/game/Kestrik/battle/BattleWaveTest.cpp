// The wave spawner: lane texts, lane timing and counts, big waves and the boss at 00:00.
#include <cmath>

#include "BattleFixture.h"
#include "Kestrik/battle/Efx.h"

TEST(BattleData, LaneAccessorsSplitTheirTextOrReadMinusOne) {
    BattleData b;
    b.enemy_add_str0 = "3|20";
    b.enemy_add_time0 = "0|4";
    b.enemy_add_str1 = "x";
    b.enemy_add_time1 = "12|1";
    const struct {
        int (BattleData::*get)(int) const;
        int index;
        int expected;
    } cases[] = {
        {&BattleData::getAddEnemyStep0, 0, 3},  {&BattleData::getAddEnemyStep0, 1, 20},
        {&BattleData::getAddEnemyStep0, 2, -1}, {&BattleData::getAddEnemyStep0, -1, -1},
        {&BattleData::getAddEnemyTime0, 0, 0},  {&BattleData::getAddEnemyTime0, 1, 4},
        {&BattleData::getAddEnemyStep1, 0, -1}, {&BattleData::getAddEnemyStep1, 1, -1},
        {&BattleData::getAddEnemyTime1, 0, 12}, {&BattleData::getAddEnemyTime1, 1, 1},
    };
    for (const auto& c : cases) EXPECT_EQ((b.*c.get)(c.index), c.expected) << "index " << c.index;
}

class BattleWaves : public BattleTest {
protected:
    /// Birth effects of enemies of `kind` waiting on the ground layer.
    int births(int kind) const {
        int n = 0;
        for (const auto& c : game->hun_layer->children())
            if (auto* e = c->get_component<Efx>(); e && !c->destroyed() && e->str_efx == "efx_born" && e->born_index == kind)
                ++n;
        return n;
    }
    int all_births() const {
        int n = 0;
        for (int k = 0; k < 13; ++k) n += births(k);
        return n;
    }
};

// Counts made by each lane after a number of fixed steps, for hand-made lane texts.
TEST_F(BattleWaves, LanesSpawnOnTheirTimersUntilTheirTotals) {
    const struct {
        const char* name;
        WaveStep step;
        int steps;  // fixed steps run
        int lane0, lane1;
    } cases[] = {
        // Two every 3 s: none just before the first tick, a pair after it, five pairs for a total of 10.
        {"before first tick", {"0|10", "x", "3|2", "x"}, 148, 0, 0},
        {"after first tick", {"0|10", "x", "3|2", "x"}, 152, 2, 0},
        {"after second tick", {"0|10", "x", "3|2", "x"}, 303, 4, 0},
        {"total reached", {"0|10", "x", "3|2", "x"}, 1000, 10, 0},
        // A total of 9 still spawns the whole pair that takes the count to 10.
        {"total reached mid-volley", {"0|9", "x", "3|2", "x"}, 1000, 10, 0},
        // Interval 0: `per` on every fixed step until the count is reached.
        {"interval 0, one step", {"0|5", "x", "0|2", "x"}, 1, 2, 0},
        {"interval 0, two steps", {"0|5", "x", "0|2", "x"}, 2, 4, 0},
        {"interval 0, to the total", {"0|5", "x", "0|2", "x"}, 10, 6, 0},
        // "x" as the lane's kind leaves it idle whatever its timing says.
        {"x lane 1 with timing", {"0|4", "x", "1|1", "0|1"}, 300, 4, 0},
        // A kind and a count with "x" timing spawn nothing.
        {"x timing", {"0|4", "1|4", "x", "x"}, 300, 0, 0},
        // A count of 0 spawns nothing.
        {"count 0", {"0|0", "1|3", "0|1", "1|1"}, 300, 0, 3},
        {"both lanes", {"0|3", "1|2", "1|1", "2|1"}, 300, 3, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        use_battle_table(0, wave_table({c.step}));
        open(0);
        sturdy_hero();
        run_steps(c.steps);
        EXPECT_EQ(game->add_enemy_count0, c.lane0);
        EXPECT_EQ(game->add_enemy_count1, c.lane1);
        // Every spawn went through a birth effect or is already an enemy.
        EXPECT_EQ(all_births() + count(game->sp_layer, "game_enemy"), c.lane0 + c.lane1);
    }
}

TEST_F(BattleWaves, SpawnsLandInsideTheSpawnRectangle) {
    use_battle_table(0, wave_table({{"0|200", "x", "0|4", "x"}}));
    open(0);
    sturdy_hero();
    run_steps(50);
    const engine::Vec3 p0 = game->add_point[0]->position(), p1 = game->add_point[1]->position(),
                       p2 = game->add_point[2]->position();
    int seen = 0;
    for (const auto& c : game->hun_layer->children()) {
        if (!c->get_component<Efx>()) continue;
        engine::Vec3 p = c->position();
        EXPECT_GE(p.x, p0.x);
        EXPECT_LE(p.x, p1.x);
        EXPECT_GE(p.y, p2.y);
        EXPECT_LE(p.y, p1.y);
        ++seen;
    }
    EXPECT_GT(seen, 100);
}

TEST_F(BattleWaves, BirthEffectsMakeTheirEnemiesWhereTheyPlayed) {
    use_battle_table(0, wave_table({{"1|1", "x", "0|1", "x"}}));
    open(0);
    sturdy_hero();
    run_steps(1);
    ASSERT_EQ(births(1), 1);
    engine::Vec3 where{};
    for (const auto& c : game->hun_layer->children())
        if (c->get_component<Efx>()) where = c->position();
    EXPECT_EQ(count(game->sp_layer, "game_enemy"), 0) << "an enemy counts only once it is made";
    for (int i = 0; i < 500 && count(game->sp_layer, "game_enemy") == 0; ++i) run_steps(1);
    auto list = enemies();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]->enemy_index, 1);
    EXPECT_EQ(births(1), 0);
    // It starts where the birth played (it may have taken one step towards the hero since).
    EXPECT_LT(engine::distance(list[0]->node().position().xy(), where.xy()), 0.2f);
}

TEST_F(BattleWaves, ABigWaveAddsKindZeroAtTheStartOfItsStepAndSlidesTheBanner) {
    // Step 0's big wave is never used; step 1 has five and no lanes.
    use_battle_table(0, wave_table({{"x", "x", "x", "x", "7"}, {"x", "x", "x", "x", "5"}}));
    open(0);
    sturdy_hero();
    EXPECT_FALSE(game->img_big_bo->active_self());
    EXPECT_EQ(game->img_big_bo->local_position().x, 800);
    run_seconds(59.9f);
    EXPECT_EQ(game->game_battle_step, 0);
    EXPECT_EQ(all_births() + count(game->sp_layer, "game_enemy"), 0);
    while (game->game_battle_step == 0) run_steps(1);
    EXPECT_EQ(births(0), 5);
    EXPECT_TRUE(game->img_big_bo->active_self());
    run_seconds(0.5f);  // slid in
    EXPECT_NEAR(game->img_big_bo->local_position().x, 0, 1e-3);
    run_seconds(1.0f);  // held for a second, then slid out and hidden
    EXPECT_NEAR(game->img_big_bo->local_position().x, -800, 1e-3);
    EXPECT_FALSE(game->img_big_bo->active_self());
}

TEST_F(BattleWaves, TheClockTicksAfterFiftyStepsAndTheBossIsBornAtZeroTripleSize) {
    // An ordinary enemy birth keeps the template's scale; the boss of map 1 (kind 11) is three times it.
    use_battle_table(1, wave_table({{"0|1", "x", "0|1", "x"}}));
    open(1);
    sturdy_hero();
    run_steps(1);
    ASSERT_EQ(births(0), 1);
    engine::Vec2 ordinary{};
    for (const auto& c : game->hun_layer->children())
        if (c->get_component<Efx>()) ordinary = c->local_scale();

    int steps = 1;
    while (game->GameTime == 600) {
        run_steps(1);
        ++steps;
    }
    EXPECT_TRUE(steps == 50 || steps == 51) << steps;
    EXPECT_EQ(game->txt_time->text, "09:59");

    while (game->GameTime > 0) run_steps(1);
    EXPECT_EQ(game->txt_time->text, "00:00");
    EXPECT_FALSE(game->img_time->active_self());
    ASSERT_EQ(births(11), 1);
    for (const auto& c : game->hun_layer->children())
        if (auto* e = c->get_component<Efx>(); e && e->born_index == 11) {
            EXPECT_FLOAT_EQ(c->local_scale().x, 3 * ordinary.x);
            EXPECT_FLOAT_EQ(c->local_scale().y, 3 * ordinary.y);
        }
    run_seconds(2);
    EXPECT_EQ(game->txt_time->text, "00:00");
    EXPECT_EQ(game->GameTime, 0);
    EXPECT_EQ(births(11), 0);
    bool boss = false;
    for (EnemyGame* e : enemies()) boss = boss || e->enemy_index == 11;
    EXPECT_TRUE(boss);
    EXPECT_TRUE(game->img_boss_hp->active_self());
}

TEST_F(BattleWaves, TenStepsRunAndThenTheLanesStop) {
    std::vector<WaveStep> steps(10, WaveStep{"0|1000", "x", "30|1", "x"});
    steps[9].hp_bs = "3";
    use_battle_table(0, wave_table(steps));
    open(0);
    sturdy_hero();
    run_seconds(540.5f);
    EXPECT_EQ(game->game_battle_step, 9);
    EXPECT_FLOAT_EQ(game->battleData.hp_bs, 3.0f);
    run_seconds(60);
    EXPECT_EQ(game->game_battle_step, 10);
    const int made = game->add_enemy_count0;
    run_seconds(20);
    EXPECT_EQ(game->game_battle_step, 10);
    EXPECT_EQ(game->add_enemy_count0, made) << "no lane spawns after the tenth step";
}
