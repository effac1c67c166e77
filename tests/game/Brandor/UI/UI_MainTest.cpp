// The forge main screen: texts, experience and levels, the anvil strike, reward prompts, the
// bottom bar, the sound switch and the flying icon.
#include "ForgeFixture.h"

using Brandor::App;

namespace {

std::string text(const engine::Text* t) { return t ? t->text : "<null>"; }

}  // namespace

TEST_F(ForgeTest, TheScreenShowsTotalsLevelCoinsAndHammers) {
    launch();
    app->equipManager.equip_list = {item(0, 1, 1), item(2, 3, 4)};  // a Common sword, a Superior armour
    App::total_exp = 7;
    App::total_money = 345;
    App::total_power = 12;
    App::luzi_level = 2;
    main->show();
    EXPECT_TRUE(shown(main));
    // 18 x 1 + 0; 20 + 130 x 1.6 x 1.3; 1 + 4 x 1.6 x 1.3
    EXPECT_EQ(text(main->txt_main_value[0]), "攻击: 18");
    EXPECT_EQ(text(main->txt_main_value[1]), "生命: 290.4");
    EXPECT_EQ(text(main->txt_main_value[2]), "防御: 9.3");
    EXPECT_EQ(text(main->txt_total_lv), "1级·学徒");
    EXPECT_EQ(text(main->txt_main_exp), "经验: 7/20");
    EXPECT_FLOAT_EQ(main->img_main_exp->fill_amount, 0.35f);
    EXPECT_EQ(text(main->txt_total_money), "345");
    EXPECT_EQ(text(main->txt_total_power), "12");
    EXPECT_EQ(text(main->txt_luzi_level), "等级: 3");
    EXPECT_FALSE(shown(main->btn_lvup));
    EXPECT_FALSE(shown(main->efx_skill_up));
    EXPECT_EQ(main->efx_datie->current(), "dj");

    english = true;
    App::break_level = 1;
    App::total_level = 9;
    main->dealMainValue();
    EXPECT_EQ(text(main->txt_main_value[0]), "ATK: 18");
    EXPECT_EQ(text(main->txt_main_value[1]), "HP: 290.4");
    EXPECT_EQ(text(main->txt_main_value[2]), "DEF: 9.3");
    EXPECT_EQ(text(main->txt_total_lv), "Lv.20·帮工");  // the tables were read in Chinese
    EXPECT_EQ(text(main->txt_main_exp), "EXP: 7/210");
    EXPECT_EQ(text(main->txt_luzi_level), "Lv. 3");
    EXPECT_TRUE(shown(main->btn_lvup));
}

TEST_F(ForgeTest, ExperienceGivesOneLevelAGainAndNoneAtTheTopOfAStage) {
    launch();
    main->show();
    struct Case {
        int stage, level, exp, gain;
        int level_after, exp_after;
        bool effect;
    } cases[] = {
        {0, 0, 15, 1, 0, 16, false},   // equip: 16 of 20
        {0, 0, 15, 10, 1, 0, true},    // dismantle: 25 >= 20, the excess is dropped
        {0, 0, 0, 500, 1, 0, true},    // never more than one level a gain
        {0, 8, 99, 1, 9, 0, true},     // reaching the top of the stage
        {0, 9, 0, 10, 9, 0, false},    // the top gathers nothing
        {1, 0, 110, 10, 1, 0, true},   // stage 1 needs 120
        {1, 0, 109, 10, 0, 119, false},
    };
    for (const Case& c : cases) {
        App::break_level = c.stage;
        App::total_level = c.level;
        App::total_exp = c.exp;
        main->efx_skill_up->node().set_active(false);
        main->getExp(c.gain);
        EXPECT_EQ(App::total_level, c.level_after) << c.stage << "/" << c.level << " +" << c.gain;
        EXPECT_EQ(App::total_exp, c.exp_after) << c.stage << "/" << c.level << " +" << c.gain;
        EXPECT_EQ(shown(main->efx_skill_up), c.effect) << c.stage << "/" << c.level << " +" << c.gain;
        EXPECT_EQ(shown(main->btn_lvup), c.level_after == 9);
    }
    // The level-up effect plays once and hides itself.
    App::break_level = 0;
    App::total_level = 0;
    App::total_exp = 19;
    main->getExp(1);
    EXPECT_EQ(main->efx_skill_up->current(), "skill_up");
    run_seconds(0.6f);
    EXPECT_FALSE(shown(main->efx_skill_up));
}

TEST_F(ForgeTest, AStrikeSpendsAHammerAndOffersOneItemWhenTheAnimationEnds) {
    launch();
    main->show();
    App::total_power = 1;
    main->btnDaTie();
    EXPECT_EQ(App::total_power, 0);
    EXPECT_EQ(text(main->txt_total_power), "0");
    EXPECT_EQ(main->efx_datie->current(), "datie");
    EXPECT_EQ(audio_.play_count("anvil"), 1u);
    EXPECT_FALSE(shown(get));
    run_seconds(0.5f);
    EXPECT_TRUE(shown(get));
    EXPECT_EQ(main->efx_datie->current(), "dj");

    // Without hammers the press opens the hammer prompt and spends nothing.
    get->btnGet(0);
    main->btnDaTie();
    EXPECT_EQ(App::total_power, 0);
    EXPECT_TRUE(shown(ui_video));
    EXPECT_EQ(ui_video->txt_info->text, "观看完整视频，获得100锤子？");
    EXPECT_EQ(main->efx_datie->current(), "dj");
    run_seconds(0.5f);
    EXPECT_FALSE(shown(get));
}

TEST_F(ForgeTest, APressDuringTheStrikeRestartsItAndOneOfferFollows) {
    launch();
    main->show();
    App::total_power = 10;
    SharedFlags::is_sound = 0;
    main->btnDaTie();
    run_seconds(0.2f);
    main->btnDaTie();
    EXPECT_EQ(App::total_power, 8);
    EXPECT_EQ(audio_.play_count("anvil"), 0u);  // silent while the sound flag is off
    run_seconds(0.3f);
    EXPECT_FALSE(shown(get));  // the first strike was cut short
    run_seconds(0.2f);
    EXPECT_TRUE(shown(get));
    const Brandor::EquipData offered = get->get_equip_data();
    run_seconds(1.0f);  // nothing more follows
    EXPECT_EQ(get->get_equip_data(), offered);
}

TEST_F(ForgeTest, RewardVideosGrantHammersOrCoins) {
    launch();
    main->show();
    main->btnAdd(7);
    EXPECT_FALSE(shown(ui_video));

    main->btnAdd(1);
    EXPECT_TRUE(shown(ui_video));
    EXPECT_EQ(text(ui_video->txt_info), "观看完整视频，获得100金币？");
    EXPECT_EQ(App::total_money, 200);  // nothing before the video is watched
    ui_video->videoSuccess();
    EXPECT_FALSE(shown(ui_video));
    EXPECT_EQ(App::total_money, 300);
    EXPECT_EQ(text(main->txt_total_money), "300");
    EXPECT_TRUE(shown(ui_ts));
    EXPECT_EQ(text(ui_ts->txt_info), "金币 + 100");
    EXPECT_EQ(home_money_refreshed, 1);

    english = true;
    main->btnAdd(0);
    EXPECT_EQ(text(ui_video->txt_info), "Watch a whole video to get 100 hammers?");
    ui_video->videoSuccess();
    EXPECT_EQ(App::total_power, 300);
    EXPECT_EQ(text(main->txt_total_power), "300");
    EXPECT_EQ(text(ui_ts->txt_info), "Hammers + 100");
    EXPECT_EQ(home_money_refreshed, 1);

    // Without a video screen nothing opens and nothing is granted.
    app->ui_video = nullptr;
    main->btnAdd(0);
    EXPECT_EQ(App::total_power, 300);
}

TEST_F(ForgeTest, TheBottomBarLeadsToTheSurvivalGame) {
    launch();
    // This scene has no furnace (3): the press keeps the hub and reaches nothing else.
    struct Case {
        int index;
        bool hides;
        int home, map;
    } cases[] = {{1, false, 0, 0}, {2, false, 0, 0}, {3, false, 0, 0}, {0, true, 1, 0}, {4, true, 1, 1}};
    for (const Case& c : cases) {
        main->show();
        home_opened = map_opened = 0;
        main->btnDown(c.index);
        EXPECT_EQ(shown(main), !c.hides) << "btnDown(" << c.index << ")";
        EXPECT_EQ(home_opened, c.home) << "btnDown(" << c.index << ")";
        EXPECT_EQ(map_opened, c.map) << "btnDown(" << c.index << ")";
    }
    main->show();
    main->btnAllValue();
    EXPECT_TRUE(shown(ui_value));
}

TEST_F(ForgeTest, TheSoundSwitchSetsTheSharedFlagAndTheMusic) {
    launch();
    main->show();
    EXPECT_TRUE(shown(main->btn_on));
    EXPECT_FALSE(shown(main->btn_off));
    main->btnSet(0);
    EXPECT_EQ(SharedFlags::is_sound, 0);
    EXPECT_FALSE(shown(main->btn_on));
    EXPECT_TRUE(shown(main->btn_off));
    main->btnSet(5);
    EXPECT_EQ(SharedFlags::is_sound, 0);
    main->btnSet(1);
    EXPECT_EQ(SharedFlags::is_sound, 1);
    EXPECT_TRUE(shown(main->btn_on));
    EXPECT_EQ(music, (std::vector<bool>{false, true}));
}

TEST_F(ForgeTest, AFlyingIconLandsAndCounts) {
    launch();
    main->show();
    main->addHaoshi();
    ASSERT_EQ(main->efx_layer->child_count(), 1u);
    engine::Node* icon = main->efx_layer->child_at(0);
    EXPECT_FLOAT_EQ(icon->local_position().x, -300.0f);
    run_seconds(0.3f);
    EXPECT_EQ(App::total_haoshi, 0);
    EXPECT_GT(icon->local_position().x, -300.0f);
    run_seconds(0.3f);
    EXPECT_EQ(App::total_haoshi, 1);
    EXPECT_EQ(main->efx_layer->child_count(), 0u);
}

TEST_F(ForgeTest, AScreenWithoutWiringStillOpens) {
    launch();
    // The hub as a bare node (as a stand-in scene builds it): nothing wired, nothing breaks.
    auto& bare = scene_->root().add_child("bare").add_component<Brandor::UI_Main>();
    scene_->flush_awakes();
    engine::LogCapture log;
    bare.show();
    bare.btnDaTie();
    bare.btnDown(0);
    bare.btnAdd(0);
    bare.btnSet(1);
    EXPECT_FALSE(shown(&bare));
    EXPECT_TRUE(log.contains("open_home is not wired"));
}
