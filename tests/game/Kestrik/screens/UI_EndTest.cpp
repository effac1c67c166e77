// The end screen through the real screens: what a win and a loss show and pay, the coin video
// that multiplies the payout by five once, the first partner granted on confirm, and the run's
// statistics with the damage chart.
#include <gtest/gtest.h>

#include "Brandor/App.h"
#include "GameFlowFixture.h"
#include "Kestrik/enemies/EnemyGame.h"
#include "Kestrik/screens/UI_End.h"
#include "Kestrik/skills/SkillManager.h"

namespace {

class UI_EndTest : public GameFlowTest {};

TEST_F(UI_EndTest, AWinAndALossShowAndPayTheirCoins) {
    struct Case {
        bool win;
        int coins;
        bool video;        // the coin video is watched
        int paid;          // what the confirm adds to the purse
    };
    const Case cases[] = {
        {true, 37, false, 37},
        {true, 37, true, 185},
        {true, 0, true, 0},    // a victory with no coins still offers the video, which keeps 0
        {false, 37, false, 37},  // a defeat pays at x1 and offers no video
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.win ? "win" : "loss") << " coins " << c.coins);
        open_battle(0);
        AppGame::game_get_money = c.coins;
        if (c.win) {
            win_battle();
        } else {
            kill_hero();
            press("ui/ui_relive/btn_no");
        }
        ASSERT_TRUE(shown("ui/ui_end"));
        EXPECT_EQ(scene_->time_scale(), 0.0f) << "the end screen freezes the battle";
        EXPECT_EQ(shown("ui/ui_end/img_win"), c.win);
        EXPECT_EQ(shown("ui/ui_end/img_lose"), !c.win);
        EXPECT_EQ(text("ui/ui_end/money/txt"), "+ " + std::to_string(c.coins));
        EXPECT_EQ(pressable("ui/ui_end/btn_video"), c.win);
        if (c.video) {
            press("ui/ui_end/btn_video");
            const auto* call = host_.last(engine::host_method::show_reward_video);
            ASSERT_NE(call, nullptr);
            EXPECT_EQ(std::get<int>(call->args.at(0)), 1);
            run_frames(2);
            EXPECT_FALSE(shown("ui/ui_end/btn_video")) << "offered once";
        }
        EXPECT_EQ(text("ui/ui_end/money/txt"), "+ " + std::to_string(c.paid));
        const int before = Brandor::App::total_money;
        press("ui/ui_end/btn_ok");
        EXPECT_EQ(Brandor::App::total_money, before) << "paid when the transition covers the screen";
        finish_transition();
        EXPECT_EQ(Brandor::App::total_money, before + c.paid);
        EXPECT_FALSE(shown("ui/ui_end"));
        EXPECT_FALSE(game->node().active_in_hierarchy()) << "the battle is cleared and hidden";
        EXPECT_TRUE(app->ui_main->node().active_in_hierarchy()) << "home again";
        EXPECT_EQ(scene_->time_scale(), 1.0f);
    }
}

TEST_F(UI_EndTest, TheCoinVideoPaysFiveTimesOnceWhateverTheHostReports) {
    open_battle(0);
    AppGame::game_get_money = 20;
    win_battle();
    press("ui/ui_end/btn_video");
    run_frames(2);
    EXPECT_EQ(text("ui/ui_end/money/txt"), "+ 100");
    // A late second report for the same request changes nothing.
    AdsManager::Instance()->videoSuccess();
    EXPECT_EQ(text("ui/ui_end/money/txt"), "+ 100");
    EXPECT_EQ(app->ui_end->payout(), 100);
    // A new end screen starts again at x1.
    press("ui/ui_end/btn_ok");
    finish_transition();
    open_battle(0);
    AppGame::game_get_money = 20;
    win_battle();
    EXPECT_EQ(text("ui/ui_end/money/txt"), "+ 20");
    EXPECT_TRUE(pressable("ui/ui_end/btn_video"));
}

TEST_F(UI_EndTest, TheFirstVictoryShowsThePartnerAndGrantsItOnConfirmOnly) {
    open_battle(0);
    kill_hero();
    press("ui/ui_relive/btn_no");
    EXPECT_FALSE(shown("ui/ui_end/img_item")) << "a loss wins no partner";
    press("ui/ui_end/btn_ok");
    finish_transition();
    EXPECT_EQ(AppGame::getPartnerState(0), 0);

    open_battle(0);
    win_battle();
    EXPECT_TRUE(shown("ui/ui_end/img_item"));
    EXPECT_EQ(AppGame::getPartnerState(0), 0) << "not before the confirm";
    press("ui/ui_end/btn_ok");
    finish_transition();
    EXPECT_EQ(AppGame::getPartnerState(0), 1);

    open_battle(0);
    win_battle();
    EXPECT_FALSE(shown("ui/ui_end/img_item")) << "later victories show no partner";
    press("ui/ui_end/btn_ok");
    finish_transition();
    EXPECT_EQ(AppGame::getPartnerState(0), 1);
}

TEST_F(UI_EndTest, TheStatisticsCountTheRunAndItsDamageBySkill) {
    open_battle(0);
    run_seconds(5);
    // One enemy hit by the darts for more than it has: only what it had counts.
    EnemyGame* enemy = nullptr;
    for (const auto& c : game->sp_layer->children())
        if (c->compare_tag("game_enemy") && !c->destroyed()) enemy = c->get_component<EnemyGame>();
    ASSERT_NE(enemy, nullptr) << "the first wave is on the field";
    const long long darts_before = game->battle_stats.skill_damage[0];
    const int kills_before = game->battle_stats.kills;
    const int hp = enemy->enemy_hp;
    enemy->addHit(hp + 1000, 0, 0);
    EXPECT_EQ(game->battle_stats.skill_damage[0], darts_before + hp);
    EXPECT_EQ(game->battle_stats.kills, kills_before + 1);

    const float time_before_outcome = game->battle_stats.time_alive;
    EXPECT_NEAR(time_before_outcome, 5.0f, 0.1f);
    win_battle();
    EXPECT_NEAR(game->battle_stats.time_alive, time_before_outcome, 0.05f) << "the clock stops at the outcome";
    EXPECT_EQ(text("ui/ui_end/stats/time/value"), "00:05");
    EXPECT_EQ(text("ui/ui_end/stats/kill/value"), std::to_string(game->battle_stats.kills));
    EXPECT_EQ(text("ui/ui_end/stats/level/value"), "Lv." + std::to_string(game->game_level + 1));
    EXPECT_EQ(text("ui/ui_end/stats/coins/value"), std::to_string(AppGame::game_get_money));
    // The darts are the only attack skill: one row, full bar; the other rows are hidden.
    EXPECT_TRUE(shown("ui/ui_end/chart/row0"));
    EXPECT_FALSE(shown("ui/ui_end/chart/row1"));
    EXPECT_EQ(text("ui/ui_end/chart/row0/name"), SkillManager::Instance()->game_skill_list.at(0).skill_name);
    EXPECT_EQ(node("ui/ui_end/chart/row0/bar")->get_component<engine::Image>()->fill_amount, 1.0f);
}

}  // namespace
