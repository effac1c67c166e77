// A change of language while the forge runs: the open screens, the prompt and the toast are
// written again in the new language, the name tables are read again for it, and a text built
// after the change is built in it.
#include "ForgeUpgradeFixture.h"

using Brandor::App;

TEST_F(ForgeUpgradeTest, OpenForgeScreensFollowALiveLanguageChange) {
    launch_upgrades();
    App::total_level = 9;  // the top of stage 0: the promotion button shows
    main->show();
    main->btnDown(3);
    luzi->btnVideo();
    brk->show();
    ads->hideLoad();  // the load-failure toast over them
    ASSERT_EQ(video_question(), "观看完整视频，升级防具？");
    ASSERT_EQ(toast(), "加载失败，请重试！");
    ASSERT_EQ(row_text(0, "txt_name").text, "粗糙");

    english = true;
    app->dealLocal();
    EXPECT_EQ(main->txt_total_lv->text, "Lv.10·Apprentice");
    EXPECT_EQ(luzi->txt_level[0]->text, "Now: Lv. 1");
    EXPECT_EQ(row_text(0, "txt_name").text, "Crude");  // from the English quality table
    EXPECT_EQ(brk->txt_name[0]->text, "Apprentice");
    EXPECT_EQ(brk->txt_level[1]->text, "Lv. 11");
    EXPECT_EQ(video_question(), "Watch a whole video to upgrade the furnace?");
    EXPECT_EQ(toast(), "Loading failed, please try again!");

    // The reward of the prompt opened in Chinese toasts in the language of the moment, and that
    // toast follows the next change too.
    ts->btnClose();
    video->videoSuccess();
    EXPECT_EQ(App::luzi_level, 1);
    EXPECT_EQ(toast(), "Upgraded!");
    english = false;
    app->dealLocal();
    EXPECT_EQ(toast(), "升级成功");
    EXPECT_EQ(luzi->txt_level[0]->text, "当前等级: 2");
    EXPECT_EQ(brk->txt_name[0]->text, "学徒");
}

TEST_F(ForgeUpgradeTest, ANewLanguageWhoseNameTableIsBrokenKeepsTheNamesReadBefore) {
    launch_upgrades();
    main->show();
    main->btnDown(3);
    csv->equip_quality_en_csv.text = "name\r\nonly a header\r\n";
    english = true;
    app->dealLocal();
    EXPECT_EQ(row_text(0, "txt_name").text, "粗糙");
    EXPECT_EQ(luzi->txt_level[0]->text, "Now: Lv. 1");  // the screen's own texts still follow
}
