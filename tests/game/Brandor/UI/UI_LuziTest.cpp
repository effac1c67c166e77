// The furnace screen: the chance table of the current and the next level, upgrades for coins and
// by video, short coins, and the top level, where nothing reads past the furnace table.
#include "Common/Prefs.h"
#include "ForgeUpgradeFixture.h"

using Brandor::App;

namespace {

bool same_colour(const engine::Color& a, const engine::Color& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

}  // namespace

TEST_F(ForgeUpgradeTest, TheFurnaceShowsNowAndNextWithWhatRises) {
    launch_upgrades();
    App::total_money = 450;
    main->show();
    main->btnDown(3);
    ASSERT_TRUE(shown(luzi));
    EXPECT_EQ(luzi->txt_level[0]->text, "当前等级: 1");
    EXPECT_EQ(luzi->txt_level[1]->text, "下一等级: 2");
    EXPECT_EQ(luzi->txt_need->text, "300");
    EXPECT_EQ(luzi->txt_money->text, "450");
    EXPECT_TRUE(shown(luzi->btn_up));
    EXPECT_TRUE(shown(luzi->btn_video));

    // Furnace level 1 to 2, from the shipped table: what falls, what rises, what stays.
    struct Row {
        int quality;
        const char* name;
        const char* now;
        const char* next;
        bool up, down;
    } rows[] = {{0, "粗糙", "45%", "35%", false, true},  {1, "普通", "35%", "35%", false, false},
                {3, "精良", "4.5%", "8%", true, false},  {4, "史诗", "0.5%", "1.8%", true, false},
                {5, "传说", "0%", "0.2%", true, false},  {8, "幻彩", "0%", "0%", false, false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(row_text(r.quality, "txt_name").text, r.name);
        EXPECT_EQ(row_text(r.quality, "img_k0/txt_value").text, r.now);
        EXPECT_EQ(row_text(r.quality, "img_k1/txt_value").text, r.next);
        EXPECT_EQ(row_shown(r.quality, "img_k1/img_up"), r.up);
        EXPECT_EQ(row_shown(r.quality, "img_k1/img_down"), r.down);
        EXPECT_TRUE(same_colour(row_text(r.quality, "img_k1/txt_value").color, r.up ? better : plain));
    }

    english = true;
    luzi->dealLuzi();
    EXPECT_EQ(luzi->txt_level[0]->text, "Now: Lv. 1");
    EXPECT_EQ(luzi->txt_level[1]->text, "Next: Lv. 2");
}

TEST_F(ForgeUpgradeTest, AQualityNameHasTheColourOfItsItemCards) {
    launch_upgrades();
    // 传说 holds 255, 128, 0 in the shipped quality table: orange.
    ASSERT_EQ(app->getQualityColor(0, 5), 255);
    ASSERT_EQ(app->getQualityColor(1, 5), 128);
    ASSERT_EQ(app->getQualityColor(2, 5), 0);
    luzi->show();
    const engine::Color orange = row_text(5, "txt_name").color;
    EXPECT_FLOAT_EQ(orange.r, 1.0f);
    EXPECT_FLOAT_EQ(orange.g, 128.0f / 255.0f);
    EXPECT_FLOAT_EQ(orange.b, 0.0f);
    EXPECT_FLOAT_EQ(orange.a, 1.0f);
    for (int q = 0; q < 9; ++q) {
        get->imgEquipK[0]->init(item(0, q), nullptr);
        EXPECT_TRUE(same_colour(row_text(q, "txt_name").color, get->imgEquipK[0]->txt_equip_name->color)) << q;
    }
}

TEST_F(ForgeUpgradeTest, TheTopFurnaceLevelShowsAsReached) {
    launch_upgrades();
    App::luzi_level = 8;
    luzi->txt_need->text = "stale";
    luzi->show();
    EXPECT_EQ(luzi->txt_level[0]->text, "当前等级: 9");
    EXPECT_EQ(luzi->txt_level[1]->text, "已满级");
    EXPECT_EQ(row_text(0, "img_k0/txt_value").text, "0%");
    EXPECT_EQ(row_text(8, "img_k0/txt_value").text, "2%");
    for (int q = 0; q < 9; ++q) {
        EXPECT_EQ(row_text(q, "img_k1/txt_value").text, "") << q;
        EXPECT_FALSE(row_shown(q, "img_k1/img_up")) << q;
        EXPECT_FALSE(row_shown(q, "img_k1/img_down")) << q;
    }
    EXPECT_FALSE(shown(luzi->btn_up));
    EXPECT_FALSE(shown(luzi->btn_video));
    EXPECT_FALSE(shown(luzi->need_obj));

    // A stray press pays nothing.
    App::total_money = 99999;
    luzi->btnUp();
    EXPECT_EQ(App::total_money, 99999);
    EXPECT_EQ(App::luzi_level, 8);
}

TEST_F(ForgeUpgradeTest, AnUpgradeForCoinsFromLevel7ReachesTheTop) {
    launch_upgrades();
    App::luzi_level = 7;
    App::total_money = 6000;
    main->show();
    main->btnDown(3);
    EXPECT_EQ(luzi->txt_need->text, "5200");  // the level-7 cost
    luzi->btnUp();
    EXPECT_EQ(App::total_money, 800);
    EXPECT_EQ(Prefs::get_int("total_money"), 800);
    EXPECT_EQ(Prefs::get_int("luzi_level"), 8);
    EXPECT_EQ(toast(), "升级成功");
    EXPECT_TRUE(shown(luzi));  // it stays open, refreshed
    EXPECT_EQ(luzi->txt_level[1]->text, "已满级");
    EXPECT_FALSE(shown(luzi->btn_up));

    // The hub's purse and furnace level follow.
    EXPECT_EQ(main->txt_luzi_level->text, "等级: 9");
    EXPECT_EQ(main->txt_total_money->text, "800");
    luzi->btnClose();
    EXPECT_FALSE(shown(luzi));

    // The next strikes draw with the top level's chances, where the lowest quality has none.
    for (int i = 0; i < 200; ++i) ASSERT_NE(app->getRandomQuality(), 0);
}

TEST_F(ForgeUpgradeTest, ShortCoinsOpenTheCoinPromptAndChangeNothing) {
    launch_upgrades();
    App::total_money = 299;  // the level-1 cost is 300
    luzi->show();
    luzi->btnUp();
    EXPECT_EQ(video_question(), "观看完整视频，获得100金币？");
    EXPECT_EQ(App::total_money, 299);
    EXPECT_EQ(Prefs::get_int("total_money"), 299);
    EXPECT_FALSE(Prefs::has_key("luzi_level"));
    EXPECT_TRUE(shown(luzi));

    // The coins of that video make the upgrade affordable.
    video->videoSuccess();
    EXPECT_EQ(App::total_money, 399);
    luzi->dealLuzi();
    EXPECT_EQ(luzi->txt_money->text, "399");
    luzi->btnUp();
    EXPECT_EQ(App::total_money, 99);
    EXPECT_EQ(App::luzi_level, 1);
}

TEST_F(ForgeUpgradeTest, AWatchedVideoUpgradesOnceAndNeverPastTheTop) {
    launch_upgrades();
    App::luzi_level = 7;
    App::total_money = 10;
    luzi->show();
    luzi->btnVideo();
    EXPECT_EQ(video_question(), "观看完整视频，升级防具？");
    EXPECT_EQ(App::luzi_level, 7);  // nothing before the video is watched
    video->videoSuccess();
    EXPECT_EQ(App::luzi_level, 8);
    EXPECT_EQ(App::total_money, 10);
    EXPECT_EQ(toast(), "升级成功");

    // The bridge keeps its action: a second success at the top raises nothing.
    ts->btnClose();
    engine::LogCapture log;
    video->videoSuccess();
    EXPECT_EQ(App::luzi_level, 8);
    EXPECT_FALSE(shown(ts));
    EXPECT_TRUE(log.contains("top level"));
}
