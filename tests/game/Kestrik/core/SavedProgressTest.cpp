// Stored progress: keys, map unlocks after a battle, the coin purse, the daily rollover and the
// weapon inventory's stored form.
#include <gtest/gtest.h>

#include "AppSceneFixture.h"

namespace {

using SavedProgressTest = AppSceneTest;

TEST_F(SavedProgressTest, IndexedKeysAndDefaultsAsStored) {
    EXPECT_EQ(AppGame::getMapOpen(0), 2);
    EXPECT_EQ(AppGame::getMapOpen(1), 0);
    EXPECT_EQ(AppGame::is_sound, 1);
    EXPECT_EQ(Brandor::App::total_money, 200);
    data_->settings().set_int("map_open0", 0);
    EXPECT_EQ(AppGame::getMapOpen(0), 2) << "map 0 is never read from the store";

    AppGame::setPartnerAtk(0, 3);
    AppGame::setPartnerSpeed(1, 4);
    AppGame::setPartnerState(0, 1);
    AppGame::setMapOpen(2, 1);
    AppGame::sign_video_count = 2;
    AppGame::value_atk = 7;
    auto stored = reread();
    EXPECT_EQ(stored->get_int("partner_atk0"), 3);
    EXPECT_EQ(stored->get_int("partner_speed1"), 4);
    EXPECT_EQ(stored->get_int("partner_state0"), 1);
    EXPECT_EQ(stored->get_int("map_open2"), 1);
    EXPECT_EQ(stored->get_int("sign_video_count"), 2);
    EXPECT_EQ(stored->get_int("value_atk"), 7);
    EXPECT_EQ(AppGame::getPartnerAtk(0), 3);
    EXPECT_EQ(AppGame::getPartnerAtk(1), 0);
    // The hero's stats read the forge totals (no equipment yet), not their own keys.
    EXPECT_EQ(AppGame::value_atk, 0);
}

struct ResultCase {
    const char* name;
    int map;
    AppGame::Result_type result;
    int map1_before, map2_before;
    int map1_after, map2_after;
};

TEST_F(SavedProgressTest, ResultGameUnlocksTheNextMapOnlyAfterAWin) {
    const ResultCase cases[] = {
        {"win map 0, map 1 locked", 0, AppGame::Win, 0, 0, 1, 0},
        {"win map 0 again", 0, AppGame::Win, 1, 0, 1, 0},
        {"win map 0, map 1 open", 0, AppGame::Win, 2, 0, 2, 0},
        {"lose map 0", 0, AppGame::Lose, 0, 0, 0, 0},
        {"win map 1, map 2 locked", 1, AppGame::Win, 2, 0, 2, 1},
        {"win map 1, map 2 earned", 1, AppGame::Win, 2, 1, 2, 1},
        {"win map 1, map 2 open", 1, AppGame::Win, 2, 2, 2, 2},
        {"lose map 1", 1, AppGame::Lose, 2, 0, 2, 0},
        {"win map 2 unlocks nothing", 2, AppGame::Win, 0, 0, 0, 0},
    };
    AppGame::has_agree = 1;
    launch();
    for (const ResultCase& c : cases) {
        SCOPED_TRACE(c.name);
        AppGame::setMapOpen(1, c.map1_before);
        AppGame::setMapOpen(2, c.map2_before);
        AppGame::game_fight_index = c.map;
        AppGame::game_result = AppGame::Count;
        app->ui_end->hide();

        app->resultGame(c.result);
        EXPECT_EQ(AppGame::game_result, c.result);
        EXPECT_EQ(AppGame::getMapOpen(1), c.map1_after);
        EXPECT_EQ(AppGame::getMapOpen(2), c.map2_after);
        EXPECT_TRUE(shown(app->ui_end));
        EXPECT_EQ(reread()->get_int("map_open1"), c.map1_after);
    }
}

TEST_F(SavedProgressTest, CheckMoneyTakesThePriceOnlyWhenThePurseHoldsIt) {
    struct Case {
        int total, price;
        bool ok;
        int after;
    };
    const Case cases[] = {
        {200, 200, true, 0}, {199, 200, false, 199}, {0, 0, true, 0}, {500, 1, true, 499}, {0, 1, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.total) + " - " + std::to_string(c.price));
        Brandor::App::total_money = c.total;
        EXPECT_EQ(AppGame::checkMoney(c.price), c.ok);
        EXPECT_EQ(reread()->get_int("total_money"), c.after);
    }
}

TEST_F(SavedProgressTest, AddMoneyAddsThenRunsItsAction) {
    EXPECT_EQ(reread()->get_int("total_money", -1), -1);
    AppGame::AddMoney(35);  // no action: only adds, to the default purse
    EXPECT_EQ(reread()->get_int("total_money"), 235);
    int seen = -1;
    AppGame::AddMoney(5, [&] { seen = Brandor::App::total_money; });
    EXPECT_EQ(seen, 240) << "the action runs after the coins are in";
}

struct DayCase {
    const char* name;
    int day_time;
    int has_normal, normal_count, has_video, video_count;
    AppGame::LocalDate date;
    int day_after;
    int has_normal_after, normal_count_after, has_video_after, video_count_after;
};

TEST_F(SavedProgressTest, ResetDayRollsTheSignInCountersOver) {
    const DayCase cases[] = {
        {"fresh install", 0, 0, 0, 0, 0, {3, 10}, 100, 0, 0, 0, 0},
        {"after a free sign-in", 99, 1, 0, 0, 0, {3, 10}, 100, 0, 1, 0, 0},
        {"after both sign-ins", 99, 1, 2, 1, 4, {3, 10}, 100, 0, 3, 0, 5},
        {"counts stop at five", 99, 1, 5, 1, 5, {3, 10}, 100, 0, 5, 0, 5},
        {"same day: nothing", 100, 1, 2, 1, 2, {3, 10}, 100, 1, 2, 1, 2},
        {"new year", 12 * 30 + 31, 1, 0, 0, 3, {1, 1}, 31, 0, 1, 0, 3},
    };
    for (const DayCase& c : cases) {
        SCOPED_TRACE(c.name);
        AppGame::day_time = c.day_time;
        AppGame::has_sign_normal = c.has_normal;
        AppGame::sign_normal_count = c.normal_count;
        AppGame::has_sign_video = c.has_video;
        AppGame::sign_video_count = c.video_count;
        AppGame::date_source = [&] { return c.date; };
        engine::LogCapture log;
        AppGame::resetDay();
        auto s = reread();
        EXPECT_EQ(s->get_int("day_time"), c.day_after);
        EXPECT_EQ(s->get_int("has_sign_normal"), c.has_normal_after);
        EXPECT_EQ(s->get_int("sign_normal_count"), c.normal_count_after);
        EXPECT_EQ(s->get_int("has_sign_video"), c.has_video_after);
        EXPECT_EQ(s->get_int("sign_video_count"), c.video_count_after);
        EXPECT_EQ(log.contains("====== resetDay ====="), c.day_time != c.day_after);
    }
}

TEST_F(SavedProgressTest, TwoRolloversOnOneDayCountOnce) {
    AppGame::date_source = [] { return AppGame::LocalDate{6, 1}; };
    AppGame::has_sign_normal = 1;
    AppGame::resetDay();
    AppGame::has_sign_normal = 1;  // signed in again the same day
    AppGame::resetDay();
    EXPECT_EQ(AppGame::sign_normal_count, 1);
    EXPECT_EQ(AppGame::has_sign_normal, 1);
}

TEST_F(SavedProgressTest, TheWeaponInventoryIsStoredAsCompactJsonInDeclaredOrder) {
    const std::string text =
        R"({"weapon_list":[{"weapon_index":1,"weapon_level":2,"is_equip":true},)"
        R"({"weapon_index":3,"weapon_level":0,"is_equip":false}]})";
    data_->settings().set_string("WeaponManager", text);
    engine::LogCapture log;
    AppGame::has_agree = 1;
    launch();
    ASSERT_EQ(app->weaponManager.weapon_list.size(), 2u);
    EXPECT_EQ(app->weaponManager.weapon_list[0].weapon_index, 1);
    EXPECT_EQ(app->weaponManager.weapon_list[0].weapon_level, 2);
    EXPECT_TRUE(app->weaponManager.weapon_list[0].is_equip);
    EXPECT_EQ(app->weaponManager.weapon_list[1].weapon_index, 3);
    EXPECT_TRUE(log.contains("WeaponManager 2 = " + text));

    app->weaponManager.weapon_list.push_back({0, 3, false});
    app->saveWeaponData();
    EXPECT_EQ(reread()->get_string("WeaponManager"),
              R"({"weapon_list":[{"weapon_index":1,"weapon_level":2,"is_equip":true},)"
              R"({"weapon_index":3,"weapon_level":0,"is_equip":false},)"
              R"({"weapon_index":0,"weapon_level":3,"is_equip":false}]})");
    EXPECT_FALSE(reread()->has_key("WeaponManager_broken"));
}

TEST_F(SavedProgressTest, AnUnreadableWeaponInventoryIsKeptAsideAndTheGameStarts) {
    const std::string cases[] = {
        R"({"weapon_list":[{"weapon_index":1,"weapon_le)",              // cut short
        R"({"weapon_list":5})",                                          // not a list
        R"({"weapon_list":[{"weapon_index":"two","weapon_level":0}]})",  // wrong type
        "[]",                                                            // not a record
    };
    AppGame::has_agree = 1;
    for (const std::string& text : cases) {
        SCOPED_TRACE(text);
        data_->settings().delete_key("WeaponManager_broken");
        data_->settings().set_string("WeaponManager", text);
        engine::LogCapture log;
        restart();
        EXPECT_TRUE(shown(cover)) << "the game still starts";
        EXPECT_TRUE(app->weaponManager.weapon_list.empty());
        auto s = reread();
        EXPECT_EQ(s->get_string("WeaponManager_broken"), text);
        EXPECT_EQ(s->get_string("WeaponManager"), R"({"weapon_list":[]})");
        EXPECT_TRUE(log.contains("WeaponManager_broken"));
    }

    // A second damaged text does not overwrite the first one kept aside.
    data_->settings().set_string("WeaponManager", "{oops");
    restart();
    auto s = reread();
    EXPECT_EQ(s->get_string("WeaponManager_broken"), cases[3]);
    EXPECT_EQ(s->get_string("WeaponManager_broken1"), "{oops");
}

}  // namespace
