// Projectiles in a real battle: each hero-side kind's rule against two enemies entered in the same
// step (the used-up flag, pierce), boundaries, the spinning kinds, the aimed shot against the
// hero, poison puddles that strike once per poisoning and their lifetimes, and Boss2's armed
// spikes.
#include "BattleActorsFixture.h"
#include "engine/Physics.h"

namespace battle_test {
namespace {

using BulletTest = BattleActorsTest;

// One row of expected results for a shot of 30 against two enemies of 100 life each, standing
// close enough together for one shot to touch both.
struct PierceCase {
    int kind;
    int can_through;
    int enemies_hit;  // of two entered in the same step
    bool used_up;
    const char* number;  // template of the numbers shown
};

class PierceTest : public BattleActorsTest, public ::testing::WithParamInterface<PierceCase> {};

// A used-up shot must stop after its first hit even when both contacts begin in the same step, so
// the test counts hits instead of naming the enemy that takes one.
TEST_P(PierceTest, TwoEnemiesEnteredInOneStep) {
    const PierceCase c = GetParam();
    row(0, 100, 5, 0.0f);
    EnemyGame& a = spawn(0, {8, 8, 0});
    EnemyGame& b = spawn(0, {8.2f, 8, 0});
    // The enemies get a step of their own first, so both contacts with the shot begin in the
    // single step after it is fired.
    steps(1);
    BulletGame& shot = shoot(c.kind, {8.1f, 8, 0}, 30, c.can_through);
    // Taken before the step because a used-up shot is destroyed in it; from then on only this
    // reference may be asked about the shot.
    engine::NodeRef node = &shot.node();
    steps(1);
    const int hits = (a.enemy_hp < 100) + (b.enemy_hp < 100);
    EXPECT_EQ(hits, c.enemies_hit) << "kind " << c.kind;
    // The sum catches a double hit that the count would miss: one hit leaves 170 and two leave
    // 140, so one enemy struck twice would fail a row that expects one hit.
    EXPECT_EQ(a.enemy_hp + b.enemy_hp, 200 - 30 * c.enemies_hit);
    EXPECT_EQ(alive(node), !c.used_up);
    if (c.enemies_hit > 0) {
        EXPECT_EQ(made_from(game->num_layer, c.number).size(), static_cast<std::size_t>(c.enemies_hit));
    }
    // Staying inside hits no more: a hit needs a contact that begins.
    steps(5);
    EXPECT_EQ(a.enemy_hp + b.enemy_hp, 200 - 30 * c.enemies_hit);
}

// Kind 10 appears twice to show pierce at work: with 0 it is gone after one enemy, with 1 it hits
// both and lives on. Kinds 2 and 7 touch both enemies and hurt neither.
INSTANTIATE_TEST_SUITE_P(Kinds, PierceTest,
                         ::testing::Values(PierceCase{0, 0, 2, false, "sp_game_num"},
                                           PierceCase{1, 0, 2, false, "sp_game_num"},
                                           PierceCase{3, 0, 2, false, "sp_game_num"},
                                           PierceCase{4, 0, 2, false, "sp_game_num"},
                                           PierceCase{5, 0, 1, true, "sp_game_big_num"},
                                           PierceCase{10, 0, 1, true, "sp_game_num"},
                                           PierceCase{10, 1, 2, false, "sp_game_num"},
                                           PierceCase{11, 0, 2, false, "sp_game_num"},
                                           PierceCase{12, 0, 1, true, "sp_game_big_num"},
                                           PierceCase{13, 0, 2, false, "sp_game_num"},
                                           PierceCase{2, 0, 0, false, ""},
                                           PierceCase{7, 0, 0, false, ""}));

struct BoundaryCase {
    int kind;
    bool removed;
};

class BoundaryTest : public BattleActorsTest, public ::testing::WithParamInterface<BoundaryCase> {};

// The shot starts at x 10.25, between the enemy at 10 and the boundary at 10.6, so it meets both
// in one step. Being removed by the boundary must not cost the enemy its hit: 100 - 25 leaves 75.
TEST_P(BoundaryTest, BoundaryRemovesEveryKindButOneAndStillLetsTheEnemyBeHit) {
    const BoundaryCase c = GetParam();
    row(0, 100, 5, 0.0f);
    EnemyGame& e = spawn(0, {10, 10, 0});
    side({10.6f, 10, 0}, {0.6f, 4});
    steps(1);
    BulletGame& shot = shoot(c.kind, {10.25f, 10, 0}, 25);
    engine::NodeRef node = &shot.node();
    steps(1);
    EXPECT_EQ(e.enemy_hp, 75);  // touched in the same step as the boundary
    EXPECT_EQ(alive(node), !c.removed);
}

INSTANTIATE_TEST_SUITE_P(Kinds, BoundaryTest,
                         ::testing::Values(BoundaryCase{0, true}, BoundaryCase{1, false}, BoundaryCase{5, true},
                                           BoundaryCase{10, true}, BoundaryCase{13, true}));

// Five steps of -20 give -100, thirteen more reach -360, which reads as 0, and the next step
// starts again at -20. The angle is compared both as kept by the shot and as shown by its picture.
TEST_F(BulletTest, SpinningKindsTurnTwentyDegreesAStepAndWrapAtAFullTurn) {
    for (int kind : {10, 11}) {
        BulletGame& shot = shoot(kind, {-12, 12, 0}, 1);
        steps(5);
        EXPECT_FLOAT_EQ(shot.spin_angle(), -100);
        EXPECT_NEAR(shot.img_bullet->rotation(), -100, 1e-3f);
        steps(13);  // -360 becomes 0
        EXPECT_FLOAT_EQ(shot.spin_angle(), 0);
        steps(1);
        EXPECT_FLOAT_EQ(shot.spin_angle(), -20);
        shot.node().destroy();
    }
    // A kind that does not spin serves as the control: its angle stays at 0.
    BulletGame& plain = shoot(0, {-12, 12, 0}, 1);
    steps(3);
    EXPECT_FLOAT_EQ(plain.spin_angle(), 0);
}

TEST_F(BulletTest, InitClearsPierceAndTheUsedUpFlag) {
    BulletGame& shot = shoot(10, {-12, -12, 0}, 5, 1);
    // Checked before init so that the 0 afterwards can only come from the reset.
    EXPECT_EQ(shot.can_through, 1);
    shot.init(false);
    EXPECT_EQ(shot.can_through, 0);
    EXPECT_FALSE(shot.bullet_us);
    EXPECT_FALSE(shot.used_up());
}

TEST_F(BulletTest, AimedShotFliesAtTheHeroHitsOnceAndIgnoresEnemies) {
    struct Case {
        Vec3 from;
        Vec2 heading;  // the shot's up axis
    };
    // The shot aims at the hero's position raised by 0.4, from the shooter's raised by 0.3.
    const Case cases[] = {{{0, -4.1f, 0}, {0, 1}}, {{0, 4.1f, 0}, {0, -1}}, {{-3.1f, 0.1f, 0}, {1, 0}}};
    for (const Case& c : cases) {
        // Cleared for each case, because each expects 9 and not a running total.
        AppGame::game_del_hp = 0;
        row(0, 100, 5, 0.0f);
        // Halfway between the shooter and the hero, so the shot has to pass it on its way.
        EnemyGame& bystander = spawn(0, {c.from.x * 0.5f, c.from.y * 0.5f, 0});
        game->addBullet_enemy3(c.from, 9);
        auto shots = made_from(game->bullet_layer, "enemy_bullet3");
        ASSERT_EQ(shots.size(), 1u);
        engine::NodeRef shot = shots[0];
        Vec2 up = engine::rotate({0, 1}, shot->rotation());
        EXPECT_NEAR(up.x, c.heading.x, 1e-4f);
        EXPECT_NEAR(up.y, c.heading.y, 1e-4f);
        seconds(1.5f);
        EXPECT_EQ(damage_taken(), 9);
        EXPECT_FALSE(alive(shot));
        EXPECT_EQ(bystander.enemy_hp, 100);
        // Removed, with a step to let that take effect, so that the next case starts without this
        // enemy.
        bystander.node().destroy();
        steps(1);
    }
}

// Kind 105 is laid by addBullet_enemy5 and kind 112 by addBullet_enemy12; the lifetime is in
// seconds.
struct PuddleCase {
    int kind;
    float lifetime;
};

class PuddleTest : public BattleActorsTest, public ::testing::WithParamInterface<PuddleCase> {};

// The whole run takes about two seconds, less than either lifetime, so the puddle is there for all
// three strikes.
TEST_P(PuddleTest, PoisonsOncePerPoisoningWhileTheHeroStandsInIt) {
    const PuddleCase c = GetParam();
    // Defence comes off every strike: 10 - 2 = 8, hence the totals 8, 16 and 24.
    AppGame::base_def_add = 2;
    if (c.kind == 105)
        game->addBullet_enemy5({0, -0.5f, 0}, 10);
    else
        game->addBullet_enemy12({0, -0.5f, 0}, 10);
    steps(1);
    EXPECT_EQ(damage_taken(), 8);
    EXPECT_TRUE(hero->is_poision);
    // Nothing more while the poison runs; a new poisoning as soon as it ends.
    steps(45);
    EXPECT_EQ(damage_taken(), 8);
    steps(10);
    EXPECT_EQ(damage_taken(), 16);
    seconds(1.0f);
    EXPECT_EQ(damage_taken(), 24);
}

// The puddle lies far from the hero, so no damage is expected. Its end is bracketed by a tenth of
// a second each way: kind 105 is still there at 2.9 s and gone at 3.1 s.
TEST_P(PuddleTest, LastsItsLifetime) {
    const PuddleCase c = GetParam();
    const char* name = c.kind == 105 ? "enemy_bullet5" : "enemy_bullet12";
    if (c.kind == 105)
        game->addBullet_enemy5({-12, 12, 0}, 10);
    else
        game->addBullet_enemy12({-12, 12, 0}, 10);
    auto puddles = made_from(game->bullet_layer, name);
    ASSERT_EQ(puddles.size(), 1u);
    // The puddle is placed 0.3 above the position passed in.
    EXPECT_NEAR(puddles[0]->position().y, 12.3f, 1e-4f);
    EXPECT_EQ(puddles[0]->tag(), "bullet");
    seconds(c.lifetime - 0.1f);
    EXPECT_EQ(made_from(game->bullet_layer, name).size(), 1u);
    seconds(0.2f);
    EXPECT_EQ(made_from(game->bullet_layer, name).size(), 0u);
    EXPECT_EQ(damage_taken(), 0);
}

INSTANTIATE_TEST_SUITE_P(Kinds, PuddleTest, ::testing::Values(PuddleCase{105, 3.0f}, PuddleCase{112, 4.0f}));

TEST_F(BulletTest, PuddleDoesNothingWhileTheHeroIsAlreadyPoisoned) {
    hero->beAttack(1, 1);  // poisoned by something else a moment ago
    // Noted after the first attack, so whatever that one cost is left out of the comparison.
    const int before = damage_taken();
    // The puddle arrives 25 steps into the earlier poison. At 45 steps that poison still holds it
    // off; by 55 it has run out and the puddle strikes for its full 10, as no defence is set here.
    steps(25);
    game->addBullet_enemy5({0, -0.5f, 0}, 10);
    steps(20);
    EXPECT_EQ(damage_taken(), before);
    steps(10);  // that poison has ended: the puddle strikes
    EXPECT_EQ(damage_taken(), before + 10);
}

// The 33 given in the enemy's row must reach each spike under the boss as its damage, with both
// used-up readings still false.
TEST_F(BulletTest, ThirdBossArmsItsSpikesWithItsAttack) {
    row(12, 1000, 33, 0.0f);
    EnemyGame& boss = spawn(12, {10, -10, 0});
    std::vector<BulletGame*> spikes;
    boss.node().get_components_in_children<BulletGame>(spikes, true);
    // Without this check a boss with no spikes would pass, since the loop below would test
    // nothing.
    ASSERT_FALSE(spikes.empty());
    for (BulletGame* s : spikes) {
        EXPECT_FALSE(s->bullet_us);
        EXPECT_EQ(s->bullet_atk, 33);
        EXPECT_FALSE(s->used_up());
    }
}

}  // namespace
}  // namespace battle_test
