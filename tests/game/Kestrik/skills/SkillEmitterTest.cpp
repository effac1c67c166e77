// The hero's skills in a real battle on map 0: the emitters of the battle controller, the skill
// projectiles and the hero's own skill steps (orbit, flames, shield, bonuses). Skills are granted
// the way a level-up grants them, with their values set by each test so that the cases do not
// follow the shipped balance; enemies stand still at places the test chooses.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "BattleActorsFixture.h"
#include "BattleFixture.h"
#include "Kestrik/battle/EfxDanBomb.h"
#include "Kestrik/battle/BulletWide.h"
#include "Kestrik/skills/EfxAtk2.h"
#include "Kestrik/skills/SkillEmitters.h"
#include "Kestrik/skills/SkillManager.h"
#include "Kestrik/skills/SpAtk6.h"
#include "Kestrik/skills/SpBulletAtk1.h"
#include "engine/Armature.h"
#include "engine/Audio.h"
#include "engine/Ui.h"

namespace battle_test {
namespace {

using V4 = std::array<float, 4>;

// Fixture for the cases that need a hero, a battle and enemies that stay put. Tests either grant()
// a skill and let the battle fire it on its own timer, or call an emitter of the battle controller
// directly with a hand-made record. Then they advance in steps of 0.02 s and find what was created
// by its template name in the bullet or effect layer. Attack speed has to be set after grant(),
// because taking a skill rebuilds the hero's bonuses from their defaults.
class SkillBattleTest : public BattleActorsTest {
protected:
    void SetUp() override {
        BattleActorsTest::SetUp();
        // The manager is added by hand, and flush_awakes() has to run before Instance() is
        // compared with it. Clearing the list leaves the hero without skills, so no volley from an
        // earlier one mixes with the projectiles a test counts.
        skills = &scene->root().add_child("skills").add_component<SkillManager>();
        scene->flush_awakes();
        ASSERT_EQ(SkillManager::Instance(), skills);
        skills->game_skill_list.clear();
        // These are the enemy kinds the tests spawn. The 100000 is the health the damage checks
        // subtract from, large enough that no enemy dies in the middle of a case.
        for (int kind : {0, 1, 2, 3, 10, 12}) row(kind, 100000, 0);
    }

    /// The shipped record of attack skill `index` at `level` with the values a test needs.
    SkillAll atk(int index, int level, V4 v) const {
        // Works on a copy, so the shipped table stays as it is. Only the four values are replaced;
        // the meaning of each slot differs from skill to skill, while index, level and the other
        // fields stay as shipped.
        SkillAll r = skills->getSkillAtkData(index, level);
        r.skill_value = v;
        return r;
    }
    /// Grants the record as a level-up does (the hero applies its skills again), then gives the
    /// hero the health and attack of the fixture back: a fresh install has no forge stats.
    void grant(const SkillAll& r) {
        skills->addGameSkillList(r);
        // Order matters: initGameSkill() recomputes attack, health and attack speed from the
        // defaults and the owned skills. Writing the two stats before it would lose them, and an
        // attack speed set earlier is lost in the same way.
        hero->initGameSkill();
        AppGame::base_hp_add = 100000;
        AppGame::base_atk_add = 10;
    }
    // Returns the live record in the manager's list, not a copy, so a test can watch a running
    // timer such as start_time. The skill must have been granted first.
    SkillAll& owned(int index) {
        SkillAll* s = skills->getGameSkillByIndex(index);
        EXPECT_NE(s, nullptr);
        return *s;
    }

    /// Steps until `fired` holds, at most `limit` steps; returns the step it first held (1-based),
    /// or -1.
    int steps_until(const std::function<bool()>& fired, int limit) {
        // The condition is checked after a step, never before the first one. Something that
        // already holds at the call therefore reports 1, and a limit that runs out gives -1, which
        // fails the lower bounds the callers test.
        for (int i = 1; i <= limit; ++i) {
            steps(1);
            if (fired()) return i;
        }
        return -1;
    }

    static Vec2 velocity(const engine::Node* n) { return n->get_component<engine::Body>()->velocity; }
    static Vec2 dir(Vec2 v) { return v.normalized(); }
    // Only `got` is normalised, so `want` has to be of unit length already. Speed is left out of
    // the comparison: a bolt with the right direction and a wrong speed passes here.
    static void expect_dir(Vec2 got, Vec2 want, const std::string& what) {
        EXPECT_NEAR(dir(got).x, want.x, 1e-3f) << what;
        EXPECT_NEAR(dir(got).y, want.y, 1e-3f) << what;
    }

    SkillManager* skills = nullptr;
};

TEST_F(SkillBattleTest, TheBattleScreenWiresEverySkillTemplate) {
    ASSERT_NE(game->skill_emitters, nullptr);
    const SkillEmitters& e = *game->skill_emitters;
    // The name check matters because the other tests find projectiles by template name. Two fields
    // wired the wrong way round would still be non-null, but would fail here.
    const std::pair<const char*, const engine::Template*> fields[] = {
        {"sp_bullet_atk0", &e.sp_bullet_atk0}, {"sp_bullet_atk1", &e.sp_bullet_atk1},
        {"sp_bullet_atk6", &e.sp_bullet_atk6}, {"sp_bullet_atk8", &e.sp_bullet_atk8},
        {"efx_atk2", &e.efx_atk2},             {"efx_atk5", &e.efx_atk5},
        {"sp_atk6", &e.sp_atk6},
    };
    for (const auto& [name, field] : fields) {
        ASSERT_TRUE(*field) << name;
        EXPECT_EQ((*field)->name, name);
    }
    // The orbit test grants six bullets and the flame tests use two flames, so the hero needs at
    // least that many nodes to switch on.
    EXPECT_GE(hero->sp_bullet_atk4.size(), 6u);
    EXPECT_EQ(hero->sp_fire.size(), 2u);
}

// ---- Cooldowns ------------------------------------------------------------------------------------

struct CooldownCase {
    const char* name;
    int skill;
    // The cooldown does not sit in one fixed slot: darts, laser and shells keep it in the third
    // value, strikes and shield in the second.
    V4 v;
    float attack_speed;
    float first_at;  // seconds after the grant
};

class Cooldowns : public SkillBattleTest, public ::testing::WithParamInterface<CooldownCase> {};

TEST_P(Cooldowns, FirstVolleyComesOneCooldownDividedByAttackSpeedAfterTheGrant) {
    const CooldownCase& c = GetParam();
    spawn(0, {3, 0, 0});  // something for the strikes to hit
    grant(atk(c.skill, 0, c.v));
    // Set after the grant, which puts the speed back to its default of 1. No step has run yet, so
    // the whole cooldown is counted at this speed.
    AppGame::base_atk_speed = c.attack_speed;

    // Each skill has its own sign of having fired: darts and laser put a projectile in the bullet
    // layer, shells and strikes put an effect in the effect layer. The shield creates nothing when
    // it rises, so the hero is asked instead.
    std::function<bool()> fired;
    switch (c.skill) {
        case 0: fired = [&] { return !made_from(game->bullet_layer, "sp_bullet_atk0").empty(); }; break;
        case 1: fired = [&] { return !made_from(game->bullet_layer, "sp_bullet_atk1").empty(); }; break;
        case 2: fired = [&] { return !made_from(game->sp_layer, "efx_atk2").empty(); }; break;
        case 5: fired = [&] { return !made_from(game->sp_layer, "efx_atk5").empty(); }; break;
        default: fired = [&] { return hero->shield_up(); }; break;
    }
    // Seconds become steps of 0.02 s, rounded so that float division cannot lose one: 1.5 s gives
    // 75. The search may run to step 80, and only 75 or 76 passes.
    const int expected = static_cast<int>(std::lround(c.first_at / dt));
    const int at = steps_until(fired, expected + 5);
    // Float timers may need one step more to reach the mark.
    EXPECT_GE(at, expected) << c.name;
    EXPECT_LE(at, expected + 1) << c.name;
}

// Worked out from the values: darts 3 / 2 = 1.5 s, laser 1 / 1 = 1 s, shells 2 / 2 = 1 s, strikes
// 2 / 4 = 0.5 s, shield 3 / 2 = 1.5 s. Speeds other than 1 show that the cooldown is divided by
// the speed and not multiplied.
INSTANTIATE_TEST_SUITE_P(
    Skills, Cooldowns,
    ::testing::Values(CooldownCase{"darts at speed 2", 0, {1, 0, 3, 0}, 2, 1.5f},
                      CooldownCase{"laser at speed 1", 1, {1, 1, 1, 0}, 1, 1.0f},
                      CooldownCase{"shells at speed 2", 2, {1, 100, 2, 0}, 2, 1.0f},
                      CooldownCase{"strikes at speed 4", 5, {1, 2, 0, 0}, 4, 0.5f},
                      CooldownCase{"shield at speed 2", 8, {1, 3, 0, 0}, 2, 1.5f}),
    [](const ::testing::TestParamInfo<CooldownCase>& p) {
        // GoogleTest accepts only letters, digits and underscores in a parameterised test name, so
        // the spaces of the readable names are replaced.
        std::string n = p.param.name;
        std::replace(n.begin(), n.end(), ' ', '_');
        return n;
    });

TEST_F(SkillBattleTest, ShieldDurationAndDroneIntervalIgnoreAttackSpeed) {
    // Shield: cooldown 1 s at speed 2 (up after 0.5 s), then up for a full second.
    grant(atk(8, 0, {1, 1, 0, 0}));
    AppGame::base_atk_speed = 2;
    ASSERT_EQ(steps_until([&] { return hero->shield_up(); }, 40), 25);
    // The first value is how long the shield stays up. Were it divided by the speed of 2 like the
    // cooldown, the shield would drop after 25 steps and not 50.
    const int down = steps_until([&] { return !hero->shield_up(); }, 80);
    EXPECT_GE(down, 50);
    EXPECT_LE(down, 51);
    // The cooldown counted only while the shield was down: the next one is 0.5 s later again.
    const int again = steps_until([&] { return hero->shield_up(); }, 40);
    EXPECT_GE(again, 25);
    EXPECT_LE(again, 26);

    // Drone: a volley interval of 1 s stays 1 s at speed 2. Its timer lives in the owned record.
    grant(atk(6, 0, {1, 0, 1, 1}));
    // The second grant has put the speed back to 1, so it is set again; without this line the
    // drone's interval would be tested at normal speed and prove nothing.
    AppGame::base_atk_speed = 2;
    steps(30);
    // Had the speed counted, a volley would have come at 0.5 s and left the timer near 0.1 after
    // these 30 steps. Reading 0.6 shows that it ran on undivided.
    EXPECT_NEAR(owned(6).start_time, 0.6f, 1e-3f) << "no volley at 0.5 s";
    steps(25);
    // 55 steps are 1.1 s, so a restart at 1 s leaves about 0.1. The tolerance is just over one
    // step, for a float timer that reaches the mark one step late.
    EXPECT_NEAR(owned(6).start_time, 0.1f, 0.021f) << "the volley came at 1 s and the timer restarted";
}

TEST_F(SkillBattleTest, GrantingAnUpgradeRestartsTheCooldown) {
    grant(atk(0, 0, {1, 0, 1, 0}));
    steps(40);  // 0.8 s of a 1 s cooldown
    EXPECT_TRUE(made_from(game->bullet_layer, "sp_bullet_atk0").empty());
    // The same skill one level higher with the same values, so the restarted timer is the only
    // thing that can move the next volley. With the old timer kept, it would come after about 10
    // steps.
    grant(atk(0, 1, {1, 0, 1, 0}));
    const int at = steps_until([&] { return !made_from(game->bullet_layer, "sp_bullet_atk0").empty(); }, 60);
    EXPECT_GE(at, 50) << "a whole cooldown after the upgrade, not 0.2 s";
    EXPECT_LE(at, 51);
}

// ---- Darts and laser directions ---------------------------------------------------------------------

struct SpreadCase {
    int count;
    std::vector<float> angles;  // facing right; mirrored when facing left
};

// The expected angles are listed in the order the darts are created. Four darts all fly straight
// ahead, and only their directions are checked, not where they start.
TEST_F(SkillBattleTest, DartSpreadsFollowTheCountAndAreMirroredByFacing) {
    const SpreadCase cases[] = {
        {1, {0}},
        {2, {45, 0}},
        {3, {45, 0, -45}},
        {4, {0, 0, 0, 0}},
        {8, {0, 45, 90, 135, 180, 225, 270, 315}},
    };
    for (bool left : {false, true}) {
        for (const SpreadCase& c : cases) {
            // The values are the dart count and the pierce flag. The pierce value of 1 has to
            // reach can_through on each dart, which is checked below.
            SkillAll rec = atk(0, 0, {static_cast<float>(c.count), 1, 0.02f, 0});
            game->addBullet_skill_atk0(rec, {0, 0, 0}, 7, left);
            steps(1);  // the push moves them in the physics step
            auto darts = made_from(game->bullet_layer, "sp_bullet_atk0");
            const std::string what = std::to_string(c.count) + (left ? " darts facing left" : " darts facing right");
            ASSERT_EQ(darts.size(), c.angles.size()) << what;
            for (std::size_t i = 0; i < darts.size(); ++i) {
                const Vec2 base = left ? Vec2{-1, 0} : Vec2{1, 0};
                // Facing left turns the starting direction round and then applies the same angle,
                // so up and down swap as well: 45 degrees from (1, 0) points up and right, but
                // from (-1, 0) it points down and left.
                expect_dir(velocity(darts[i]), engine::rotate(base, c.angles[i]), what + " #" + std::to_string(i));
                EXPECT_FLOAT_EQ(darts[i]->local_scale().x, left ? -1.0f : 1.0f) << what;
                const BulletGame* b = darts[i]->get_component<BulletGame>();
                EXPECT_EQ(b->bullet_atk, 7);
                EXPECT_EQ(b->can_through, 1) << "the pierce flag survives init";
                // Darts are removed and one more step is run before the next case, so that its
                // count does not include darts of this one.
                darts[i]->destroy();
            }
            steps(1);
        }
    }
    // The 45-degree dart climbs facing right and drops facing left.
    SkillAll two = atk(0, 1, {2, 0, 0.02f, 0});
    game->addBullet_skill_atk0(two, {0, 0, 0}, 1, true);
    steps(1);
    EXPECT_LT(velocity(made_from(game->bullet_layer, "sp_bullet_atk0")[0]).y, 0);
}

TEST_F(SkillBattleTest, LaserBoltsFlyAheadBehindThenSidewaysEachWithItsOwnHitGroup) {
    for (bool left : {false, true}) {
        const Vec2 ahead = left ? Vec2{-1, 0} : Vec2{1, 0};
        // Listed in firing order, so a volley of n bolts uses the first n entries: one bolt goes
        // ahead, the second goes behind, and the third and fourth take the sides.
        const std::vector<Vec2> dirs = {ahead, -ahead, engine::rotate(ahead, 90), engine::rotate(ahead, 270)};
        for (int n = 1; n <= 4; ++n) {
            SkillAll rec = atk(1, 0, {static_cast<float>(n), 1, 0.02f, 0});
            // The emitter takes one hit group per bolt and writes the advanced index back into the
            // record it is given. Starting at 40, three bolts get 40, 41 and 42 and leave 43. With
            // a shared group, an enemy marked by one bolt would let the others of that volley
            // through.
            rec.flash_index = 40;
            game->addBullet_skill_atk1(rec, {0, 0, 0}, 3, left);
            EXPECT_EQ(rec.flash_index, 40 + n);
            steps(1);
            auto bolts = made_from(game->bullet_layer, "sp_bullet_atk1");
            ASSERT_EQ(bolts.size(), static_cast<std::size_t>(n));
            for (int i = 0; i < n; ++i) {
                const std::string what = std::to_string(n) + " bolts, #" + std::to_string(i) + (left ? " left" : " right");
                expect_dir(velocity(bolts[i]), dirs[i], what);
                const SpBulletAtk1* b = bolts[i]->get_component<SpBulletAtk1>();
                EXPECT_EQ(b->bullet_index, 40 + i) << what;
                EXPECT_EQ(b->can_jian, 1) << what;
                EXPECT_EQ(b->bullet_is_left, left) << what;
                bolts[i]->destroy();
            }
            steps(1);
        }
    }
    // Facing right, the third bolt goes straight up.
    SkillAll three = atk(1, 3, {3, 1, 0.02f, 0});
    game->addBullet_skill_atk1(three, {0, 0, 0}, 3, false);
    steps(1);
    expect_dir(velocity(made_from(game->bullet_layer, "sp_bullet_atk1")[2]), {0, 1}, "third bolt");
}

// ---- Laser hit groups --------------------------------------------------------------------------------

TEST_F(SkillBattleTest, ABoltFliesThroughAnEnemyAlreadyMarkedWithItsHitGroup) {
    EnemyGame& e = spawn(0, {3, 0.3f, 0});
    // The enemy carries mark 5, and the bolt gets group 5 from the record's flash_index below.
    // Equal numbers mean the enemy counts as already hit, so the bolt neither damages it nor
    // splits on it.
    e.bullet_flash_index = 5;
    SkillAll rec = atk(1, 0, {1, 3, 0.02f, 0});
    rec.flash_index = 5;
    game->addBullet_skill_atk1(rec, {0, 0, 0}, 25, false);
    steps(40);  // 0.8 s at 16 units a second: well past the enemy
    EXPECT_EQ(e.enemy_hp, 100000);
    auto bolts = made_from(game->bullet_layer, "sp_bullet_atk1");
    ASSERT_EQ(bolts.size(), 1u) << "no splinters";
    // At 16 units a second the bolt covers about 12.8 units in 40 steps, so being past 6 shows
    // that it went on beyond the enemy at 3 rather than stopping there.
    EXPECT_GT(bolts[0]->position().x, 6);
}

TEST_F(SkillBattleTest, AHitSplitsIntoSplintersThatPassTheSplitEnemyAndDoNotSplitAgain) {
    EnemyGame& first = spawn(0, {3, 0.3f, 0});
    // A big target in the splinters' fan: the first splinter that reaches it marks it.
    EnemyGame& second = spawn(12, {5.4f, 1.3f, 0});
    SkillAll rec = atk(1, 0, {1, 3, 0.02f, 0});
    game->addBullet_skill_atk1(rec, {0, 0, 0}, 25, false);

    // The peak count catches two different mistakes. A bolt that stayed alive beside its splinters
    // would make four, and a splinter that split in turn would raise the number further.
    int most_bolts = 0;
    bool split_seen = false;
    for (int i = 0; i < 60; ++i) {
        steps(1);
        auto bolts = made_from(game->bullet_layer, "sp_bullet_atk1");
        most_bolts = std::max(most_bolts, static_cast<int>(bolts.size()));
        // Looks only at the first step in which three bolts exist, while the splinters are fresh.
        // They carry the parent's group 0, which is why the enemy just split on lets them pass,
        // and can_jian 0, which keeps them from splitting.
        if (!split_seen && bolts.size() == 3) {
            split_seen = true;
            for (engine::Node* b : bolts) {
                const SpBulletAtk1* s = b->get_component<SpBulletAtk1>();
                EXPECT_EQ(s->bullet_index, 0) << "splinters share the bolt's hit group";
                EXPECT_EQ(s->can_jian, 0);
                const float spread = b->local_rotation();
                EXPECT_GE(spread, -45);
                EXPECT_LE(spread, 44);
            }
        }
    }
    EXPECT_TRUE(split_seen);
    EXPECT_EQ(most_bolts, 3) << "the bolt went when it split, and no splinter split again";
    EXPECT_EQ(first.enemy_hp, 100000 - 25) << "hit once: its splinters passed it";
    EXPECT_EQ(first.bullet_flash_index, 0);
    EXPECT_EQ(second.enemy_hp, 100000 - 25) << "one splinter hit it; the others shared the mark and passed";
}

// ---- Shells ------------------------------------------------------------------------------------------

TEST_F(SkillBattleTest, AShellLandsAfterPointEightSecondsAndExplodesOnce) {
    EnemyGame& under = spawn(0, {1, 1, 0});
    // The second value is a size in percent: 150 scales the shell's sp_dan1 to 1.5 and the
    // explosion to 0.6 * 1.5 = 0.9.
    SkillAll rec = atk(2, 0, {1, 150, 0.02f, 0});
    game->addBullet_skill_atk2(rec, {0, 0, 0}, 33);
    auto shells = made_from(game->sp_layer, "efx_atk2");
    ASSERT_EQ(shells.size(), 1u);
    const Vec3 at = shells[0]->position();
    // The landing point varies within 4 units of the given position on both axes, so the test
    // reads it and moves the enemy there instead of assuming a place.
    EXPECT_LE(std::abs(at.x), 4);
    EXPECT_LE(std::abs(at.y), 4);
    EfxAtk2& shell = *shells[0]->get_component<EfxAtk2>();
    EXPECT_FLOAT_EQ(shell.sp_dan0->local_position().y, 6);
    EXPECT_FLOAT_EQ(shell.sp_dan1->local_scale().x, 1.5f);
    // Move the enemy under the shell, wherever it fell.
    under.node().set_position(at);

    // Stops one step short of 0.8 s, when the shell must still be above the ground with no
    // explosion yet. `shell` is read for the last time before the next two steps, since they
    // remove its node.
    steps(39);  // 0.78 s
    EXPECT_EQ(made_from(game->sp_layer, "efx_atk2").size(), 1u);
    EXPECT_TRUE(made_from(game->sp_layer, "efx_dan_bomb").empty());
    EXPECT_GT(shell.sp_dan0->local_position().y, 0);
    steps(2);
    EXPECT_TRUE(made_from(game->sp_layer, "efx_atk2").empty());
    auto bombs = made_from(game->sp_layer, "efx_dan_bomb");
    ASSERT_EQ(bombs.size(), 1u);
    EXPECT_FLOAT_EQ(bombs[0]->local_scale().x, 0.6f * 1.5f);
    EXPECT_EQ(bombs[0]->get_component<EfxDanBomb>()->bomb_atk, 33);
    steps(30);
    EXPECT_EQ(under.enemy_hp, 100000 - 33) << "hit once by the one explosion";
    EXPECT_TRUE(made_from(game->sp_layer, "efx_dan_bomb").empty());
}

// ---- Strikes -----------------------------------------------------------------------------------------

TEST_F(SkillBattleTest, StrikesPickAttackableEnemiesInRangeAndNeverAHiddenAmbusher) {
    // Four candidates for three strikes, at x 2, 3.2, 4.4 and 5.6, leave a real choice in each
    // volley. The ambusher at (1, 2) is closer to the origin than any of them, so distance alone
    // would favour it.
    std::vector<EnemyGame*> in_range;
    for (int i = 0; i < 4; ++i) in_range.push_back(&spawn(0, {2.0f + 1.2f * i, -2, 0}));
    EnemyGame& hidden = spawn(0, {1, 2, 0});
    hidden.can_be_attack = false;
    EnemyGame& far = spawn(0, {8.5f, 0, 0});

    grant(atk(5, 0, {3, 1000, 0, 0}));  // owned, so the hero shows its aura; it fires by hand here
    ASSERT_EQ(hero->efx_buff5->current(), "dj");
    SkillAll rec = atk(5, 0, {3, 0.02f, 0, 0});
    // Twenty volleys give a wrong pick many chances to show, whichever three of the four are
    // taken.
    for (int volley = 0; volley < 20; ++volley) {
        std::vector<int> before;
        for (EnemyGame* e : in_range) before.push_back(e->enemy_hp);
        game->addBullet_skill_atk5(rec);
        int struck = 0;
        // Counts enemies that lost health, not hits. Two strikes on one enemy would add only one,
        // so a result of 3 proves three different targets.
        for (std::size_t i = 0; i < in_range.size(); ++i) struck += in_range[i]->enemy_hp < before[i] ? 1 : 0;
        EXPECT_EQ(struck, 3) << "three distinct enemies, damaged in the volley's own step";
        EXPECT_EQ(made_from(game->sp_layer, "efx_atk5").size(), 3u);
        EXPECT_EQ(hero->efx_buff5->current(), "gj") << "the aura plays its strike";
        steps(25);  // the strikes play out and go
        EXPECT_TRUE(made_from(game->sp_layer, "efx_atk5").empty());
    }
    EXPECT_EQ(hidden.enemy_hp, 100000);
    EXPECT_EQ(far.enemy_hp, 100000);
    EXPECT_EQ(hero->efx_buff5->current(), "dj") << "the aura's strike played and went back to idle";
}

TEST_F(SkillBattleTest, StrikesWithNothingInRangeStrikeNothingAndLeaveTheAuraIdle) {
    grant(atk(5, 0, {3, 0.1f, 0, 0}));
    ASSERT_TRUE(hero->efx_buff5->node().active_in_hierarchy()) << "owning the skill shows the aura";
    EXPECT_EQ(hero->efx_buff5->current(), "dj");
    spawn(0, {1, 1, 0}).can_be_attack = false;
    spawn(0, {9, 0, 0});
    // 0.6 s is six cooldowns of 0.1 s. A timer that waited for a target would have grown to about
    // 0.6, while a restarting one stays below 0.1.
    steps(30);
    EXPECT_TRUE(made_from(game->sp_layer, "efx_atk5").empty());
    EXPECT_EQ(hero->efx_buff5->current(), "dj");
    EXPECT_LT(owned(5).start_time, 0.1f) << "the cooldown restarts without targets";
}

// ---- Drone -------------------------------------------------------------------------------------------

struct DroneCase {
    const char* name;
    // In order: the most targets per volley, whether other kinds than the small ones may be shot,
    // and the multiplier on the hero's attack. With an attack of 10, a multiplier of 3 gives shots
    // of 30.
    V4 v;
    std::vector<int> shot;  // indices into the placed enemies, nearest first
};

TEST_F(SkillBattleTest, DroneVolleysShootTheNearestAllowedKindsWithinRange) {
    // Distances from the drone at the origin, measured 0.3 above each enemy's feet.
    struct Placed {
        int kind;
        Vec3 at;
    };
    // Sorted by distance, so an index is also a rank and the expected lists can be read as nearest
    // first. The boss at 3.2 and the last enemy at 4.3 enclose the edge of the range.
    const Placed placed[] = {
        {3, {0, 0.7f, 0}},     // 1.0, kind 3: only with every kind allowed
        {0, {-1.8f, -0.3f, 0}},  // 1.8
        {2, {2.5f, -0.3f, 0}},   // 2.5
        {10, {0, -3.5f, 0}},   // 3.2, a boss
        {1, {0, 4.0f, 0}},     // 4.3: out of range
    };
    const DroneCase cases[] = {
        {"small kinds only", {5, 0, 1, 0}, {1, 2}},
        {"every kind", {5, 1, 2, 0}, {0, 1, 2, 3}},
        {"at most two", {2, 1, 3, 0}, {0, 1}},
        {"no targets wanted", {0, 1, 1, 0}, {}},
    };
    std::vector<EnemyGame*> enemies;
    for (const Placed& p : placed) enemies.push_back(&spawn(p.kind, p.at));
    for (const DroneCase& c : cases) {
        SkillAll rec = atk(6, 0, c.v);
        game->addBullet_skill_atk6_jg(rec, {0, 0, 0});
        auto shots = made_from(game->bullet_layer, "sp_bullet_atk6");
        ASSERT_EQ(shots.size(), c.shot.size()) << c.name;
        for (std::size_t i = 0; i < shots.size(); ++i) {
            const Vec3 t = enemies[static_cast<std::size_t>(c.shot[i])]->node().position();
            // A shot's own forward direction is up, so turning (0, 1) by its rotation gives the
            // aim. The target point is raised by 0.3, as in the distances above; aiming at the
            // feet would fail for the enemies off to the side.
            const Vec2 aim = engine::rotate({0, 1}, shots[i]->rotation());
            expect_dir(aim, Vec2{t.x, t.y + 0.3f}.normalized(), std::string(c.name) + " aim");
            EXPECT_EQ(shots[i]->get_component<BulletGame>()->bullet_atk, static_cast<int>(c.v[2]) * 10) << c.name;
            shots[i]->destroy();
        }
        steps(1);
    }
}

TEST_F(SkillBattleTest, DroneTurnsOncePerWallAndUpgradesWithoutASecondDrone) {
    grant(atk(6, 0, {1, 0, 1, 1.5f}));
    auto drones = made_from(game->bullet_layer, "sp_atk6");
    ASSERT_EQ(drones.size(), 1u);
    SpAtk6& drone = *drones[0]->get_component<SpAtk6>();
    EXPECT_EQ(drone.last_wall(), -1);

    // Flying on its own it meets a screen-edge wall and turns on that wall's axis.
    const float sx = drone.direction_x(), sy = drone.direction_y();
    ASSERT_GT(steps_until([&] { return drone.last_wall() != -1; }, 300), 0);
    const int wall = drone.last_wall();
    const BulletWide* w = game->bullet_move_wide[static_cast<std::size_t>(wall)]->get_component<BulletWide>();
    // Walls of type 0 reverse the horizontal direction and the others the vertical one; the
    // untouched axis must keep its sign.
    if (w->wide_type == 0) {
        EXPECT_EQ(drone.direction_x(), -sx);
        EXPECT_EQ(drone.direction_y(), sy);
    } else {
        EXPECT_EQ(drone.direction_y(), -sy);
        EXPECT_EQ(drone.direction_x(), sx);
    }

    // The same wall again turns nothing; another wall turns, and then the first one turns again.
    engine::Node& same = *game->bullet_move_wide[static_cast<std::size_t>(wall)];
    const float x1 = drone.direction_x(), y1 = drone.direction_y();
    // Contacts are reported by hand from here on, which fixes their order. A repeated contact with
    // the last wall is ignored; otherwise a drone still touching it would turn back into it.
    drone.on_trigger_enter(same);
    EXPECT_EQ(drone.direction_x(), x1);
    EXPECT_EQ(drone.direction_y(), y1);
    const std::size_t other = w->wide_type == 0 ? 2 : 0;  // a wall of the other axis
    drone.on_trigger_enter(*game->bullet_move_wide[other]);
    EXPECT_EQ(drone.direction_x(), w->wide_type == 0 ? x1 : -x1);
    EXPECT_EQ(drone.direction_y(), w->wide_type == 0 ? -y1 : y1);
    // The wall in between has replaced the remembered one, so the first wall counts as new and is
    // recorded again.
    drone.on_trigger_enter(same);
    EXPECT_EQ(drone.last_wall(), wall);

    // An upgrade: still one drone, which takes the new record in its next step, timer from zero.
    steps(10);
    grant(atk(6, 3, {3, 1, 2, 1.2f}));
    EXPECT_EQ(made_from(game->bullet_layer, "sp_atk6").size(), 1u);
    EXPECT_EQ(owned(6).start_time, 0);
    // The existing drone picks up the changed record in its own step, not at the moment of the
    // grant, so its level and values can be compared only after one.
    steps(1);
    EXPECT_EQ(drone.skill().sk_level, 3);
    EXPECT_FLOAT_EQ(drone.skill().skill_value[3], 1.2f);
}

// ---- Orbit, flames and aura --------------------------------------------------------------------------

int shown_orbit(const SpRole& hero) {
    int n = 0;
    // Reads each bullet's own flag and not the one inherited from the holder, so the number is
    // right even in a phase where the holder hides them all.
    for (const engine::Node* b : hero.sp_bullet_atk4) n += b->active_self() ? 1 : 0;
    return n;
}

TEST_F(SkillBattleTest, OrbitTurnsForOnePhaseThenHidesForOneAndComesBackAtAngleZero) {
    grant(atk(4, 0, {3, 2, 0, 0}));
    AppGame::base_atk_speed = 2;  // phases of 2 / 2 = 1 s
    engine::Node& holder = *hero->atk4_layer;
    ASSERT_TRUE(holder.active_self());
    EXPECT_EQ(shown_orbit(*hero), 3);

    steps(1);
    EXPECT_FLOAT_EQ(holder.rotation(), -3) << "clockwise, 3 degrees a step";
    const int off = steps_until([&] { return !holder.active_self(); }, 80);
    // One step was already spent on the angle check, hence off + 1: 50 steps of 0.02 s make the 1
    // s phase.
    EXPECT_GE(off + 1, 50);
    EXPECT_LE(off + 1, 51);
    // The step that hid them already counted toward the off phase.
    const int on = steps_until([&] { return holder.active_self(); }, 80);
    EXPECT_GE(on + 1, 50);
    EXPECT_LE(on + 1, 51);
    // About 50 steps at 3 degrees have turned the holder close to -150 by the time it hides, so
    // zero can only come from a reset.
    EXPECT_FLOAT_EQ(holder.rotation(), 0) << "back at angle zero";

    // A level-up choice keeps the angle and the phase, and shows the new number of bullets.
    steps(10);
    const float angle = holder.rotation();
    grant(atk(4, 1, {5, 2, 0, 0}));
    AppGame::base_atk_speed = 2;
    EXPECT_FLOAT_EQ(holder.rotation(), angle);
    EXPECT_EQ(shown_orbit(*hero), 5);
    // Ten steps of the 50-step phase were used before the upgrade, which leaves about 40. A phase
    // restarted by the grant would last about 50 and fail the upper bound.
    const int off2 = steps_until([&] { return !holder.active_self(); }, 80);
    EXPECT_GE(off2, 39) << "the on phase went on from where it was";
    EXPECT_LE(off2, 41);
}

TEST_F(SkillBattleTest, OrbitWithoutPhaseLengthNeverPauses) {
    grant(atk(4, 4, {6, 0, 0, 0}));
    engine::Node& holder = *hero->atk4_layer;
    // Checked after each step because a phase length of zero taken literally would flip the holder
    // at once and back again; a look at the end alone could miss that.
    for (int i = 1; i <= 200; ++i) {
        steps(1);
        ASSERT_TRUE(holder.active_self()) << "step " << i;
    }
    EXPECT_EQ(shown_orbit(*hero), 6);
}

TEST_F(SkillBattleTest, FlamesPointWhereTheHeroFacesOrSpinWithoutFacing) {
    // The values are the number of flames, their size in percent and a spin flag. With the flag at
    // 0 the holder is mirrored to the hero's side and keeps its angle.
    grant(atk(3, 2, {2, 150, 0, 0}));
    engine::Node& holder = *hero->fire_layer;
    ASSERT_TRUE(holder.active_self());
    for (engine::Node* f : hero->sp_fire) {
        EXPECT_TRUE(f->active_self());
        EXPECT_FLOAT_EQ(f->local_scale().x, 1.5f);
    }
    hero->turnLeft(true);
    steps(1);
    EXPECT_FLOAT_EQ(holder.local_scale().x, -1);
    hero->turnLeft(false);
    steps(1);
    EXPECT_FLOAT_EQ(holder.local_scale().x, 1);
    EXPECT_FLOAT_EQ(holder.local_rotation(), 0) << "facing flames do not turn";

    grant(atk(3, 4, {2, 180, 1, 0}));
    hero->turnLeft(true);
    // The hero faces left here, so an unmirrored holder shows that the spin flag switches the
    // facing off. Five steps of 2 degrees give the -10 below.
    steps(5);
    EXPECT_FLOAT_EQ(holder.local_scale().x, 1) << "spinning flames ignore the facing";
    EXPECT_FLOAT_EQ(holder.local_rotation(), -10) << "2 degrees a step, clockwise";
}

TEST_F(SkillBattleTest, OneFlameBurnsOnlyWhatIsAheadOfTheHero) {
    EnemyGame& ahead = spawn(0, {2, 0, 0});
    EnemyGame& behind = spawn(0, {-2, 0, 0});
    grant(atk(3, 0, {1, 100, 0, 0}));
    EXPECT_TRUE(hero->sp_fire[0]->active_self());
    EXPECT_FALSE(hero->sp_fire[1]->active_self());
    steps(3);
    EXPECT_LT(ahead.enemy_hp, 100000);
    EXPECT_EQ(behind.enemy_hp, 100000);
    const int ahead_hp = ahead.enemy_hp;
    hero->turnLeft(true);
    steps(3);
    // This enemy was untouched until the turn, so its loss can only come from the flame on the new
    // side. The check on the other enemy merely rules out a gain in health.
    EXPECT_LT(behind.enemy_hp, 100000) << "turned round, the flame burns the other side";
    EXPECT_LE(ahead.enemy_hp, ahead_hp);
}

// ---- Shield ------------------------------------------------------------------------------------------

TEST_F(SkillBattleTest, TheShieldBurstsIntoEightBulletsOnlyWithValueOne) {
    // The value 2 is there to show that the burst needs exactly 1 and not just something other
    // than zero.
    for (float burst : {1.0f, 0.0f, 2.0f}) {
        grant(atk(8, 4, {0.5f, 0.2f, burst, 0}));
        ASSERT_GT(steps_until([&] { return hero->shield_up(); }, 20), 0);
        const int before = AppGame::game_del_hp;
        // game_del_hp counts the health lost so far, so an unchanged total means the hit of 1000
        // was absorbed.
        hero->beAttack(1000, 0);
        EXPECT_EQ(AppGame::game_del_hp, before) << "the shield takes the hit";
        ASSERT_GT(steps_until([&] { return !hero->shield_up(); }, 40), 0);
        // The burst comes when the shield runs out, not when it is hit, so the bullets are looked
        // for only after it is down. They start evenly spread, from 0 to 315 degrees, and carry
        // the hero's attack of 10.
        auto bullets = made_from(game->bullet_layer, "sp_bullet_atk8");
        if (burst == 1) {
            ASSERT_EQ(bullets.size(), 8u);
            for (std::size_t i = 0; i < 8; ++i) {
                EXPECT_FLOAT_EQ(bullets[i]->local_rotation(), 45.0f * static_cast<float>(i));
                EXPECT_EQ(bullets[i]->get_component<BulletGame>()->bullet_atk, 10);
            }
        } else {
            EXPECT_TRUE(bullets.empty()) << "burst value " << burst;
        }
        for (engine::Node* b : bullets) b->destroy();
        steps(1);
    }
}

// ---- Bonuses -----------------------------------------------------------------------------------------

TEST_F(SkillBattleTest, BonusesAreRebuiltFromTheDefaultsOnEveryChange) {
    // A fresh install: stored attack, health and defence are 0, so the defaults are 1 and 0.
    struct Bonus {
        int skill;
        std::function<float()> read;
        bool percent;  // 1 + v / 100, else stored stat + whole v
    };
    const Bonus bonuses[] = {
        {100, [] { return AppGame::base_atk_speed; }, true},
        {101, [] { return AppGame::base_money_add; }, true},
        {102, [] { return static_cast<float>(AppGame::base_atk_add); }, false},
        {103, [] { return AppGame::base_move_add; }, true},
        {104, [] { return AppGame::base_exp_add; }, true},
        {105, [] { return AppGame::base_wide_add; }, true},
        {106, [] { return AppGame::base_drop_add; }, true},
        {107, [] { return static_cast<float>(AppGame::base_hp_add); }, false},
        {108, [] { return static_cast<float>(AppGame::base_def_add); }, false},
    };
    // Fills the stats with values no bonus should produce. If initGameSkill() added to what it
    // finds, or skipped a stat, a 9 or a 999 would show through.
    auto stale = [] {
        AppGame::base_atk_speed = AppGame::base_money_add = AppGame::base_move_add = 9;
        AppGame::base_exp_add = AppGame::base_wide_add = AppGame::base_drop_add = 9;
        AppGame::base_atk_add = AppGame::base_hp_add = AppGame::base_def_add = 999;
    };
    stale();
    hero->initGameSkill();
    for (const Bonus& b : bonuses) EXPECT_FLOAT_EQ(b.read(), b.percent ? 1.0f : 0.0f) << "default of " << b.skill;

    for (int level = 0; level <= 3; ++level) {
        // Uses the manager directly and not grant(), which would overwrite the attack and health
        // this test reads. Each round raises the same nine skills by one level, so a lower level
        // still being added in would make the sum too high.
        for (const Bonus& b : bonuses) skills->addGameSkillList(skills->getSkillBaseData(b.skill, level));
        stale();
        hero->initGameSkill();
        for (const Bonus& b : bonuses) {
            const float v = skills->getSkillBaseData(b.skill, level).skill_value[0];
            ASSERT_GT(v, 0);
            // Percentage bonuses become factors: a value of 20 would give 1.2. Attack, health and
            // defence are whole numbers, so a fraction in the table is cut off, not rounded.
            EXPECT_FLOAT_EQ(b.read(), b.percent ? 1 + v / 100 : std::trunc(v))
                << "skill " << b.skill << " at level " << level;
        }
    }
    EXPECT_EQ(game->txt_role_hp->text, std::to_string(AppGame::base_hp_add - AppGame::game_del_hp))
        << "the raised maximum shows at once";
}

}  // namespace
}  // namespace battle_test

// ---- Sounds ------------------------------------------------------------------------------------------

namespace {

// Uses the plain battle fixture, so the skill manager and the attack sounds that the other tests
// do without are put into the scene by the test itself.
class SkillSoundTest : public BattleTest {};

TEST_F(SkillSoundTest, AttackSoundsPlayOnlyWhileTheSoundIsOn) {
    open(0);
    sturdy_hero();
    auto& skills = scene().root().add_child("skills").add_component<SkillManager>();
    for (int i = 0; i < 4; ++i) {
        auto& s = scene().root().add_child("atk" + std::to_string(i)).add_component<engine::SoundSource>();
        s.clip = "atk" + std::to_string(i);
        // The position in as_atk decides which attack plays a clip: 0 darts, 1 laser, 2 shells, 3
        // flames. The sources have to be added in that order.
        app->as_atk.push_back(&s);
    }
    scene().flush_awakes();
    auto record = [&](int index, std::array<float, 4> v) {
        SkillAll r = skills.getSkillAtkData(index, 0);
        r.skill_value = v;
        return r;
    };
    // Sound on comes first, so the silent round runs with the same sources already proven to play.
    // Clearing the record in each round keeps the first round's plays out of the second.
    for (int on : {1, 0}) {
        AppGame::is_sound = on;
        audio_.clear();
        SkillAll darts = record(0, {1, 0, 0.02f, 0});
        SkillAll laser = record(1, {1, 1, 0.02f, 0});
        SkillAll shells = record(2, {1, 100, 0.02f, 0});
        SkillAll strikes = record(5, {1, 0.02f, 0, 0});
        game->addBullet_skill_atk0(darts, {0, 0, 0}, 1, false);
        game->addBullet_skill_atk1(laser, {0, 0, 0}, 1, false);
        game->addBullet_skill_atk2(shells, {0, 0, 0}, 1);
        game->addBullet_skill_atk5(strikes);
        skills.addGameSkillList(record(3, {1, 100, 0, 0}));
        role->initGameSkill();  // the flames' sound comes from the hero taking the skill
        const std::size_t n = on == 1 ? 1 : 0;
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(audio_.play_count("atk" + std::to_string(i)), n) << "atk" << i << " with the sound " << on;
        // The total also covers clips not named in the loop: four plays with the sound on leave no
        // room for one from the strikes, and with it off the list must be empty.
        EXPECT_EQ(audio_.played().size(), n * 4) << "strikes make no sound";
    }
}

}  // namespace

