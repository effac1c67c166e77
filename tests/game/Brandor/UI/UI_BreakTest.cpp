// The promotion screen: ranks and labels of the current and the next stage, promotion for coins
// and by video, short coins, and the last stage the level table holds.
#include "Common/Prefs.h"
#include "ForgeUpgradeFixture.h"

using Brandor::App;

namespace {

// Three stages; promoting out of stage 0 costs 150.
constexpr const char* kThreeStages =
    "rank,level,cost\r\nname,label,cost\r\n学徒,1,150\r\n帮工,11,800\r\n铁匠,21,0";

}  // namespace

// Levels count from 0 within a stage and ten make a stage, so the label shown is stage x 10 +
// level + 1: stage 0 at level 9 reads 10, and stage 1 at level 0 reads 11.
TEST_F(ForgeUpgradeTest, PromotionFromTheTopOfStage0LeadsToStage1Level0) {
    launch_upgrades();
    App::total_level = 9;
    App::total_money = 700;
    main->show();
    ASSERT_TRUE(shown(main->btn_lvup));
    main->btnLvUp();
    ASSERT_TRUE(shown(brk));
    EXPECT_EQ(brk->txt_name[0]->text, "学徒");
    EXPECT_EQ(brk->txt_name[1]->text, "帮工");
    EXPECT_EQ(brk->txt_level[0]->text, "1级");
    EXPECT_EQ(brk->txt_level[1]->text, "11级");
    EXPECT_EQ(brk->txt_need->text, "500");
    EXPECT_EQ(brk->txt_money->text, "700");
    EXPECT_TRUE(shown(brk->next_obj));
    EXPECT_FALSE(shown(brk->txt_top));
    EXPECT_EQ(main->txt_total_lv->text, "10级·学徒");

    // Takes the 500 shown as the cost from 700 and leaves 200. The stage goes up by one and the
    // level starts again at 0, and both are read back through Prefs to show that they were saved,
    // not just changed in memory.
    brk->btnBreak();
    EXPECT_EQ(App::total_money, 200);
    EXPECT_EQ(Prefs::get_int("break_level"), 1);
    EXPECT_EQ(Prefs::get_int("total_level"), 0);
    EXPECT_EQ(app->levelUpExp(), 120);
    EXPECT_FALSE(shown(brk));
    EXPECT_EQ(toast(), "升职成功");
    EXPECT_EQ(main->txt_total_lv->text, "11级·帮工");
    EXPECT_EQ(main->txt_main_exp->text, "经验: 0/120");
    EXPECT_FALSE(shown(main->btn_lvup));

    // Experience is gathered again in the new stage.
    main->getExp(10);
    EXPECT_EQ(App::total_exp, 10);

    // The screen labels a stage by its first level, not by the player's own: stage 1 at level 9
    // reads Lv. 11, and the next stage Lv. 21.
    english = true;
    App::total_level = 9;
    brk->show();
    EXPECT_EQ(brk->txt_level[0]->text, "Lv. 11");
    EXPECT_EQ(brk->txt_level[1]->text, "Lv. 21");
}

TEST_F(ForgeUpgradeTest, ShortCoinsForAPromotionOpenTheCoinPromptAndChangeNothing) {
    launch_upgrades();
    // Fixes the cost at 150, so the amounts below do not depend on the shipped table.
    set_table(csv->level_name_data, kThreeStages);
    App::total_level = 9;
    App::total_money = 100;
    brk->show();
    EXPECT_EQ(brk->txt_need->text, "150");
    brk->btnBreak();
    EXPECT_EQ(video_question(), "观看完整视频，获得100金币？");
    EXPECT_TRUE(shown(brk));  // left open
    EXPECT_EQ(Prefs::get_int("total_money"), 100);
    EXPECT_EQ(Prefs::get_int("total_level"), 9);
    // The key being absent shows that the refused promotion wrote no stage at all, not even an
    // unchanged 0.
    EXPECT_FALSE(Prefs::has_key("break_level"));

    // Calls the reward directly in place of a host answer: 100 + 100 coins, less the cost of 150,
    // leaves 50.
    video->videoSuccess();  // 100 coins
    brk->btnBreak();
    EXPECT_EQ(App::total_money, 50);
    EXPECT_EQ(App::break_level, 1);
}

TEST_F(ForgeUpgradeTest, AWatchedVideoPromotesWithoutCoins) {
    launch_upgrades();
    App::total_level = 9;
    App::total_money = 0;
    brk->show();
    brk->btnVideo();
    EXPECT_EQ(video_question(), "观看完整视频，升职等级上限？");
    // Opening the prompt must not promote yet; the stage moves only once the video is reported as
    // watched.
    EXPECT_EQ(App::break_level, 0);
    video->videoSuccess();
    EXPECT_EQ(App::break_level, 1);
    EXPECT_EQ(App::total_level, 0);
    EXPECT_EQ(App::total_money, 0);
    EXPECT_FALSE(shown(brk));
    EXPECT_EQ(toast(), "升职成功");
}

TEST_F(ForgeUpgradeTest, TheLastStageOfTheTableShowsTheTopRankReached) {
    launch_upgrades();
    set_table(csv->level_name_data, kThreeStages);
    struct Case {
        // Stages count from 0, so a table of three lines ends at stage 2. Stage 7 is shown from
        // that last line, hence the label 2 x 10 + 1 = 21.
        int stage;
        const char* rank;
        const char* label;
        bool next;
    } cases[] = {{1, "帮工", "11级", true},
                 {2, "铁匠", "21级", false},    // the last line: nothing to promote into
                 {7, "铁匠", "21级", false}};  // a save from a longer table reads the last line
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stage);
        App::break_level = c.stage;
        App::total_level = 9;
        App::total_money = 5000;
        brk->show();
        EXPECT_EQ(brk->txt_name[0]->text, c.rank);
        EXPECT_EQ(brk->txt_level[0]->text, c.label);
        EXPECT_EQ(shown(brk->next_obj), c.next);
        EXPECT_EQ(shown(brk->txt_top), !c.next);
        EXPECT_EQ(shown(brk->btn_break), c.next);
        EXPECT_EQ(shown(brk->btn_video), c.next);
        EXPECT_EQ(shown(brk->need_obj), c.next);
        // What follows applies only to the last stage, where the fields for the next rank and the
        // cost must be empty.
        if (c.next) continue;
        EXPECT_EQ(brk->txt_top->text, "已是最高段位");
        EXPECT_EQ(brk->txt_name[1]->text, "");
        EXPECT_EQ(brk->txt_need->text, "");
        brk->btnBreak();  // a stray press pays nothing
        EXPECT_EQ(App::total_money, 5000);
        // For the case of stage 7 this also shows that the saved stage is left at 7 and not
        // lowered to the table's last one.
        EXPECT_EQ(App::break_level, c.stage);
        EXPECT_TRUE(shown(brk));
    }
}

// The first success leads from stage 1 to stage 2, the last line of the table. The second finds no
// stage to lead to, so it must log the reason and leave both stage and level alone.
TEST_F(ForgeUpgradeTest, AVideoGrantedAgainAtTheLastStagePromotesNothing) {
    launch_upgrades();
    set_table(csv->level_name_data, kThreeStages);
    App::break_level = 1;
    App::total_level = 9;
    brk->show();
    brk->btnVideo();
    video->videoSuccess();
    ASSERT_EQ(App::break_level, 2);
    // The bridge keeps its action and the host may report success again.
    App::total_level = 9;
    // The level is back at 9, the top of the stage, so the end of the table is the only thing left
    // to stop a promotion.
    engine::LogCapture log;
    video->videoSuccess();
    EXPECT_EQ(App::break_level, 2);
    EXPECT_EQ(App::total_level, 9);
    EXPECT_TRUE(log.contains("last the level table holds"));
    main->show();
    // Stage 2 at level 9 reads 2 x 10 + 9 + 1 = 30; a wrongly granted promotion would change this
    // text.
    EXPECT_EQ(main->txt_total_lv->text, "30级·铁匠");
}
