// Enemies in a real battle: set-up from the table row and the wave multipliers, chasing and
// facing, the charger's wind-up and immune dash, the shooter's hold, the ambushers' radius, the
// bloater's puddles, the first boss's hands and contact attack, hits (tint, numbers, lockouts),
// the boss berserk at half health and death into the battle's death effect and drops.
#include <cmath>

#include "BattleActorsFixture.h"
#include "Kestrik/battle/Efx.h"
#include "engine/Armature.h"
#include "engine/Sprite.h"
#include "engine/Ui.h"

namespace battle_test {
namespace {

using EnemyTest = BattleActorsTest;

void pin(EnemyGame& e) { e.node().get_component<engine::Body>()->is_static = true; }

engine::SpriteRenderer& art(EnemyGame& e) { return *e.sp_efx->node().get_component<engine::SpriteRenderer>(); }

TEST_F(EnemyTest, InitTakesTheLastMatchingRowAndTruncatesTheScaledValues) {
    row(0, 999, 999, 1.0f);
    row(0, 7, 9, 1.5f, 2.5f);  // the later row of the same kind wins
    game->battleData.hp_bs = 1.25f;  // 8.75 -> 8
    game->battleData.atk_bs = 1.9f;  // 17.1 -> 17
    EnemyGame& e = spawn(0, {8, 8, 0});
    EXPECT_EQ(e.enemy_max_hp, 8);
    EXPECT_EQ(e.enemy_hp, 8);
    EXPECT_EQ(e.get_enemy_atk(), 17);
    EXPECT_GE(e.get_move_speed(), 1.5f);
    EXPECT_LE(e.get_move_speed(), 2.5f);
    EXPECT_EQ(e.get_act_index(), 0);
    EXPECT_EQ(e.sp_efx->current(), "dj");
    EXPECT_EQ(e.bullet_flash_index, -1);
    EXPECT_TRUE(e.can_be_attack);
    EXPECT_TRUE(e.en_canvas->active_self());
    EXPECT_FLOAT_EQ(e.img_hp->fill_amount, 1.0f);
}

TEST_F(EnemyTest, ChasesTheHeroAtItsSpeedAndFacesIt) {
    struct Case {
        Vec3 start;
        bool flipped;  // the flag is set exactly when the hero is on the enemy's right
    };
    const Case cases[] = {{{-8, 0, 0}, true}, {{8, 0, 0}, false}, {{0, 8, 0}, false}};
    row(0, 100, 5, 2.0f);
    for (const Case& c : cases) {
        EnemyGame& e = spawn(0, c.start);
        steps(50);  // one second
        Vec3 p = e.node().position();
        float d = std::sqrt(p.x * p.x + p.y * p.y);
        EXPECT_NEAR(d, 8.0f - 2.0f, 0.02f) << c.start.x << "," << c.start.y;
        EXPECT_EQ(e.sp_efx->flip_x(), c.flipped);
        EXPECT_EQ(e.sp_efx->current(), "xz");
        e.node().destroy();
        steps(1);
    }
}

TEST_F(EnemyTest, ChargerWindsUpBehindTheArrowThenDashesImmune) {
    row(2, 500, 30, 1.0f);
    // At exactly 5 the charger keeps walking.
    EnemyGame& far = spawn(2, {0, 5, 0});
    steps(1);
    EXPECT_EQ(far.get_in_attack(), 0);
    EXPECT_EQ(far.get_chongji_state(), 0);
    far.node().destroy();
    steps(1);

    EnemyGame& e = spawn(2, {4.9f, 0, 0});
    engine::NodeRef arrow = e.get_en_toawrd();
    ASSERT_TRUE(arrow);
    EXPECT_FALSE(arrow->active_self());
    steps(1);
    EXPECT_EQ(e.get_in_attack(), 20);
    EXPECT_EQ(e.get_chongji_state(), 1);
    EXPECT_TRUE(arrow->active_self());
    EXPECT_NEAR(arrow->position().x, 4.9f, 1e-4f);
    EXPECT_NEAR(arrow->rotation(), 90.0f, 1e-3f);  // the hero is to the left: up turned onto -x
    EXPECT_EQ(e.get_chongjiDir(), Vec3(-4.9f, 0, 0));

    // The wind-up stands still for two seconds, and hits count.
    e.addHit(5, 0);
    EXPECT_EQ(e.enemy_hp, 495);
    steps(95);
    EXPECT_EQ(e.get_chongji_state(), 1);
    EXPECT_NEAR(e.node().position().x, 4.9f, 1e-4f);
    steps(10);
    ASSERT_EQ(e.get_chongji_state(), 2);
    EXPECT_FALSE(arrow->active_self());
    EXPECT_FALSE(e.root_collider()->enabled());

    // The dash: immune to hits (no damage, no number, no tint).
    const int numbers = count(game->num_layer, "num");
    art(e).color = engine::Color::white();
    e.addHit(50, 1);
    EXPECT_EQ(e.enemy_hp, 495);
    EXPECT_EQ(count(game->num_layer, "num"), numbers);
    EXPECT_EQ(art(e).color, engine::Color::white());

    // It runs through the hero, hurting it once as its body trigger meets the hero, and stops
    // after one second at 10 units per second.
    steps(60);
    EXPECT_EQ(e.get_chongji_state(), 0);
    EXPECT_EQ(e.get_in_attack() == 20, false);
    EXPECT_TRUE(e.root_collider()->enabled());
    EXPECT_NEAR(e.node().position().x, 4.9f - 10.0f, 0.6f);
    EXPECT_EQ(damage_taken(), 30);
}

TEST_F(EnemyTest, ShooterFiresOneAimedShotAndHoldsTwoSeconds) {
    row(3, 100, 12, 1.0f);
    EnemyGame& far = spawn(3, {-5, 0, 0});
    steps(1);
    EXPECT_EQ(count(game->bullet_layer, "bullet"), 0);
    far.node().destroy();
    steps(1);

    EnemyGame& e = spawn(3, {0, -4.5f, 0});
    steps(1);
    auto shots = made_from(game->bullet_layer, "enemy_bullet3");
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_EQ(shots[0]->get_component<BulletGame>()->bullet_atk, 12);
    EXPECT_EQ(e.get_in_attack(), 2);
    EXPECT_EQ(e.sp_efx->current(), "gj");
    const Vec3 held = e.node().position();

    // Holding: no walking and no second shot for two seconds, then it shoots again.
    steps(95);
    EXPECT_EQ(e.node().position(), held);
    EXPECT_EQ(made_from(game->bullet_layer, "enemy_bullet3").size() +
                  static_cast<std::size_t>(damage_taken() / 12),
              1u);
    steps(10);
    EXPECT_EQ(made_from(game->bullet_layer, "enemy_bullet3").size() +
                  static_cast<std::size_t>(damage_taken() / 12),
              2u);
}

struct AmbushCase {
    int kind;
    float radius;
    bool has_bar;
};

class AmbushTest : public BattleActorsTest, public ::testing::WithParamInterface<AmbushCase> {};

TEST_P(AmbushTest, HiddenUntilTheHeroIsInsideItsRadius) {
    const AmbushCase c = GetParam();
    row(c.kind, 1000, 5, 1.0f);
    EnemyGame& e = spawn(c.kind, {c.radius, 0, 0});
    steps(3);
    // Exactly at the radius: hidden, untouchable, standing.
    EXPECT_FALSE(e.can_be_attack);
    EXPECT_FALSE(e.root_collider()->enabled());
    EXPECT_FALSE(e.body_collider()->enabled());
    EXPECT_EQ(e.node().position(), Vec3(c.radius, 0, 0));
    if (c.has_bar) {
        EXPECT_FALSE(e.en_canvas->active_self());
    }
    // A hero shot over the hidden body does nothing.
    shoot(0, {c.radius, 0, 0}, 40);
    steps(2);
    EXPECT_EQ(e.enemy_hp, 1000);

    // Just inside: revealed, hittable, walking.
    e.node().set_position({c.radius - 0.1f, 0, 0});
    steps(1);
    EXPECT_TRUE(e.can_be_attack);
    EXPECT_TRUE(e.root_collider()->enabled());
    EXPECT_TRUE(e.body_collider()->enabled());
    if (c.has_bar) {
        EXPECT_TRUE(e.en_canvas->active_self());
    }
    EXPECT_LT(e.node().position().x, c.radius - 0.1f);
    steps(1);
    EXPECT_EQ(e.enemy_hp, 960);  // the shot still lying there now hits
}

INSTANTIATE_TEST_SUITE_P(Kinds, AmbushTest,
                         ::testing::Values(AmbushCase{4, 3.0f, true}, AmbushCase{11, 4.0f, false}));

TEST_F(EnemyTest, BloaterDropsAPuddleEveryTwoSecondsAndOneWhereItDies) {
    row(5, 50, 8, 0.0f);
    EnemyGame& e = spawn(5, {8, 8, 0});
    steps(99);
    EXPECT_EQ(made_from(game->bullet_layer, "enemy_bullet5").size(), 0u);
    steps(2);
    auto puddles = made_from(game->bullet_layer, "enemy_bullet5");
    ASSERT_EQ(puddles.size(), 1u);
    EXPECT_EQ(puddles[0]->get_component<BulletGame>()->bullet_atk, 8);
    EXPECT_NEAR(puddles[0]->position().y, 8.3f, 1e-4f);
    steps(97);  // the drop timer is about to fire again
    e.addHit(50, 0);
    EXPECT_EQ(made_from(game->bullet_layer, "enemy_bullet5").size(), 2u);
}

TEST_F(EnemyTest, FirstBossSummonsEightHandMarksEverySixSeconds) {
    row(10, 5000, 9, 0.0f);
    spawn(10, {10, 10, 0});
    steps(299);
    EXPECT_EQ(count(game->hun_layer, "js_hand"), 0);
    steps(2);
    EXPECT_EQ(count(game->hun_layer, "js_hand"), 8);
    // Two seconds later the marks turn into hands on the sprite layer.
    seconds(2.05f);
    EXPECT_EQ(count(game->hun_layer, "js_hand"), 0);
    EXPECT_EQ(count(game->sp_layer, "js_hand"), 8);
}

struct ContactCase {
    int kind;
    bool holds;  // the first boss stands still for a second after each contact attack
};

class ContactTest : public BattleActorsTest, public ::testing::WithParamInterface<ContactCase> {};

TEST_P(ContactTest, HurtsTheHeroOncePerSecondOfContact) {
    const ContactCase c = GetParam();
    row(c.kind, 5000, 7, 0.5f);
    EnemyGame& e = spawn(c.kind, {0.8f, -0.45f, 0});
    pin(e);  // neither side is pushed apart, so the contact lasts
    steps(1);
    EXPECT_EQ(damage_taken(), 7);
    EXPECT_EQ(e.get_in_attack(), c.holds ? 2 : 0);
    steps(48);
    EXPECT_EQ(damage_taken(), 7);
    seconds(2.0f);  // two more cooldowns while touching
    EXPECT_EQ(damage_taken(), 21);
}

INSTANTIATE_TEST_SUITE_P(Kinds, ContactTest, ::testing::Values(ContactCase{0, false}, ContactCase{10, true}));

TEST_F(EnemyTest, AfterTheOutcomeEnemiesIdleButContactStillHurts) {
    row(0, 100, 4, 2.0f);
    EnemyGame& walker = spawn(0, {6, 0, 0});
    EnemyGame& toucher = spawn(0, {0.8f, -0.45f, 0});
    pin(toucher);
    steps(5);
    game->game_is_win = UI_Game::Count;
    const Vec3 at = walker.node().position();
    const int before = damage_taken();
    seconds(2.0f);
    EXPECT_EQ(walker.node().position(), at);
    EXPECT_EQ(walker.sp_efx->current(), "dj");
    EXPECT_EQ(toucher.get_act_index(), 0);
    EXPECT_EQ(damage_taken() - before, 8);  // two more contact hits of 4
}

TEST_F(EnemyTest, HitTintsRedForAFifthOfASecondAndShowsItsNumber) {
    row(0, 100, 5, 0.0f);
    EnemyGame& e = spawn(0, {6, 6, 0});
    e.addHit(30, 0);
    EXPECT_EQ(e.enemy_hp, 70);
    EXPECT_FLOAT_EQ(e.img_hp->fill_amount, 0.7f);
    EXPECT_EQ(art(e).color, engine::Color::red());
    auto plain = made_from(game->num_layer, "sp_game_num");
    ASSERT_EQ(plain.size(), 1u);
    auto* text = plain[0]->find("txt_num")->get_component<engine::Text>();
    EXPECT_EQ(text->text, "30");
    EXPECT_EQ(text->color, engine::Color::white());
    EXPECT_NEAR(plain[0]->position().y, 6.5f, 1e-4f);

    e.addHit(12, 1);
    auto big = made_from(game->num_layer, "sp_game_big_num");
    ASSERT_EQ(big.size(), 1u);
    auto* big_text = big[0]->find("txt_num")->get_component<engine::Text>();
    EXPECT_EQ(big_text->text, "12");
    EXPECT_NE(big_text->color, engine::Color::white());  // the big style keeps the template's colour

    steps(9);
    EXPECT_EQ(art(e).color, engine::Color::red());
    steps(2);
    EXPECT_EQ(art(e).color, engine::Color::white());
    // Numbers rise and go after half a second.
    EXPECT_GT(plain[0]->position().y, 6.6f);
    steps(20);
    EXPECT_EQ(count(game->num_layer, "num"), 0);
}

// The tint is the body's: the shadow under an enemy keeps its own see-through colour at birth,
// through a hit and after the tint ends.
TEST_F(EnemyTest, HitTintLeavesTheShadowAlone) {
    for (int kind : {0, 2, 4, 10, 12}) {
        SCOPED_TRACE(kind);
        row(kind, 1000, 5, 0.0f);
        EnemyGame& e = spawn(kind, {6, 6, 0});
        engine::Node* shadow_node = e.node().find("shadow");
        ASSERT_NE(shadow_node, nullptr);
        const auto& shadow = *shadow_node->get_component<engine::SpriteRenderer>();
        const engine::Color born = shadow.color;
        EXPECT_LT(born.a, 1.0f) << "the shadow is drawn see-through";
        e.addHit(1, 0);
        EXPECT_EQ(art(e).color, engine::Color::red());
        EXPECT_EQ(shadow.color, born);
        steps(11);
        EXPECT_EQ(art(e).color, engine::Color::white());
        EXPECT_EQ(shadow.color, born);
        e.node().destroy();
        steps(1);
    }
}

TEST_F(EnemyTest, FireAndAreaHitsHaveAHalfSecondLockout) {
    row(0, 1000, 5, 2.0f);
    EnemyGame& fire = spawn(0, {9, 9, 0});
    fire.addHit_fire(10);
    fire.addHit_fire(10);
    EXPECT_EQ(fire.enemy_hp, 990);
    steps(24);
    fire.addHit_fire(10);
    EXPECT_EQ(fire.enemy_hp, 990);
    steps(2);
    fire.addHit_fire(10);
    EXPECT_EQ(fire.enemy_hp, 980);

    // The area lockout also halves the chase speed while it lasts.
    EnemyGame& area = spawn(0, {-9, -9, 0});
    steps(1);
    Vec3 a0 = area.node().position();
    area.addHit_area(10);
    area.addHit_area(10);
    EXPECT_EQ(area.enemy_hp, 990);
    steps(10);
    Vec3 a1 = area.node().position();
    EXPECT_NEAR(std::hypot(a1.x - a0.x, a1.y - a0.y), area.get_move_speed() * 0.5f * 10 * dt, 1e-3f);

    fire.addHit_flash(3, 17);
    EXPECT_EQ(fire.bullet_flash_index, 17);
    EXPECT_EQ(fire.enemy_hp, 977);
}

struct BerserkCase {
    int max_hp;
    int first_hit;   // leaves the boss above half
    int second_hit;  // brings it to half (integer division) or below
};

class BerserkTest : public BattleActorsTest, public ::testing::WithParamInterface<BerserkCase> {};

TEST_P(BerserkTest, BossDoublesAttackAndSpeedOnceAtHalfHealth) {
    const BerserkCase c = GetParam();
    row(12, c.max_hp, 20, 1.0f);
    EnemyGame& boss = spawn(12, {10, 10, 0});
    const float speed = boss.get_move_speed();
    boss.addHit(c.first_hit, 0);
    EXPECT_EQ(boss.get_baozou_state(), 0);
    EXPECT_EQ(boss.get_enemy_atk(), 20);
    boss.addHit(c.second_hit, 0);
    EXPECT_EQ(boss.get_baozou_state(), 1);
    EXPECT_EQ(boss.get_enemy_atk(), 40);
    EXPECT_FLOAT_EQ(boss.get_move_speed(), speed * 2);
    boss.addHit(1, 0);
    EXPECT_EQ(boss.get_enemy_atk(), 40);  // once per boss
    // The boss bar follows its health.
    EXPECT_TRUE(game->img_boss_hp->active_self());
    EXPECT_FLOAT_EQ(game->game_boss_hp->fill_amount, float(boss.enemy_hp) / float(c.max_hp));
}

INSTANTIATE_TEST_SUITE_P(Thresholds, BerserkTest,
                         ::testing::Values(BerserkCase{101, 50, 1},    // 51 stays, 50 turns
                                           BerserkCase{100, 49, 1},    // 51 stays, 50 turns
                                           BerserkCase{7, 3, 1}));     // 4 stays, 3 turns

TEST_F(EnemyTest, RegularEnemiesNeverTurnBerserk) {
    row(0, 101, 20, 1.0f);
    EnemyGame& e = spawn(0, {10, 10, 0});
    e.addHit(60, 0);
    EXPECT_EQ(e.get_enemy_atk(), 20);
}

TEST_F(EnemyTest, BossKilledByOneHitTurnsBerserkAndDiesWithTripleDeathEffect) {
    row(12, 101, 20, 0.0f);
    EnemyGame& boss = spawn(12, {10, 10, 0});
    engine::NodeRef node = &boss.node();
    const int kills = game->kill_enemy_num;
    boss.addHit(101, 1);
    EXPECT_EQ(boss.get_baozou_state(), 1);
    EXPECT_EQ(game->boss_is_dead, 1);
    EXPECT_FALSE(game->img_boss_hp->active_self());
    EXPECT_FALSE(alive(node));
    EXPECT_EQ(made_from(game->num_layer, "sp_game_big_num").size(), 1u);
    EXPECT_EQ(game->kill_enemy_num, kills + 1);
    auto dead = made_from(game->sp_layer, "efx_dead");
    ASSERT_EQ(dead.size(), 1u);
    EXPECT_EQ(dead[0]->local_scale(), Vec2(3, 3));
    EXPECT_EQ(count(game->hun_layer, "item"), 0);  // bosses drop nothing
}

TEST_F(EnemyTest, DeathGoesThroughTheDeathEffectAndLeavesDrops) {
    row(0, 10, 5, 0.0f);
    EnemyGame& e = spawn(0, {5, 5, 0});
    engine::NodeRef node = &e.node();
    e.addHit(25, 0);
    EXPECT_FALSE(alive(node));
    EXPECT_EQ(made_from(game->num_layer, "sp_game_num").size(), 1u);  // the killing hit shows too
    auto dead = made_from(game->sp_layer, "efx_dead");
    ASSERT_EQ(dead.size(), 1u);
    EXPECT_NEAR(dead[0]->position().y, 5.4f, 1e-4f);
    EXPECT_EQ(dead[0]->local_scale(), Vec2(1, 1));
    EXPECT_GE(count(game->hun_layer, "item"), 1);
    steps(1);
    EXPECT_EQ(count(game->sp_layer, "game_enemy"), 0);
    seconds(1.0f);
    EXPECT_EQ(count(game->sp_layer, "efx"), 0);  // the effect removed itself when it ended
}

TEST_F(EnemyTest, ChargerArrowGoesWithItsEnemy) {
    row(2, 10, 5, 0.0f);
    EnemyGame& e = spawn(2, {9, 9, 0});
    engine::NodeRef arrow = e.get_en_toawrd();
    ASSERT_TRUE(arrow);
    EXPECT_EQ(arrow->parent(), game->hun_layer);
    EXPECT_EQ(arrow->tag(), "toward");
    e.addHit(10, 0);
    EXPECT_FALSE(alive(arrow));
}

TEST_F(EnemyTest, BirthEffectMakesItsEnemyUnlessTheBattleWasCleanedFirst) {
    row(1, 10, 5, 0.0f);
    game->addEnemyBorn(1, {3, 7, 0});
    seconds(1.0f);
    ASSERT_EQ(count(game->sp_layer, "game_enemy"), 1);
    EnemyGame* e = nullptr;
    for (auto& ch : game->sp_layer->children())
        if (ch->compare_tag("game_enemy")) e = ch->get_component<EnemyGame>();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->enemy_index, 1);
    EXPECT_EQ(e->node().position(), Vec3(3, 7, 0));

    e->node().destroy();
    row(11, 10, 5, 0.0f);
    game->addEnemyBorn(11, {3, 7, 0});
    steps(5);
    game->cleanGame();
    seconds(1.0f);
    EXPECT_EQ(count(game->sp_layer, "game_enemy"), 0);
}

}  // namespace
}  // namespace battle_test
