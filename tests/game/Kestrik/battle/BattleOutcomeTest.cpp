// The battle loop's outcome: the win test, the win and lose delays, the one revive, pause, the
// screen-edge walls and the boss bar.
#include "BattleFixture.h"
#include "Kestrik/battle/BulletWide.h"
#include "engine/Camera.h"

// Follows game_is_win through a battle: None while it runs, Win or Lose while counter_win counts
// up to about a second, then Count once the revive or end box has opened. Tests jump to a chosen
// point by writing the step, the boss flag or the outcome directly, then advance time and check
// the state, the result and the boxes. On the way to a win, the end of an enemy's death effect
// runs the win test, a passed test starts the delay, and the end of the delay sets game_result. A
// first loss offers the revive box before any result is set.
class BattleOutcome : public BattleTest {
protected:
    void SetUp() override {
        BattleTest::SetUp();
        open_quiet();
    }
    EnemyGame& make_enemy(int kind, engine::Vec3 pos = {10, 10, 0}) {
        game->addGameEnemy(kind, pos);
        auto list = enemies();
        // Relies on the enemy just added being the last in the fixture's list.
        return *list.back();
    }
    /// Kills `e` and lets its death effect run to its end.
    void kill_and_wait(EnemyGame& e) {
        // One point more than the enemy has left makes a single hit deadly, whatever its kind.
        e.addHit(e.enemy_hp + 1, 0);
        run_seconds(2);
    }
};

TEST_F(BattleOutcome, TheWinTestNeedsTheTenthStepTheDeadBossAndAnEmptyField) {
    const struct {
        int step;
        int boss_dead;
        int enemies_left;
        UI_Game::WinType before;
        bool wins;
    } cases[] = {
        {10, 1, 0, UI_Game::None, true},  {9, 1, 0, UI_Game::None, false},  {10, 0, 0, UI_Game::None, false},
        {10, 1, 1, UI_Game::None, false}, {10, 1, 2, UI_Game::None, false},
        // The test does not look at the outcome: it turns a pending loss into a win.
        {10, 1, 0, UI_Game::Lose, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "step " << c.step << " boss " << c.boss_dead << " left " << c.enemies_left);
        open(0);
        // The rows share one game, so this step lets the nodes cleared by the opening disappear
        // before the row adds its own enemies and projectile.
        run_steps(1);
        sturdy_hero();
        for (int i = 0; i < c.enemies_left; ++i) make_enemy(0);
        game->addBullet_enemy5({5, 5, 0}, 1);
        game->game_battle_step = c.step;
        game->boss_is_dead = c.boss_dead;
        game->game_is_win = c.before;
        // A value that is neither the start nor the end of the delay: a win must set it back to 0,
        // and a failed test must leave it at 0.5.
        game->counter_win = 0.5f;
        game->dealWin();
        EXPECT_EQ(game->game_is_win, c.wins ? UI_Game::Win : c.before);
        EXPECT_EQ(game->counter_win, c.wins ? 0.0f : 0.5f);
        EXPECT_EQ(count(game->bullet_layer, "bullet"), c.wins ? 0 : 1) << "a win clears the projectiles";
    }
}

TEST_F(BattleOutcome, KillingTheBossEarlyDoesNotWinALaterDeathAfterStepTenDoes) {
    EnemyGame& boss = make_enemy(10);
    kill_and_wait(boss);
    EXPECT_EQ(game->boss_is_dead, 1);
    EXPECT_EQ(game->game_is_win, UI_Game::None) << "the boss died before the tenth step";

    game->game_battle_step = 10;
    game->counter_step_time = 0;
    run_seconds(1);
    EXPECT_EQ(game->game_is_win, UI_Game::None) << "nothing re-runs the test until a death effect ends";

    EnemyGame& last = make_enemy(0);
    last.addHit(last.enemy_hp + 1, 0);
    // The death effect has not finished yet: no outcome.
    run_steps(1);
    EXPECT_EQ(game->game_is_win, UI_Game::None);
    while (game->game_is_win == UI_Game::None && scene().time().fixed_step_count < 100000) run_steps(1);
    // The limit on fixed steps in the loop above ends the wait while the game runs, so a win that
    // never comes fails here.
    EXPECT_EQ(game->game_is_win, UI_Game::Win);
    EXPECT_EQ(AppGame::game_result, AppGame::Count);
    // 0.9 and then 0.2 seconds bracket the delay: at 0.9 it must still be running, at 1.1 it must
    // be over. The result and the end box arrive only with its end, not with the Win state.
    run_seconds(0.9f);
    EXPECT_EQ(game->game_is_win, UI_Game::Win);
    EXPECT_FALSE(shown(app->ui_end));
    run_seconds(0.2f);
    EXPECT_EQ(game->game_is_win, UI_Game::Count);
    EXPECT_EQ(AppGame::game_result, AppGame::Win);
    EXPECT_TRUE(shown(app->ui_end));
    EXPECT_EQ(AppGame::getMapOpen(1), 1) << "winning map 0 makes map 1 unlockable";
}

TEST_F(BattleOutcome, ADeathEffectDuringTheWinDelayStartsItAgain) {
    game->game_battle_step = 10;
    game->boss_is_dead = 1;
    EnemyGame& e = make_enemy(0);
    e.addHit(e.enemy_hp + 1, 0);
    // The battle is won while that enemy's death effect still plays.
    game->game_is_win = UI_Game::Win;
    game->counter_win = 0;
    // Starting below 0 lets the loop take its first step while the counter is still 0. The loop
    // ends when the counter stops growing, and last then holds the highest value reached before
    // the restart.
    float last = -1;
    while (game->counter_win > last && game->game_is_win == UI_Game::Win) {
        last = game->counter_win;
        run_steps(1);
    }
    ASSERT_EQ(game->game_is_win, UI_Game::Win) << "the death effect lasts a second or more";
    EXPECT_GT(last, 0.1f);
    // The limit is a little above 0 because the counter may already have advanced in the step that
    // restarted it.
    EXPECT_LT(game->counter_win, 0.05f) << "the delay started again";
    // With more than 0.1 seconds counted before the restart, these 0.9 would pass the full second.
    // The state can still be Win only because the delay began anew.
    run_seconds(0.9f);
    EXPECT_EQ(game->game_is_win, UI_Game::Win);
    run_seconds(0.2f);
    EXPECT_EQ(game->game_is_win, UI_Game::Count);
}

TEST_F(BattleOutcome, ALossOffersTheOneReviveAfterASecondAndASecondLossEndsTheBattle) {
    AppGame::base_hp_add = 50;
    AppGame::base_def_add = 0;
    game->dealUI();
    // 80 damage against 50 hit points with no defence: the text stops at 0 and does not show -30.
    role->beAttack(80, 0);
    EXPECT_EQ(game->txt_role_hp->text, "0");
    EXPECT_EQ(game->game_is_win, UI_Game::Lose);
    run_seconds(0.9f);
    EXPECT_EQ(game->game_is_win, UI_Game::Lose);
    EXPECT_FALSE(shown(app->ui_relive));
    run_seconds(0.2f);
    EXPECT_EQ(game->game_is_win, UI_Game::Count);
    EXPECT_TRUE(shown(app->ui_relive));
    EXPECT_EQ(AppGame::game_result, AppGame::Count) << "the revive screen is offered, no result yet";

    // The revive screen pauses and then answers with a watched video.
    scene().set_time_scale(0);
    app->ui_relive->hide();
    // Clock and step are kept to show that a revive continues the same battle, unlike open, which
    // resets both.
    const int clock = game->GameTime;
    const int step = game->game_battle_step;
    game->gameRelive(true);
    EXPECT_EQ(scene().time_scale(), 1.0f);
    EXPECT_EQ(game->game_is_win, UI_Game::None);
    EXPECT_EQ(AppGame::game_del_hp, 0);
    EXPECT_EQ(game->txt_role_hp->text, "50");
    // After the revive this is 1, and the second loss below goes straight to the end box.
    EXPECT_EQ(role->can_relive, 1);
    EXPECT_EQ(game->GameTime, clock);
    EXPECT_EQ(game->game_battle_step, step);

    run_seconds(2.1f);  // past the immunity
    role->beAttack(80, 0);
    EXPECT_EQ(game->game_is_win, UI_Game::Lose);
    run_seconds(1.1f);
    EXPECT_EQ(game->game_is_win, UI_Game::Count);
    EXPECT_FALSE(shown(app->ui_relive)) << "one revive per battle";
    EXPECT_EQ(AppGame::game_result, AppGame::Lose);
    EXPECT_TRUE(shown(app->ui_end));
}

TEST_F(BattleOutcome, RefusingTheReviveLosesAtOnce) {
    // Count is the state a loss is in once the revive box has opened, so setting it skips the hit
    // and the delay. The refusal then sets the result within the call, with no step run.
    game->game_is_win = UI_Game::Count;
    game->gameRelive(false);
    EXPECT_EQ(AppGame::game_result, AppGame::Lose);
    EXPECT_TRUE(shown(app->ui_end));
    EXPECT_EQ(AppGame::getMapOpen(1), 0) << "a loss unlocks nothing";
}

TEST_F(BattleOutcome, PauseWorksOnlyWhileTheBattleRuns) {
    const UI_Game::WinType states[] = {UI_Game::None, UI_Game::Win, UI_Game::Lose, UI_Game::Count};
    for (UI_Game::WinType s : states) {
        // The first state opens the box, so without hiding it again the three following rounds
        // would find it still shown.
        app->ui_pause->hide();
        game->game_is_win = s;
        game->btnPause();
        EXPECT_EQ(shown(app->ui_pause), s == UI_Game::None) << "state " << s;
    }
}

TEST_F(BattleOutcome, EscPausesAndContinuesButNotOverOtherBoxes) {
    // The key is held for one step and released for another, so a second call counts as a new
    // press and not as the same one still held.
    auto press_esc = [&] {
        scene().input().set_key(engine::Key::Escape, true);
        run_steps(1);
        scene().input().set_key(engine::Key::Escape, false);
        run_steps(1);
    };
    press_esc();
    EXPECT_TRUE(shown(app->ui_pause));
    EXPECT_EQ(scene().time_scale(), 0);
    // The time scale is 0 at this point, so the key has to be read even while the battle is
    // stopped; otherwise the pause could not be left with Esc.
    press_esc();
    EXPECT_FALSE(shown(app->ui_pause));
    EXPECT_EQ(scene().time_scale(), 1);

    app->ui_relive->show();  // freezes the battle; Esc must not open the pause over it
    press_esc();
    EXPECT_FALSE(shown(app->ui_pause));
}

TEST_F(BattleOutcome, TheScreenEdgeWallsSitOnTheViewsEdges) {
    role->node().set_position({6, -4, 0});
    run_steps(3);
    const engine::Camera& cam = *game->main_camera;
    // The expected edges are taken from the camera's own position, not the hero's, so the test
    // holds even if the camera has not caught up with him.
    const engine::Vec2 c = cam.node().position().xy();
    const engine::Vec2 h = cam.view_half_extents();
    EXPECT_FLOAT_EQ(h.y, 13);
    // The order is left, right, top, bottom, and it must match bullet_move_wide, since wide_index
    // is compared with the same index. Type 0 covers the two side walls and type 1 the top and
    // bottom.
    const engine::Vec2 expected[4] = {{c.x - h.x, c.y}, {c.x + h.x, c.y}, {c.x, c.y + h.y}, {c.x, c.y - h.y}};
    for (std::size_t i = 0; i < 4; ++i) {
        engine::Node& wall = *game->bullet_move_wide[i];
        EXPECT_EQ(wall.tag(), "bullet_wide");
        EXPECT_NEAR(wall.position().x, expected[i].x, 1e-4) << i;
        EXPECT_NEAR(wall.position().y, expected[i].y, 1e-4) << i;
        EXPECT_EQ(wall.get_component<BulletWide>()->wide_type, i < 2 ? 0 : 1);
        EXPECT_EQ(wall.get_component<BulletWide>()->wide_index, static_cast<int>(i));
    }
}

TEST_F(BattleOutcome, TheBossBarFollowsTheBossAndGoesWithIt) {
    EnemyGame& boss = make_enemy(10);
    EXPECT_TRUE(game->img_boss_hp->active_self());
    EXPECT_FLOAT_EQ(game->game_boss_hp->fill_amount, 1.0f);
    const int max = boss.enemy_max_hp;
    boss.addHit(max / 4, 0);
    // max / 4 is an integer division and is repeated here to match the hit. With a maximum of 10
    // the hit would be 2 and the bar 8 / 10 = 0.8, not 0.75.
    EXPECT_FLOAT_EQ(game->game_boss_hp->fill_amount, static_cast<float>(max - max / 4) / static_cast<float>(max));
    boss.addHit(max, 0);
    // No step runs between the deadly hit and this check: the bar goes at once and does not wait
    // for the death effect as the win test does.
    EXPECT_FALSE(game->img_boss_hp->active_self());
}

// Ten minutes of map 0 with its shipped waves, every enemy struck down a second after it arrives
// (the hero has no skills of its own here): the boss comes at 00:00 and its death wins.
class BattleFullRun : public BattleTest {};

TEST_F(BattleFullRun, TheBossAtZeroAndItsDeathAfterTheTenthStepWinTheBattle) {
    open(0);
    sturdy_hero();
    int kills = 0;
    bool boss_seen_early = false;
    // The clock needs 600 seconds to reach zero; the other 40 leave room for the boss to arrive,
    // die and finish its death effect. A win or a loss ends the loop sooner.
    for (int second = 0; second < 640 && game->game_is_win == UI_Game::None; ++second) {
        for (EnemyGame* e : enemies()) {
            // An index of 10 or more marks a boss here, and one seen while the clock is above 0
            // came too soon.
            boss_seen_early = boss_seen_early || (e->enemy_index >= 10 && game->GameTime > 0);
            // Counted before kill_all, while the enemies are still in the list.
            ++kills;
        }
        kill_all();
        if (second % 10 == 0) game->dealPullItem();  // collect the drops now and then, as a magnet does
        run_seconds(1);
    }
    EXPECT_FALSE(boss_seen_early);
    EXPECT_GT(kills, 300) << "the ten steps' lanes and big waves brought their enemies";
    EXPECT_GT(game->game_level, 10) << "their gems were collected";
    EXPECT_EQ(game->GameTime, 0);
    EXPECT_EQ(game->game_battle_step, 10);
    EXPECT_EQ(game->boss_is_dead, 1);
    ASSERT_EQ(game->game_is_win, UI_Game::Win);
    EXPECT_EQ(game->txt_time->text, "00:00");
    // The loop stops as soon as the outcome is set, so the delay of about a second still has to
    // run before the result appears.
    run_seconds(1.1f);
    EXPECT_EQ(game->game_is_win, UI_Game::Count);
    EXPECT_EQ(AppGame::game_result, AppGame::Win);
    EXPECT_TRUE(shown(app->ui_end));
}
