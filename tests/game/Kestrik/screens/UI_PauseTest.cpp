// The boxes around a running battle through the real screens: the pause box (its button, the
// back key and a lost window focus open it, never once the battle has an outcome; leaving pays
// nothing and lands on the map select), the revive offer bought with a video, the toast, and the
// back key closing the top box outside a battle.
#include <gtest/gtest.h>

#include <functional>

#include "Brandor/App.h"
#include "GameFlowFixture.h"
#include "Kestrik/screens/UI_TS.h"

namespace {

class UI_PauseTest : public GameFlowTest {
protected:
    void key_back() {
        scene_->input().set_key(engine::Key::Escape, true);
        run_frames(1);
        scene_->input().set_key(engine::Key::Escape, false);
        run_frames(1);
    }
    void lose_focus() {
        scene_->input().set_focus_lost();
        run_frames(1);
    }
};

TEST_F(UI_PauseTest, TheButtonTheBackKeyAndALostFocusPauseARunningBattle) {
    open_battle(0);
    struct Case {
        const char* what;
        std::function<void()> open;
    };
    const Case cases[] = {
        {"button", [this] { press("ui/battle_hud/top/pause"); }},
        {"back key", [this] { key_back(); }},
        {"focus lost", [this] { lose_focus(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.open();
        ASSERT_TRUE(shown("ui/ui_pause"));
        EXPECT_EQ(scene_->time_scale(), 0.0f);
        const int steps = static_cast<int>(scene_->time().fixed_step_count);
        run_seconds(1);
        EXPECT_EQ(static_cast<int>(scene_->time().fixed_step_count), steps) << "the battle stands still";
        press("ui/ui_pause/btn_continue");
        EXPECT_FALSE(shown("ui/ui_pause"));
        EXPECT_EQ(scene_->time_scale(), 1.0f);
    }
    // The back key over the pause box continues the battle.
    key_back();
    ASSERT_TRUE(shown("ui/ui_pause"));
    key_back();
    EXPECT_FALSE(shown("ui/ui_pause"));
    EXPECT_EQ(scene_->time_scale(), 1.0f);
}

TEST_F(UI_PauseTest, NothingPausesOnceTheBattleHasAnOutcome) {
    open_battle(0);
    game->game_is_win = UI_Game::Win;  // the second before the result
    game->counter_win = 0;
    run_frames(1);
    press("ui/battle_hud/top/pause");
    key_back();
    lose_focus();
    EXPECT_FALSE(shown("ui/ui_pause"));
    run_seconds(1.1f);
    ASSERT_TRUE(shown("ui/ui_end"));
    lose_focus();
    key_back();
    EXPECT_FALSE(shown("ui/ui_pause")) << "nor over the end screen";
}

TEST_F(UI_PauseTest, LeavingThroughThePausePaysNothingAndOpensTheMapSelect) {
    open_battle(0);
    run_seconds(2);
    AppGame::game_get_money = 55;
    const int purse = Brandor::App::total_money;
    press("ui/battle_hud/top/pause");
    press("ui/ui_pause/btn_exit");
    run_frames(2);
    EXPECT_EQ(Brandor::App::total_money, purse);
    EXPECT_EQ(AppGame::game_result, AppGame::Count) << "no result is recorded";
    EXPECT_EQ(AppGame::getMapOpen(1), 0);
    EXPECT_FALSE(game->node().active_in_hierarchy());
    EXPECT_FALSE(shown("ui/ui_end"));
    EXPECT_TRUE(app->ui_main->node().active_in_hierarchy());
    EXPECT_TRUE(shown("ui/ui_map")) << "the map select over the home screen";
    EXPECT_EQ(scene_->time_scale(), 1.0f);
    EXPECT_EQ(UI_Game::countTagged(game->sp_layer, "game_enemy"), 0) << "the field is cleared";
    // From there the next battle starts afresh.
    press("ui/ui_map/btn_map0");
    EXPECT_TRUE(game->node().active_in_hierarchy());
    EXPECT_EQ(AppGame::game_get_money, 0);
}

TEST_F(UI_PauseTest, TheReviveVideoRevivesOnceAndTheSecondFallEndsTheBattle) {
    open_battle(0);
    kill_hero();
    ASSERT_TRUE(shown("ui/ui_relive"));
    EXPECT_EQ(scene_->time_scale(), 0.0f);
    host_.clear_answers();  // a video that never reports back: the offer stays, the game frozen
    press("ui/ui_relive/btn_video");
    run_frames(5);
    EXPECT_TRUE(shown("ui/ui_relive"));
    EXPECT_EQ(scene_->time_scale(), 0.0f);
    const auto* call = host_.last(engine::host_method::show_reward_video);
    ASSERT_NE(call, nullptr);
    EXPECT_EQ(std::get<int>(call->args.at(0)), 0);

    host_.answer_with(engine::host_method::show_reward_video, AdsManager::node_name,
                      engine::host_callback::video_success);
    press("ui/ui_relive/btn_video");
    run_frames(2);
    EXPECT_FALSE(shown("ui/ui_relive"));
    EXPECT_EQ(scene_->time_scale(), 1.0f);
    EXPECT_EQ(game->game_is_win, UI_Game::None);
    EXPECT_EQ(AppGame::game_del_hp, 0) << "back on full health";
    // A late report must not revive again, and the second fall goes straight to the end screen.
    AdsManager::Instance()->videoSuccess();
    run_seconds(4);  // past the revive's immunity
    kill_hero();
    EXPECT_FALSE(shown("ui/ui_relive"));
    ASSERT_TRUE(shown("ui/ui_end"));
    EXPECT_TRUE(shown("ui/ui_end/img_lose"));
}

TEST_F(UI_PauseTest, TheToastShowsOneLineUntilClosedAndANewOneReplacesIt) {
    open_map_select();
    app->ui_ts->show("金币不足");
    run_frames(1);
    EXPECT_EQ(text("ui/ui_ts/txt_ts"), "金币不足");
    app->ui_ts->show("second");
    EXPECT_EQ(text("ui/ui_ts/txt_ts"), "second");
    press("ui/ui_ts/btn_close");
    EXPECT_FALSE(shown("ui/ui_ts"));
}

TEST_F(UI_PauseTest, TheBackKeyOutsideABattleClosesTheTopBoxFirst) {
    AppGame::setMapOpen(1, 1);
    open_map_select();
    press("ui/ui_map/btn_map1");  // the video question over the map select
    app->ui_ts->show("notice");   // and a toast over both
    run_frames(1);
    key_back();
    EXPECT_FALSE(shown("ui/ui_ts"));
    EXPECT_TRUE(shown("ui/ui_video"));
    key_back();
    EXPECT_FALSE(shown("ui/ui_video"));
    EXPECT_TRUE(shown("ui/ui_map"));
    key_back();
    EXPECT_FALSE(shown("ui/ui_map"));
    EXPECT_TRUE(app->ui_main->node().active_in_hierarchy()) << "the home screen is not a box";
}

}  // namespace
