// The hero: movement and facing by the stick, defence, the loss signal, poison, the revive
// immunity, the shield, the heal and the reset at battle start. The hero is the real template
// under a battle controller whose loop is switched off, so each test drives exactly the steps it
// reads.
#include <gtest/gtest.h>

#include "TempData.h"
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <memory>
#include <string>

#include "Common/Prefs.h"
#include "Kestrik/core/AppGame.h"
#include "Kestrik/battle/UI_Game.h"
#include "Kestrik/hero/SpRole.h"
#include "engine/Armature.h"
#include "engine/Physics.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/Settings.h"
#include "engine/Ui.h"
#include "scene/HeroTemplate.h"
#include "BattleFixture.h"
#include "engine/Camera.h"

namespace fs = std::filesystem;
using engine::Vec2;
using engine::Vec3;

namespace {

// The battle loop is off, so the outcome and counter_win keep whatever a hit or a test last wrote;
// no clock moves them on between steps. The combat stats are static members of AppGame, shared by
// all tests, so each test sets the ones it relies on.
class HeroTest : public KestrikTest {
protected:
    static constexpr float dt = 0.02f;  // one fixed step per frame

    void SetUp() override {
        KestrikTest::SetUp();
        data_.emplace("hero");
        // A fixed seed makes draws from the shared generator repeat from run to run.
        engine::shared_random().seed(777);

        scene_ = std::make_unique<engine::Scene>();
        engine::Node& battle = scene_->root().add_child("battle");
        game = &battle.add_component<UI_Game>();
        engine::Node& sp_layer = battle.add_child("sp_layer");
        game->sp_layer = &sp_layer;
        content::register_hero_template(*scene_);
        game->role_hit = scene_->get_template("role_hit");
        hp_text = &battle.add_child("txt_role_hp").add_component<engine::Text>();
        game->txt_role_hp = hp_text;

        role = &content::build_hero(*scene_, sp_layer);
        // Hero and controller point at each other: hits write the outcome through role->battle,
        // and the controller reaches the hero through sp_role. Both links must be in place before
        // a test calls beAttack or addJiaxueNum.
        game->sp_role = role;
        role->battle = game;
        stick = &scene_->root().add_child("stick").add_component<engine::Joystick>();
        role->joysk = stick;
        scene_->flush_awakes();
        // The battle loop (clock, waves, outcome delays) is not what these tests look at.
        game->set_enabled(false);
        game->game_is_win = UI_Game::None;

        // init() overwrites the AppGame stats with the stored values and sets the multipliers to
        // 1. A test that needs its own numbers must therefore set them after SetUp, not before.
        role->init();
    }

    // The scene goes first, so its nodes and components are destroyed while the temporary data
    // still exists. The raw pointers game, role, stick and hp_text dangle from here on.
    void TearDown() override {
        scene_.reset();
        data_.reset();
    }

    /// Gives the hero a health pool and a defence, as the stored stats and skills would.
    void set_stats(int hp, int def) {
        // Health is not stored as such but derived from the pool and the loss, so clearing the
        // loss is what makes the hero full.
        AppGame::base_hp_add = hp;
        AppGame::base_def_add = def;
        AppGame::game_del_hp = 0;
    }
    // Pool less loss: with a pool of 50 and a loss of 16 the hero has 34 left. A negative loss
    // would read as more than the maximum.
    static int health() { return AppGame::base_hp_add - AppGame::game_del_hp; }

    /// Runs `n` fixed steps; returns how many the clock really ran.
    std::uint64_t steps(int n) {
        // Frames and fixed steps are counted apart: run_frames is asked for n frames, and the
        // difference of the counter tells how many fixed steps fell within them. Distance checks
        // need the second number.
        std::uint64_t before = scene_->time().fixed_step_count;
        scene_->run_frames(n, dt);
        return scene_->time().fixed_step_count - before;
    }

    // Looks at direct children only. The destroyed() test leaves out an effect that is already
    // marked for removal but still listed under the hero.
    int hit_effects() const {
        int n = 0;
        for (auto& ch : role->node().children())
            if (ch->compare_tag("efx") && !ch->destroyed()) ++n;
        return n;
    }

    std::optional<TempData> data_;
    // Owns every node and component that the raw pointers below refer to.
    std::unique_ptr<engine::Scene> scene_;
    UI_Game* game = nullptr;
    SpRole* role = nullptr;
    engine::Joystick* stick = nullptr;
    engine::Text* hp_text = nullptr;
};

// ---- Movement and facing --------------------------------------------------------------------------

struct MoveCase {
    const char* name;
    // Selects which of the next two fields is read: drag for Drag, key for Key, neither for None.
    // The unused one is left empty in the table.
    enum Input { None, Drag, Key } input;
    Vec2 drag;              // finger offset from where it landed, canvas pixels (stick radius 150)
    engine::Key key;
    float move_add;         // AppGame::base_move_add
    bool start_left;        // facing before the steps
    // The speed is 3.5 times move_add along the direction of the input, so a bonus of 2 gives 7.
    Vec2 expect_velocity;   // world units per second
    bool expect_left;
    int expect_act;
};

class HeroMoveTest : public HeroTest, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(HeroMoveTest, MovesAtFixedSpeedAndFacesByTheStick) {
    const MoveCase& c = GetParam();
    // Set here because init() in SetUp has just put the bonus back to 1.
    AppGame::base_move_add = c.move_add;
    // A start away from the origin shows that movement adds to the position: 50 steps to the right
    // at 3.5 lead from x = 2 to x = 5.5, with y still -1.
    role->node().set_position({2, -1, 0});
    // In the rows that expect a turn this is the opposite side, so a hero that failed to turn
    // would be caught.
    role->turnLeft(c.start_left);
    if (c.input == MoveCase::Drag) {
        // The finger lands at the origin, which makes the point passed to drag_to equal to the
        // offset in the table.
        stick->begin_drag({0, 0});
        stick->drag_to(c.drag);
    } else if (c.input == MoveCase::Key) {
        scene_->input().set_key(c.key, true);
    }

    const std::uint64_t n = steps(50);
    // With no steps run, the expected position would equal the start and the distance checks would
    // prove nothing.
    ASSERT_GT(n, 0u);
    const float seconds = static_cast<float>(n) * dt;
    const Vec3 p = role->node().position();
    EXPECT_NEAR(p.x, 2 + c.expect_velocity.x * seconds, 1e-3f) << c.name;
    EXPECT_NEAR(p.y, -1 + c.expect_velocity.y * seconds, 1e-3f) << c.name;
    EXPECT_EQ(role->facing_left(), c.expect_left) << c.name;
    EXPECT_EQ(role->act(), c.expect_act) << c.name;
    const char* anim = c.expect_act == SpRole::ACT_MOVE ? "game_xz" : "game_dj";
    EXPECT_EQ(role->sp_efx->current(), anim) << c.name;
}

// One component of a 45 degree direction at full speed: 3.5 / √2 is about 2.475, and two such
// components combine to a length of 3.5 again.
constexpr float kDiag = 3.5f * 0.70710678f;
// Only the direction of a drag counts: 12 pixels of the 150 pixel radius already give full speed.
// Facing is left only for a negative x, so straight up, straight down and a finger that has not
// moved all face right. That unmoved finger still counts as moving, with zero velocity, whereas no
// input at all idles and keeps the old facing.
const MoveCase kMoveCases[] = {
    {"full right", MoveCase::Drag, {150, 0}, {}, 1, true, {3.5f, 0}, false, SpRole::ACT_MOVE},
    {"slight left is full speed", MoveCase::Drag, {-12, 0}, {}, 1, false, {-3.5f, 0}, true, SpRole::ACT_MOVE},
    {"straight up faces right", MoveCase::Drag, {0, 150}, {}, 1, true, {0, 3.5f}, false, SpRole::ACT_MOVE},
    {"diagonal keeps speed", MoveCase::Drag, {60, -60}, {}, 1, true, {kDiag, -kDiag}, false, SpRole::ACT_MOVE},
    {"move bonus scales speed", MoveCase::Drag, {0, -150}, {}, 2, false, {0, -7}, false, SpRole::ACT_MOVE},
    {"finger down, not moved", MoveCase::Drag, {0, 0}, {}, 1, true, {0, 0}, false, SpRole::ACT_MOVE},
    {"key A walks left", MoveCase::Key, {}, engine::Key::A, 1, false, {-3.5f, 0}, true, SpRole::ACT_MOVE},
    {"arrow up walks up", MoveCase::Key, {}, engine::Key::Up, 1, true, {0, 3.5f}, false, SpRole::ACT_MOVE},
    {"no input idles, facing stays", MoveCase::None, {}, {}, 1, true, {0, 0}, true, SpRole::ACT_IDLE},
};

// Test names may hold only letters, digits and underscores, so "full right" becomes "full_right".
// Two rows whose names differ only in punctuation would collide, and duplicate names are rejected.
std::string move_case_name(const ::testing::TestParamInfo<MoveCase>& param) {
    std::string s = param.param.name;
    // The cast in the loop matters because isalnum is undefined for negative char values.
    for (char& ch : s)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return s;
}

INSTANTIATE_TEST_SUITE_P(Cases, HeroMoveTest, ::testing::ValuesIn(kMoveCases), move_case_name);

TEST_F(HeroTest, ReleasingTheStickStopsAndIdlesWithTheLastFacing) {
    AppGame::base_move_add = 1;
    stick->begin_drag({0, 0});
    stick->drag_to({-150, 0});
    steps(10);
    ASSERT_EQ(role->act(), SpRole::ACT_MOVE);
    stick->end_drag();
    // Read after the release but before the next step, so the exact comparison below rules out any
    // coasting.
    const Vec3 before = role->node().position();
    steps(10);
    EXPECT_EQ(role->node().position(), before);
    EXPECT_EQ(role->act(), SpRole::ACT_IDLE);
    EXPECT_EQ(role->sp_efx->current(), "game_dj");
    EXPECT_TRUE(role->facing_left());
}

TEST_F(HeroTest, DecidedBattleFreezesTheHeroInIdle) {
    AppGame::base_move_add = 1;
    stick->begin_drag({0, 0});
    stick->drag_to({150, 0});
    steps(5);
    ASSERT_EQ(role->act(), SpRole::ACT_MOVE);
    // The stick stays held to the right, so it is the outcome alone that stops the hero.
    game->game_is_win = UI_Game::Lose;
    const Vec3 before = role->node().position();
    steps(20);
    EXPECT_EQ(role->node().position(), before);
    EXPECT_EQ(role->act(), SpRole::ACT_IDLE);
    EXPECT_EQ(role->sp_efx->current(), "game_dj");
}

TEST_F(HeroTest, ActRestartsTheAnimationOnlyWhenItChanges) {
    AppGame::base_move_add = 1;
    stick->begin_drag({0, 0});
    stick->drag_to({150, 0});
    // This step switches from idle to walk and leaves the animation 0.02 s in.
    steps(1);
    ASSERT_EQ(role->sp_efx->current(), "game_xz");
    // A quarter into the hop the body is at its highest; a restart would drop it to the ground.
    role->sp_efx->advance(0.07f);  // 0.09 s into the hop, 0.11 s after the next frame
    // The same act is requested again here. If that restarted the hop, it would stand near its
    // beginning instead of at 0.11 s, and the height check would fail.
    steps(1);
    ASSERT_NE(role->sp_efx->renderer, nullptr);
    EXPECT_GT(role->sp_efx->renderer->pose_offset.y, 0.1f) << "the walk was restarted by a repeated act";
}

// ---- Hits ---------------------------------------------------------------------------------------

struct DefenceCase {
    int def;
    int atk;
    // Attack less defence, raised to 1 when lower: 12 - 10 gives 2, 11 - 10 gives 1, and 5 - 10 or
    // a negative attack also gives 1.
    int expect_loss;
};

class HeroDefenceTest : public HeroTest, public ::testing::WithParamInterface<DefenceCase> {};

TEST_P(HeroDefenceTest, DamageIsAttackLessDefenceButAtLeastOne) {
    const DefenceCase& c = GetParam();
    // The pool of 100 is larger than the biggest loss in the table, 65, so no row ends the battle
    // and the outcome stays None.
    set_stats(100, c.def);
    role->beAttack(c.atk, 0);
    EXPECT_EQ(AppGame::game_del_hp, c.expect_loss) << "def " << c.def << " atk " << c.atk;
    EXPECT_EQ(hp_text->text, std::to_string(100 - c.expect_loss));
    EXPECT_EQ(game->game_is_win, UI_Game::None);
}

INSTANTIATE_TEST_SUITE_P(Cases, HeroDefenceTest,
                         ::testing::Values(DefenceCase{10, 5, 1}, DefenceCase{10, 11, 1}, DefenceCase{10, 12, 2},
                                           DefenceCase{0, 7, 7}, DefenceCase{0, 0, 1}, DefenceCase{3, -4, 1},
                                           DefenceCase{25, 90, 65}));

// Each hit costs 10 - 2 = 8, so two of them leave 50 - 16 = 34. Every hit adds an effect node of
// its own rather than reusing the first.
TEST_F(HeroTest, HitsAddUpAndShowTheHitEffect) {
    set_stats(50, 2);
    role->beAttack(10, 0);
    role->beAttack(10, 0);
    EXPECT_EQ(health(), 34);
    EXPECT_EQ(hp_text->text, "34");
    EXPECT_EQ(hit_effects(), 2);
    // The loop below keeps the last tagged child, which is enough because only its height above
    // the hero is read.
    engine::Node* fx = nullptr;
    for (auto& ch : role->node().children())
        if (ch->compare_tag("efx")) fx = ch.get();
    ASSERT_NE(fx, nullptr);
    EXPECT_FLOAT_EQ(fx->local_position().y, 0.3f);
    // The flash plays once and removes itself.
    steps(60);
    EXPECT_EQ(hit_effects(), 0);
}

TEST_F(HeroTest, LethalHitEmptiesHealthExactlyAndSignalsTheLossOnce) {
    set_stats(30, 0);
    role->beAttack(20, 0);
    EXPECT_EQ(game->game_is_win, UI_Game::None);
    // A value other than 0 makes the reset visible: the hit that brings the loss must set the
    // counter back to 0.
    game->counter_win = 0.4f;
    // Only 10 health is left, so the loss is cut to the pool of 30 instead of growing to 65, and
    // health ends at 0 rather than -35.
    role->beAttack(45, 0);
    EXPECT_EQ(health(), 0);
    EXPECT_EQ(hp_text->text, "0");
    EXPECT_EQ(game->game_is_win, UI_Game::Lose);
    EXPECT_FLOAT_EQ(game->counter_win, 0);

    // The delay is running; further hits (same step or later) keep health at 0 and do not restart it.
    game->counter_win = 0.6f;
    role->beAttack(45, 0);
    role->beAttack(1, 0);
    EXPECT_EQ(health(), 0);
    EXPECT_EQ(game->game_is_win, UI_Game::Lose);
    EXPECT_FLOAT_EQ(game->counter_win, 0.6f);

    // Once handed over, a hit does not bring the loss back either.
    game->game_is_win = UI_Game::Count;
    role->beAttack(45, 0);
    EXPECT_EQ(game->game_is_win, UI_Game::Count);
    EXPECT_FLOAT_EQ(game->counter_win, 0.6f);
}

TEST_F(HeroTest, NoHealthPoolLosesOnTheFirstHit) {
    // A fresh install wears no equipment: the stored hit points are 0.
    set_stats(0, 0);
    role->beAttack(1, 0);
    // The hit would cost 1, but the loss is capped by the empty pool and stays 0. The battle is
    // lost all the same, so the check must depend on the health left and not on a change in the
    // loss.
    EXPECT_EQ(AppGame::game_del_hp, 0);
    EXPECT_EQ(hp_text->text, "0");
    EXPECT_EQ(game->game_is_win, UI_Game::Lose);
}

TEST_F(HeroTest, PoisonFlagLastsOneSecondFromTheLastPoisonHit) {
    set_stats(100, 0);
    role->beAttack(3, 0);
    EXPECT_FALSE(role->is_poision) << "a plain hit does not poison";
    role->beAttack(3, 1);
    EXPECT_TRUE(role->is_poision);
    steps(30);
    EXPECT_TRUE(role->is_poision);
    role->beAttack(3, 1);  // poisoned again: the second counts from here
    // 45 steps after the second hit are 75 steps, 1.5 s, after the first. A flag still set here
    // shows that the second hit restarted the second.
    steps(45);
    EXPECT_TRUE(role->is_poision);
    int more = 0;
    // The bound of 100 keeps a flag that fails to clear from hanging the test.
    while (role->is_poision && more < 100) {
        steps(1);
        ++more;
    }
    // 1 s is 50 steps; the float sum may need one more.
    EXPECT_GE(45 + more, 50);
    EXPECT_LE(45 + more, 51);
    // Three hits of 3 make 9, so the poison itself has taken no health during all these steps.
    EXPECT_EQ(AppGame::game_del_hp, 9);
}

TEST_F(HeroTest, ReviveGivesFullHealthAndTwoSecondsOfImmunity) {
    set_stats(40, 0);
    role->beAttack(100, 0);
    ASSERT_EQ(game->game_is_win, UI_Game::Lose);
    game->game_is_win = UI_Game::Count;  // the revive screen was offered

    // Clears the loss as well as restoring health. Until the outcome is None again the hero stays
    // frozen and the battle counts as decided.
    role->makeRelive();
    EXPECT_EQ(role->can_relive, 1);
    EXPECT_EQ(game->game_is_win, UI_Game::None);
    EXPECT_EQ(health(), 40);
    EXPECT_EQ(hp_text->text, "40");

    steps(95);  // 1.9 s: still immune to every kind of hit
    // Compared with a count taken now rather than with 0, so only an effect added by the two
    // blocked hits would fail the test.
    const int effects = hit_effects();
    role->beAttack(100, 0);
    role->beAttack(100, 1);
    EXPECT_EQ(health(), 40);
    EXPECT_FALSE(role->is_poision);
    EXPECT_EQ(hit_effects(), effects);
    EXPECT_EQ(game->game_is_win, UI_Game::None);

    steps(10);  // 2.1 s: hits land again
    // The timer may run slightly past zero, so it is not compared for equality.
    EXPECT_LE(role->relive_time_left(), 0);
    role->beAttack(15, 1);
    EXPECT_EQ(health(), 25);
    EXPECT_TRUE(role->is_poision);
}

TEST_F(HeroTest, ShieldBlocksEveryHit) {
    set_stats(40, 0);
    ASSERT_FALSE(role->img_wudi->active_self());
    role->makeWuDi(3);
    EXPECT_TRUE(role->shield_up());
    EXPECT_TRUE(role->img_wudi->active_self());
    // A poison hit that would be lethal: the shield has to stop the damage, the poison flag, the
    // effect and the loss together.
    role->beAttack(50, 1);
    EXPECT_EQ(health(), 40);
    EXPECT_FALSE(role->is_poision);
    EXPECT_EQ(hit_effects(), 0);
    EXPECT_EQ(game->game_is_win, UI_Game::None);
}

// ---- Heal ---------------------------------------------------------------------------------------

TEST_F(HeroTest, FullHealRestoresMaximumOnlyAndPlaysItsEffectOnce) {
    set_stats(60, 0);
    role->beAttack(25, 0);
    ASSERT_EQ(health(), 35);
    engine::Node& efx = role->jiaxue_efx->node();
    ASSERT_FALSE(efx.active_self());

    // The heal goes through the controller, which still answers direct calls while its loop is
    // disabled.
    game->addJiaxueNum();
    EXPECT_EQ(health(), 60);
    EXPECT_EQ(hp_text->text, "60");
    EXPECT_TRUE(efx.active_self());
    EXPECT_EQ(role->jiaxue_efx->current(), "jiaxue");

    game->addJiaxueNum();  // healing at full health does not go past the maximum
    // If a second heal drove the loss below 0, health() would read above 60 here.
    EXPECT_EQ(health(), 60);

    steps(60);  // the effect plays once (0.8 s) and hides itself
    EXPECT_FALSE(efx.active_self());
}

// ---- Battle start ---------------------------------------------------------------------------------

TEST_F(HeroTest, InitResetsPositionStatesAndStatsFromStoredValues) {
    // From here to init() each state the hero can carry over is given a value that differs from
    // its start value, so a field that init() skipped would show below.
    set_stats(10, 0);
    role->node().set_position({6, -4, 0});
    role->beAttack(3, 1);
    role->makeRelive();
    role->makeWuDi(9);
    role->makeJiaxue();
    role->turnLeft(true);
    stick->begin_drag({0, 0});
    stick->drag_to({100, 0});
    steps(3);
    // The stick is released before init(), so no input is left that could start the hero moving
    // again.
    stick->end_drag();
    AppGame::base_atk_speed = 3;
    AppGame::base_money_add = 2.5f;
    AppGame::base_move_add = 4;
    AppGame::base_exp_add = 2;
    AppGame::base_wide_add = 7;
    AppGame::base_drop_add = 0.5f;
    AppGame::base_atk_add = 999;
    AppGame::base_hp_add = 999;
    AppGame::base_def_add = 999;
    // Turned left a second time because the drag to the right has just made the hero face right.
    role->turnLeft(true);
    role->atk4_layer->set_active(true);
    role->fire_layer->set_active(true);
    role->fire_layer->set_local_rotation(45);

    role->init();

    EXPECT_EQ(role->node().position(), Vec3(0, 0, 0));
    EXPECT_FALSE(role->is_poision);
    EXPECT_EQ(role->can_relive, 0);
    EXPECT_FLOAT_EQ(role->relive_time_left(), 0);
    EXPECT_FALSE(role->shield_up());
    EXPECT_FALSE(role->img_wudi->active_self());
    EXPECT_FALSE(role->jiaxue_efx->node().active_self());
    EXPECT_FALSE(role->facing_left());
    EXPECT_EQ(role->act(), SpRole::ACT_IDLE);
    EXPECT_EQ(role->sp_efx->current(), "game_dj");
    EXPECT_FALSE(role->fire_layer->active_self());
    EXPECT_FLOAT_EQ(role->fire_layer->local_rotation(), 0);
    EXPECT_FALSE(role->atk4_layer->active_self());
    EXPECT_FALSE(role->atk7_layer->active_self());
    EXPECT_FALSE(role->efx_buff5->node().active_self());

    EXPECT_FLOAT_EQ(AppGame::base_atk_speed, 1);
    EXPECT_FLOAT_EQ(AppGame::base_money_add, 1);
    EXPECT_FLOAT_EQ(AppGame::base_move_add, 1);
    EXPECT_FLOAT_EQ(AppGame::base_exp_add, 1);
    EXPECT_FLOAT_EQ(AppGame::base_wide_add, 1);
    EXPECT_FLOAT_EQ(AppGame::base_drop_add, 1);
    // The stored values are turned into int before comparing, as the base stats are whole numbers.
    EXPECT_EQ(AppGame::base_atk_add, static_cast<int>(AppGame::value_atk));
    EXPECT_EQ(AppGame::base_hp_add, static_cast<int>(AppGame::value_hp));
    EXPECT_EQ(AppGame::base_def_add, static_cast<int>(AppGame::value_def));

    // The reset hero is hittable at once: no immunity or shield left over.
    AppGame::base_hp_add = 20;
    AppGame::game_del_hp = 0;
    role->beAttack(5, 0);
    // The defence now comes from storage, so the expected loss is computed from it: a defence of 0
    // leaves 15, one of 10 still costs the minimum of 1 and leaves 19.
    EXPECT_EQ(health(), 20 - std::max(1, 5 - AppGame::base_def_add));
}

// ---- Template -----------------------------------------------------------------------------------

TEST_F(HeroTest, TemplateCarriesTheTaggedCollidersOnTheirLayers) {
    engine::Node& hero = role->node();
    EXPECT_EQ(hero.tag(), "game_role");
    EXPECT_EQ(hero.parent(), game->sp_layer);
    auto* body = hero.get_component<engine::Body>();
    ASSERT_NE(body, nullptr);
    auto* solid = hero.get_component<engine::Collider>();
    ASSERT_NE(solid, nullptr);
    // The hero has one solid collider of its own for being stopped by walls; the two on its child
    // nodes are triggers, which only report overlaps.
    EXPECT_FALSE(solid->is_trigger);

    engine::Node* role_body = hero.child("role_body");
    ASSERT_NE(role_body, nullptr);
    EXPECT_EQ(role_body->tag(), "role_body");
    auto* hit = role_body->get_component<engine::Collider>();
    ASSERT_NE(hit, nullptr);
    EXPECT_TRUE(hit->is_trigger);
    // A collider on a child node must belong to the hero's body, or it would not move and report
    // contacts as part of the hero.
    EXPECT_EQ(hit->body(), body);

    engine::Node* wide = hero.child("get_wide");
    ASSERT_NE(wide, nullptr);
    auto* pick = wide->get_component<engine::Collider>();
    ASSERT_NE(pick, nullptr);
    EXPECT_TRUE(pick->is_trigger);
    EXPECT_EQ(pick->body(), body);
    // The pickup range needs a layer of its own so that contacts can tell it from the hit area;
    // the solid collider shares the layer of the hit area.
    EXPECT_NE(pick->layer, hit->layer);
    EXPECT_NE(hit->layer, 0);
    EXPECT_EQ(solid->layer, hit->layer);

    // Each act of the body looks different.
    ASSERT_NE(role->sp_efx->animations, nullptr);
    const auto* idle = role->sp_efx->animations->find("game_dj");
    const auto* walk = role->sp_efx->animations->find("game_xz");
    ASSERT_TRUE(idle && walk);
    // With equal poses the animation names would change while the hero looked the same.
    EXPECT_NE(idle->pose, walk->pose);
    ASSERT_NE(role->jiaxue_efx->animations->find("jiaxue"), nullptr);
    // One repeat is what lets the heal effect end and hide itself, as the heal test expects.
    EXPECT_EQ(role->jiaxue_efx->animations->find("jiaxue")->repeat, 1);
    ASSERT_NE(role->efx_buff5->animations->find("dj"), nullptr);
    ASSERT_NE(role->efx_buff5->animations->find("gj"), nullptr);
}

}  // namespace

// ---- In a real battle -------------------------------------------------------------------------------

class HeroInBattleTest : public BattleTest {
protected:
    Vec3 hero_pos() const { return role->node().position(); }
};

TEST_F(HeroInBattleTest, KeysSteerTheHeroThroughTheBattleStick) {
    open_quiet(0);
    ASSERT_NE(role->joysk, nullptr);
    EXPECT_EQ(hero_pos(), Vec3(0, 0, 0));

    scene().input().set_key(engine::Key::D, true);
    std::uint64_t before = scene().time().fixed_step_count;
    run_seconds(1);
    // Time is taken from the steps that really ran, so the expected distance does not depend on
    // how run_seconds divides into frames.
    float t = static_cast<float>(scene().time().fixed_step_count - before) * dt;
    EXPECT_NEAR(hero_pos().x, 3.5f * t, 1e-3f);
    EXPECT_FALSE(role->facing_left());
    EXPECT_EQ(role->sp_efx->current(), "game_xz");

    // One key goes up and the other down before the next step, so the hero turns from right to
    // left without an idle step between.
    scene().input().set_key(engine::Key::D, false);
    scene().input().set_key(engine::Key::A, true);
    // The way back is measured from where the first walk ended, not from the origin.
    const float x0 = hero_pos().x;
    before = scene().time().fixed_step_count;
    run_seconds(0.5f);
    t = static_cast<float>(scene().time().fixed_step_count - before) * dt;
    EXPECT_NEAR(hero_pos().x, x0 - 3.5f * t, 1e-3f);
    EXPECT_TRUE(role->facing_left());

    scene().input().set_key(engine::Key::A, false);
    run_steps(2);
    EXPECT_EQ(role->sp_efx->current(), "game_dj");
    EXPECT_TRUE(role->facing_left());

    // The next battle starts the hero at the origin, facing right, whatever the last one left.
    open_quiet(0);
    EXPECT_EQ(hero_pos(), Vec3(0, 0, 0));
    EXPECT_FALSE(role->facing_left());
}

TEST_F(HeroInBattleTest, MapEdgesHoldTheHeroIn) {
    open_quiet(1);
    ASSERT_NE(game->main_camera, nullptr);
    // The starting values lie below any map point. If the confiner had no points they would stay
    // at -1e9 and the check on the right edge would fail.
    float right = -1e9f, top = -1e9f;
    for (Vec2 v : game->main_camera->confiner) {
        right = std::max(right, v.x);
        top = std::max(top, v.y);
    }
    ASSERT_GT(right, 5.0f);
    scene().input().set_key(engine::Key::D, true);
    scene().input().set_key(engine::Key::W, true);
    // At 3.5 units per second this is about 105 units of walking.
    run_seconds(30);  // far more than the way to the corner
    // The small allowance covers the slight overlap a physics engine may leave at a wall.
    EXPECT_LE(hero_pos().x, right + 0.05f);
    EXPECT_LE(hero_pos().y, top + 0.05f);
    // The hero's centre stops short of the edge because its collider has a width, hence the wide
    // margin. Without this check a hero that did not move at all would pass.
    EXPECT_GT(hero_pos().x, right - 3.0f) << "the hero reached the edge";
}
