// The reward screen through the real scene: weapon draws from the home screen's draw button (the
// guaranteed level-3 draw every eleventh time, the price, the toast without coins), stat boosts
// (what the screen shows is what the stored stats gain, and the hero fights with it) and coins.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "Brandor/App.h"
#include "Brandor/Manager/EquipData.h"
#include "HomeFixture.h"
#include "Kestrik/battle/UI_Game.h"
#include "Kestrik/core/AppGame.h"
#include "Kestrik/screens/UI_Get.h"

namespace {

const char* const kDrawButton = "ui/ui_main/btn_main0";
const char* const kCounter = "ui/ui_main/txt_weapon_info";

class UI_GetTest : public HomeTest {
protected:
    UI_Get& get() const { return *app->ui_get; }
    /// The shown stars of the weapon panel.
    int shown_stars() const {
        int n = 0;
        for (const engine::Node* s : get().img_wp_star) n += s->active_in_hierarchy() ? 1 : 0;
        return n;
    }
};

// Several seeds: whatever the bag yields, the ten draws before the guarantee never give level 3,
// and the eleventh always does.
class DrawSequence : public UI_GetTest, public ::testing::WithParamInterface<std::uint64_t> {};

TEST_P(DrawSequence, TenDrawsGiveLevelsZeroToTwoAndTheEleventhLevelThree) {
    build(false, GetParam());
    Brandor::App::total_money = 12 * UI_Main::DRAW_PRICE;
    open_home();
    EXPECT_EQ(text(kCounter), "还有10次必得4星武器");

    std::set<int> kinds;
    for (int draw = 1; draw <= 12; ++draw) {
        if (draw == 10) {
            EXPECT_EQ(text(kCounter), "还有1次必得4星武器") << "count 9";
        }
        if (draw == 11) {
            EXPECT_EQ(text(kCounter), "下次必得4星武器") << "count 10";
        }
        press(kDrawButton);
        ASSERT_TRUE(shown("ui/ui_get/weapon_layer")) << "draw " << draw;
        EXPECT_FALSE(shown("ui/ui_get/value_layer"));
        EXPECT_FALSE(shown("ui/ui_get/money_layer"));
        ASSERT_EQ(app->weaponManager.weapon_list.size(), static_cast<std::size_t>(draw));
        const WeaponData& got = app->weaponManager.weapon_list.back();
        if (draw == 11) {
            EXPECT_EQ(got.weapon_level, 3) << "the eleventh draw is the guaranteed one";
            EXPECT_EQ(AppGame::weapon_get_count, 0) << "and starts the count again";
        } else {
            EXPECT_GE(got.weapon_level, 0) << "draw " << draw;
            EXPECT_LE(got.weapon_level, 2) << "draw " << draw;
            EXPECT_EQ(AppGame::weapon_get_count, draw % 11) << "draw " << draw;
        }
        EXPECT_FALSE(got.is_equip);
        kinds.insert(got.weapon_index);
        EXPECT_EQ(text("ui/ui_get/weapon_layer/txt_weapon"), got.weapon_name());
        EXPECT_EQ(shown_stars(), got.weapon_level + 1);
        EXPECT_EQ(get().img_weapon->sprite, "weapons/weapon_" + std::to_string(got.weapon_index) + "_" +
                                                std::to_string(got.weapon_level));
        press("ui/ui_get/btn_ok");
        EXPECT_FALSE(shown("ui/ui_get"));
    }
    EXPECT_EQ(text(kCounter), "还有9次必得4星武器") << "the confirm refreshes the home screen";
    EXPECT_GT(kinds.size(), 1u) << "the kind is drawn too";
    EXPECT_EQ(Brandor::App::total_money, 0);

    // Every draw was stored: a later run finds the same inventory and count.
    const std::vector<WeaponData> before = app->weaponManager.weapon_list;
    restart();
    ASSERT_EQ(app->weaponManager.weapon_list.size(), before.size());
    for (std::size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(app->weaponManager.weapon_list[i].weapon_index, before[i].weapon_index);
        EXPECT_EQ(app->weaponManager.weapon_list[i].weapon_level, before[i].weapon_level);
    }
    EXPECT_EQ(text(kCounter), "还有9次必得4星武器");
}

INSTANTIATE_TEST_SUITE_P(Seeds, DrawSequence, ::testing::Values(1u, 7u, 2024u));

// Over many draws the bag's three levels all come up, level 0 most often.
TEST_F(UI_GetTest, TheBagGivesEveryLevelBelowThree) {
    build();
    open_home();
    std::map<int, int> levels;
    for (int i = 0; i < 80; ++i) {
        AppGame::weapon_get_count = 0;  // keep the guarantee away
        get().init(UI_Get::Weapon, -1);
        ++levels[app->weaponManager.weapon_list.back().weapon_level];
    }
    EXPECT_EQ(levels.count(3), 0u);
    EXPECT_GT(levels[2], 0);
    EXPECT_GT(levels[0], levels[1]);
    EXPECT_GT(levels[1], levels[2]);
}

struct PriceCase {
    int purse;
    bool english;
    bool draws;
    const char* toast;  // null: no toast
};

class DrawPrice : public UI_GetTest, public ::testing::WithParamInterface<PriceCase> {};

TEST_P(DrawPrice, ADrawCostsTwoHundredCoinsOrTakesNothingAndShowsTheToast) {
    const PriceCase& c = GetParam();
    build(c.english);
    Brandor::App::total_money = c.purse;
    open_home();
    EXPECT_EQ(text("ui/ui_main/top/money/txt_money"), std::to_string(c.purse));

    press(kDrawButton);
    EXPECT_EQ(shown("ui/ui_get"), c.draws);
    EXPECT_EQ(app->weaponManager.weapon_list.size(), c.draws ? 1u : 0u);
    EXPECT_EQ(AppGame::weapon_get_count, c.draws ? 1 : 0);
    const int left = c.draws ? c.purse - UI_Main::DRAW_PRICE : c.purse;
    EXPECT_EQ(Brandor::App::total_money, left);
    EXPECT_EQ(text("ui/ui_main/top/money/txt_money"), std::to_string(left));
    EXPECT_EQ(shown("ui/ui_ts"), c.toast != nullptr);
    if (c.toast) {
        EXPECT_EQ(text("ui/ui_ts/txt_ts"), c.toast);
        press("ui/ui_ts/btn_close");
        EXPECT_FALSE(shown("ui/ui_ts"));
    }
}

INSTANTIATE_TEST_SUITE_P(Purses, DrawPrice,
                         ::testing::Values(PriceCase{200, false, true, nullptr},
                                           PriceCase{199, false, false, "金币不足"},
                                           PriceCase{0, true, false, "Not enough gold coins"},
                                           PriceCase{1000, true, true, nullptr}));

// A stat reward shows one to three of its three lines, each a different stat with an amount from
// 1 to 5, and the stored boosts grow by exactly what is shown.
TEST_F(UI_GetTest, AStatRewardShowsOneToThreeDifferentStatsWithAmountsOneToFive) {
    build();
    open_home();
    const char* const zh[3] = {"生命 + ", "攻击 + ", "防御 + "};
    std::set<int> counts, amounts;
    for (int round = 0; round < 40; ++round) {
        int boost_before[3];
        for (int s = 0; s < 3; ++s) boost_before[s] = AppGame::getValueBoost(s);
        get().init(UI_Get::Value, -1);
        run_frames(1);
        ASSERT_TRUE(shown("ui/ui_get/value_layer"));
        EXPECT_FALSE(shown("ui/ui_get/weapon_layer"));
        int lines = 0;
        for (int s = 0; s < 3; ++s) {
            const std::string path = "ui/ui_get/value_layer/txt_value" + std::to_string(s);
            const int gained = AppGame::getValueBoost(s) - boost_before[s];
            EXPECT_EQ(shown(path), gained > 0) << "line " << s << " shows exactly when stat " << s << " grew";
            EXPECT_EQ(shown("ui/ui_get/value_layer/line" + std::to_string(s)), gained > 0);
            if (!shown(path)) continue;
            ++lines;
            EXPECT_GE(gained, 1);
            EXPECT_LE(gained, 5);
            EXPECT_EQ(text(path), zh[s] + std::to_string(gained));
            amounts.insert(gained);
        }
        EXPECT_GE(lines, 1);
        EXPECT_LE(lines, 3);
        counts.insert(lines);
        press("ui/ui_get/btn_ok");
    }
    EXPECT_EQ(counts, (std::set<int>{1, 2, 3})) << "one, two and three lines all come up";
    EXPECT_EQ(amounts, (std::set<int>{1, 2, 3, 4, 5}));
}

TEST_F(UI_GetTest, TheCoinRewardShowsPlusTheSumAndFillsThePurse) {
    build(true);
    Brandor::App::total_money = 40;
    open_home();
    get().init(UI_Get::Money, 500);
    EXPECT_TRUE(shown("ui/ui_get/money_layer"));
    EXPECT_FALSE(shown("ui/ui_get/weapon_layer"));
    EXPECT_FALSE(shown("ui/ui_get/value_layer"));
    EXPECT_EQ(text("ui/ui_get/money_layer/txt_money"), "+ 500");
    EXPECT_EQ(Brandor::App::total_money, 540);
    press("ui/ui_get/btn_ok");
    EXPECT_EQ(text("ui/ui_main/top/money/txt_money"), "540");

    get().init(7, 0);  // a kind without a panel
    EXPECT_TRUE(shown("ui/ui_get"));
    for (const char* layer : {"weapon_layer", "value_layer", "money_layer"})
        EXPECT_FALSE(shown(std::string("ui/ui_get/") + layer)) << layer;
}

// The stored keys hold the boosts; the stats are the forge totals plus them. A boost shows on the
// home screen and the hero carries it into the next battle, and equipping forge items still
// moves the stats.
TEST_F(UI_GetTest, ABoostReachesTheHomeScreenAndTheHeroAndForgeItemsStillMoveTheStats) {
    build();
    Brandor::EquipData armour;
    armour.equip_type = 2;
    armour.equip_lv = 3;
    armour.equip_quality = 2;
    armour.battle_index = 0;
    forge->equipManager.equip_list.push_back(armour);
    forge->SaveEquipData();
    open_home();
    auto forge_total = [this](int index) { return static_cast<int>(forge->getTotalValue(index)); };
    const int hp0 = forge_total(1), atk0 = forge_total(0), def0 = forge_total(2);
    ASSERT_GT(hp0, 0) << "the armour gives hit points";
    EXPECT_EQ(text("ui/ui_main/stats/stat0/value0"), std::to_string(hp0));
    EXPECT_EQ(text("ui/ui_main/hero/txt_hp"), std::to_string(hp0));

    for (int i = 0; i < 3; ++i) {
        get().init(UI_Get::Value, -1);
        press("ui/ui_get/btn_ok");
    }
    const int boost[3] = {AppGame::getValueBoost(0), AppGame::getValueBoost(1), AppGame::getValueBoost(2)};
    ASSERT_GT(boost[0] + boost[1] + boost[2], 0);
    EXPECT_EQ(Prefs::get_int("value_hp"), boost[0]) << "the key holds the boost, not the total";
    EXPECT_EQ(Prefs::get_int("value_atk"), boost[1]);
    EXPECT_EQ(Prefs::get_int("value_def"), boost[2]);
    EXPECT_EQ(AppGame::value_hp, hp0 + boost[0]);
    EXPECT_EQ(text("ui/ui_main/stats/stat0/value0"), std::to_string(hp0 + boost[0]));
    EXPECT_EQ(text("ui/ui_main/stats/stat1/value1"), std::to_string(atk0 + boost[1]));
    EXPECT_EQ(text("ui/ui_main/stats/stat2/value2"), std::to_string(def0 + boost[2]));
    EXPECT_EQ(text("ui/ui_main/hero/txt_hp"), std::to_string(hp0 + boost[0]));

    // A better armour worn in the forge moves the stats, the boosts stay on top.
    forge->equipManager.equip_list[0].equip_lv = 9;
    forge->SaveEquipData();
    const int hp1 = forge_total(1), def1 = forge_total(2);
    ASSERT_GT(hp1, hp0);
    restart();
    EXPECT_EQ(text("ui/ui_main/stats/stat0/value0"), std::to_string(hp1 + boost[0])) << "kept over a restart";
    EXPECT_EQ(text("ui/ui_main/stats/stat2/value2"), std::to_string(def1 + boost[2]));

    // Into battle with a weapon: the hero starts with the totals and the boosts.
    own_weapons({0});
    app->weaponManager.weapon_list[0].is_equip = true;
    app->saveWeaponData();
    start_battle();
    ASSERT_TRUE(app->ui_game->node().active_in_hierarchy()) << "the battle opened";
    EXPECT_EQ(AppGame::base_hp_add, hp1 + boost[0]);
    EXPECT_EQ(AppGame::base_atk_add, forge_total(0) + boost[1]);
    EXPECT_EQ(AppGame::base_def_add, def1 + boost[2]);
}

}  // namespace
