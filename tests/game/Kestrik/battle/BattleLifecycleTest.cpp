// Opening and clearing a battle, the head-up texts, pause and revive.
#include "BattleFixture.h"
#include "Kestrik/battle/ImgMap.h"
#include "engine/Sprite.h"

// Checks the clock text, then takes whole battles through opening, clearing and reopening. Each
// battle test opens a map through the fixture, advances it with run_steps or run_seconds, and
// reads the texts, the layers and the static AppGame values. Those statics are not tied to one
// battle, so the tests write them by hand and either call dealUI to refresh the texts or open
// another battle to see them reset. Removed nodes are looked for only after a further step has
// run.
TEST(TimeToString, FormatsWholeMinutesAndSeconds) {
    const struct {
        float in;
        // Fractions are cut, not rounded: 61.9 gives 01:01 and 59.99 still gives 00:59. Minutes
        // are not carried into hours, so 6000 seconds read 100:00.
        const char* out;
    } cases[] = {{600, "10:00"}, {0, "00:00"}, {61.9f, "01:01"}, {59, "00:59"}, {59.99f, "00:59"}, {3599, "59:59"},
                 {6000, "100:00"}};
    for (const auto& c : cases) EXPECT_EQ(UI_Game::TimeToString(c.in), c.out) << c.in;
}

class BattleLifecycle : public BattleTest {};

TEST_F(BattleLifecycle, OpensOnTheMapWithAFreshClock) {
    EXPECT_FALSE(shown(game));
    open(1);
    EXPECT_TRUE(shown(game));
    EXPECT_EQ(AppGame::game_fight_index, 1);
    EXPECT_EQ(game->GameTime, 600);
    EXPECT_EQ(game->txt_time->text, "10:00");
    EXPECT_EQ(game->txt_level->text, "Lv.1");
    EXPECT_EQ(game->game_is_win, UI_Game::None);
    // Count is the value game_result holds while no result has been reached; it is not a number of
    // results.
    EXPECT_EQ(AppGame::game_result, AppGame::Count);
    EXPECT_FALSE(game->img_boss_hp->active_self());
}

TEST_F(BattleLifecycle, MapTilesShowThePicturesOfTheMapBeingPlayed) {
    // Map 0 comes after map 2 on purpose: tiles that kept the picture of an earlier battle would
    // fail on the second or third round.
    for (int map : {2, 0, 1}) {
        open(map);
        std::vector<ImgMap*> pieces;
        game->game_bg->get_components_in_children(pieces, true);
        ASSERT_GT(pieces.size(), 60u);
        const std::string prefix = "maps/map" + std::to_string(map) + "_";
        // rfind with start position 0 can match only at the very beginning, so this is a "starts
        // with" test and the rest of the picture name is left free.
        for (ImgMap* m : pieces) EXPECT_EQ(m->img_bg->sprite.rfind(prefix, 0), 0u) << m->img_bg->sprite;
    }
}

TEST_F(BattleLifecycle, CleanGameRemovesEachLayersOwnTagsOnly) {
    open(0);
    sturdy_hero();
    const struct {
        // A pointer to member lets one table name the layer for each row; game->*c.layer turns it
        // into the node.
        engine::Node* UI_Game::*layer;
        const char* tag;
        bool removed;
    } cases[] = {
        {&UI_Game::sp_layer, "efx", true},         {&UI_Game::sp_layer, "game_enemy", true},
        {&UI_Game::sp_layer, "js_hand", true},     {&UI_Game::sp_layer, "partner", true},
        {&UI_Game::sp_layer, "bullet", false},     {&UI_Game::sp_layer, "item", false},
        {&UI_Game::sp_layer, "", false},           {&UI_Game::bullet_layer, "bullet", true},
        {&UI_Game::bullet_layer, "efx", false},    {&UI_Game::bullet_layer, "num", false},
        {&UI_Game::hun_layer, "item", true},       {&UI_Game::hun_layer, "jianshu", true},
        {&UI_Game::hun_layer, "efx", true},        {&UI_Game::hun_layer, "fuzhou", true},
        {&UI_Game::hun_layer, "js_hand", true},    {&UI_Game::hun_layer, "toward", true},
        {&UI_Game::hun_layer, "game_enemy", false}, {&UI_Game::hun_layer, "bullet", false},
        {&UI_Game::num_layer, "num", true},        {&UI_Game::num_layer, "item", false},
    };
    std::vector<engine::NodeRef> made;
    for (const auto& c : cases) {
        engine::Node& n = (game->*c.layer)->add_child(std::string("probe_") + c.tag);
        n.set_tag(c.tag);
        // A NodeRef tests false once its node is gone, so the probes can be examined after the
        // cleaning without touching a dead node.
        made.push_back(&n);
    }
    game->cleanGame();
    // The step gives removals time to take effect before the references are read.
    run_steps(1);
    for (std::size_t i = 0; i < made.size(); ++i)
        EXPECT_EQ(!made[i], cases[i].removed) << (game->*cases[i].layer)->name() << " tag '" << cases[i].tag << "'";
    EXPECT_TRUE(shown(role)) << "the hero lives on the sprite layer and stays";
}

TEST_F(BattleLifecycle, TheHeadUpTextsShowCoinsAndHitPointsLeft) {
    open(0);
    // The plate shows base_hp_add less the damage in game_del_hp, here 120 - 45 = 75. addJiaxueNum
    // brings the damage back to 0, and the text returns to 120 without a further dealUI call from
    // the test.
    AppGame::base_hp_add = 120;
    AppGame::game_del_hp = 45;
    AppGame::game_get_money = 17;
    game->dealUI();
    EXPECT_EQ(game->txt_get_hun->text, "17");
    EXPECT_EQ(game->txt_role_hp->text, "75");
    game->addJiaxueNum();
    EXPECT_EQ(AppGame::game_del_hp, 0);
    EXPECT_EQ(game->txt_role_hp->text, "120");
    // Six digits fit the plate as they are; more are shortened rather than wrapped.
    for (const auto& [hp, shown] : {std::pair{999999, "999999"}, {1000000, "1.00M"}, {1234567890, "1.23B"}}) {
        // The damage is already 0 here, so the text is hp itself. Inside this loop the name shown
        // is the expected text and hides the helper of the same name.
        AppGame::base_hp_add = hp;
        game->dealUI();
        EXPECT_EQ(game->txt_role_hp->text, shown) << hp;
    }
}

TEST_F(BattleLifecycle, ANewBattleStartsFromScratch) {
    open(0);
    sturdy_hero();
    run_seconds(70);  // a step and a big wave in
    ASSERT_GT(count(game->sp_layer, "game_enemy"), 0);
    // Money, level, clock and outcome get values that a fresh battle does not have, so open(2)
    // must reset every one of them to pass.
    AppGame::game_get_money = 9;
    game->dealExp(1, 5);
    game->GameTime = 12;
    game->game_is_win = UI_Game::Lose;
    open(2);
    EXPECT_EQ(game->game_battle_step, 0);
    EXPECT_EQ(game->GameTime, 600);
    EXPECT_EQ(game->game_level, 0);
    EXPECT_EQ(game->game_is_win, UI_Game::None);
    EXPECT_EQ(AppGame::game_get_money, 0);
    EXPECT_EQ(game->txt_get_hun->text, "0");
    EXPECT_EQ(role->node().position(), engine::Vec3{});
    run_steps(1);
    EXPECT_EQ(count(game->sp_layer, "game_enemy"), 0);
    EXPECT_EQ(count(game->hun_layer, "efx") + count(game->hun_layer, "item"), 0);
    // The enemy list is map 2's.
    bool has_boss2 = false;
    for (const EnemyData& d : game->enemyDataList) has_boss2 = has_boss2 || d.en_id == 12;
    EXPECT_TRUE(has_boss2);
    // One entry for each row of map 2's table: entries kept from map 0 would make the list longer
    // even though the boss is found.
    EXPECT_EQ(game->enemyDataList.size(), csv->enemy_data[2].rows());
}

TEST_F(BattleLifecycle, TheHeadUpDisplayComesAndGoesWithTheBattle) {
    EXPECT_FALSE(game->hud_root->active_self());
    open(0);
    EXPECT_TRUE(game->hud_root->active_self());
    game->hide();
    EXPECT_FALSE(game->hud_root->active_self());
}

TEST_F(BattleLifecycle, AFirstBattleShowsTheTutorialAndStaysFrozenUntilItCloses) {
    open(0, false);
    EXPECT_TRUE(shown(app->ui_teach));
    run_seconds(3);
    // Three seconds pass here with the clock still at 600, and the same three seconds after
    // btnClose must lower it, so the box alone accounts for the stop.
    EXPECT_EQ(game->GameTime, 600);
    app->ui_teach->btnClose();
    run_seconds(3);
    EXPECT_LT(game->GameTime, 600);
    open(0, false);
    EXPECT_FALSE(shown(app->ui_teach)) << "the next battle does not show it";
}
