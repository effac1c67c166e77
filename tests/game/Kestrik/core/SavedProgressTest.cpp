// Stored progress: keys, map unlocks after a battle, the coin purse, the daily rollover and the
// weapon inventory's stored form.
#include <gtest/gtest.h>

#include <iterator>

#include "AppSceneFixture.h"
#include "Kestrik/skills/SkillManager.h"
#include "scene/GameScene.h"

namespace {

using SavedProgressTest = AppSceneTest;

TEST_F(SavedProgressTest, IndexedKeysAndDefaultsAsStored) {
    EXPECT_EQ(AppGame::getMapOpen(0), 2);
    EXPECT_EQ(AppGame::getMapOpen(1), 0);
    EXPECT_EQ(AppGame::is_sound, 1);
    EXPECT_EQ(Brandor::App::total_money, 200);
    // A stored 0 would lock the first map if it were read, so the unchanged 2 shows that the
    // getter ignores the key.
    data_->settings().set_int("map_open0", 0);
    EXPECT_EQ(AppGame::getMapOpen(0), 2) << "map 0 is never read from the store";

    // The index is appended to the key name, so partner 0's attack is stored under partner_atk0
    // and partner 1's speed under partner_speed1. Changing this form would orphan the values in
    // existing saves.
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
    // Partner 1's attack was never set, so reading 0 shows that the two partners do not share a
    // key.
    EXPECT_EQ(AppGame::getPartnerAtk(1), 0);
    // The key holds the boost; the stat is the forge total (nothing worn yet) plus the boost.
    EXPECT_EQ(AppGame::value_atk, 7);
    EXPECT_EQ(AppGame::value_hp, 0);
}

// The before and after columns hold the states of maps 1 and 2, where 0 is locked, 1 is earned by
// a win and 2 is open.
struct ResultCase {
    const char* name;
    int map;
    AppGame::Result_type result;
    int map1_before, map2_before;
    int map1_after, map2_after;
};

// A win lifts the next map from 0 to 1 and leaves a 1 or 2 as it is, so replaying a map never
// takes back an opened one. A loss changes neither map, and map 2 has no successor to unlock.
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
        // The cases share one running scene, so the result and the end screen are reset first.
        // Otherwise values left by the previous case could satisfy the checks below.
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
    // A price equal to the purse is accepted and leaves 0, and a price of 0 passes even on an
    // empty purse. A refused price leaves the coins untouched: 199 against 200 stays 199.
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
    // The default purse of 200 exists only as a fallback until the first change. The key is absent
    // here, and adding 35 then stores 235.
    EXPECT_EQ(reread()->get_int("total_money", -1), -1);
    AppGame::AddMoney(35);  // no action: only adds, to the default purse
    EXPECT_EQ(reread()->get_int("total_money"), 235);
    int seen = -1;
    AppGame::AddMoney(5, [&] { seen = Brandor::App::total_money; });
    // The value is checked right after the call, so the action must run before AddMoney returns.
    // It sees 235 + 5 = 240.
    EXPECT_EQ(seen, 240) << "the action runs after the coins are in";
}

// Each row gives the stored day number, the two sign-in flags with their counts, today's date, and
// the same five values after the rollover. The day number is month * 30 + day, so March 10th is 3
// * 30 + 10 = 100.
struct DayCase {
    const char* name;
    int day_time;
    int has_normal, normal_count, has_video, video_count;
    AppGame::LocalDate date;
    int day_after;
    int has_normal_after, normal_count_after, has_video_after, video_count_after;
};

// On a new day each flag that is set adds one to its own count, up to five, and both flags are
// cleared. A flag that is not set leaves its count alone, so missing a day costs no progress.
TEST_F(SavedProgressTest, ResetDayRollsTheSignInCountersOver) {
    build();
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
        // The date comes from the row instead of the machine's clock, which keeps the outcome the
        // same on whatever day the test runs.
        app->date_source = [&] { return c.date; };
        engine::LogCapture log;
        AppGame::resetDay();
        auto s = reread();
        EXPECT_EQ(s->get_int("day_time"), c.day_after);
        EXPECT_EQ(s->get_int("has_sign_normal"), c.has_normal_after);
        EXPECT_EQ(s->get_int("sign_normal_count"), c.normal_count_after);
        EXPECT_EQ(s->get_int("has_sign_video"), c.has_video_after);
        EXPECT_EQ(s->get_int("sign_video_count"), c.video_count_after);
        // The log line appears exactly when the day changes, so a call on the same day must stay
        // silent.
        EXPECT_EQ(log.contains("====== resetDay ====="), c.day_time != c.day_after);
    }
}

TEST_F(SavedProgressTest, ResetDayTellsTheThirtyFirstFromTheFirstByTheStoredDate) {
    // The day number makes the 31st and the next month's 1st one day (1 * 30 + 31 == 2 * 30 + 1);
    // the stored date tells them apart, and a save without one compares day numbers as before.
    struct StampCase {
        // The stamp is year * 10000 + month * 100 + day, so February 1st 2025 becomes 20250201. A
        // stamp of 0 stands for a save that has no date yet.
        const char* name;
        int day_time, stamp;
        AppGame::LocalDate date;
        bool rolls;
        int stamp_after;
    };
    // When both the save and today's date carry a year, the stamps decide; otherwise the day
    // numbers do. An old save with the same day number does not roll, but it still receives its
    // stamp, so the next comparison can use it. A date without its year leaves the stored stamp
    // alone.
    const StampCase cases[] = {
        {"the 31st, then the 1st", 61, 20250131, {2, 1, 2025}, true, 20250201},
        {"the same date again", 61, 20250201, {2, 1, 2025}, false, 20250201},
        {"a year on, the same day number", 61, 20240201, {2, 1, 2025}, true, 20250201},
        {"a save without a date, same day number", 61, 0, {2, 1, 2025}, false, 20250201},
        {"a save without a date, a new day number", 60, 0, {2, 1, 2025}, true, 20250201},
        {"a date without its year", 61, 20250131, {2, 1}, false, 20250131},
    };
    build();
    for (const StampCase& c : cases) {
        SCOPED_TRACE(c.name);
        AppGame::day_time = c.day_time;
        AppGame::day_stamp = c.stamp;
        // With the free sign-in marked as taken and a count of 2, a rollover is visible as 3 with
        // the flag cleared, and no rollover as 2 with the flag kept.
        AppGame::has_sign_normal = 1;
        AppGame::sign_normal_count = 2;
        app->date_source = [&] { return c.date; };
        AppGame::resetDay();
        auto s = reread();
        EXPECT_EQ(s->get_int("sign_normal_count"), c.rolls ? 3 : 2);
        EXPECT_EQ(s->get_int("has_sign_normal"), c.rolls ? 0 : 1);
        EXPECT_EQ(s->get_int("day_time"), c.rolls ? c.date.month * 30 + c.date.day : c.day_time);
        EXPECT_EQ(s->get_int("day_stamp"), c.stamp_after);
    }
}

// The first call counts the sign-in, clears the flag and stores day 6 * 30 + 1 = 181. The second
// finds the same day, so the flag set in between stays set and the count remains 1.
TEST_F(SavedProgressTest, TwoRolloversOnOneDayCountOnce) {
    build();
    app->date_source = [] { return AppGame::LocalDate{6, 1}; };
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
    // The text goes into the store before the launch, because the inventory is read during
    // start-up.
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

    // The new record is index 0, level 3, not equipped. Saving writes the whole list again in list
    // order, so it must appear last, with its fields in the same order as the loaded ones.
    app->weaponManager.weapon_list.push_back({0, 3, false});
    app->saveWeaponData();
    EXPECT_EQ(reread()->get_string("WeaponManager"),
              R"({"weapon_list":[{"weapon_index":1,"weapon_level":2,"is_equip":true},)"
              R"({"weapon_index":3,"weapon_level":0,"is_equip":false},)"
              R"({"weapon_index":0,"weapon_level":3,"is_equip":false}]})");
    // A text that loads without trouble must not leave a copy aside.
    EXPECT_FALSE(reread()->has_key("WeaponManager_broken"));
}

TEST_F(SavedProgressTest, AnUnreadableWeaponInventoryIsKeptAsideAndTheGameStarts) {
    // Each text fails at a different point: the syntax, the type of the list, the type of a field,
    // the outermost value, or a number's size. A double ends near 1.8e308, so 1e309 and 7e777
    // cannot be held.
    const std::string cases[] = {
        R"({"weapon_list":[{"weapon_index":1,"weapon_le)",              // cut short
        R"({"weapon_list":5})",                                          // not a list
        R"({"weapon_list":[{"weapon_index":"two","weapon_level":0}]})",  // wrong type
        "[]",                                                            // not a record
        R"({"weapon_list":[{"weapon_index":0,"weapon_level":1e309}]})",  // a number past double
        R"({"weapon_list":[{"weapon_index":7e777,"weapon_level":0}]})",
    };
    AppGame::has_agree = 1;
    for (const std::string& text : cases) {
        SCOPED_TRACE(text);
        // Clearing the copy lets each case use the plain key. If one were still there, the next
        // damaged text would go to a numbered key, as the end of this test shows.
        data_->settings().delete_key("WeaponManager_broken");
        data_->settings().set_string("WeaponManager", text);
        engine::LogCapture log;
        restart();
        EXPECT_TRUE(shown(cover)) << "the game still starts";
        EXPECT_TRUE(app->weaponManager.weapon_list.empty());
        auto s = reread();
        EXPECT_EQ(s->get_string("WeaponManager_broken"), text);
        // The empty list replaces the damaged text during the same start, so the following start
        // reads a valid inventory.
        EXPECT_EQ(s->get_string("WeaponManager"), R"({"weapon_list":[]})");
        EXPECT_TRUE(log.contains("WeaponManager_broken"));
    }

    // A second damaged text does not overwrite the first one kept aside.
    data_->settings().set_string("WeaponManager", "{oops");
    restart();
    auto s = reread();
    // The copy from the last case was not deleted, so it still holds the plain key and the new
    // text takes the suffix 1.
    EXPECT_EQ(s->get_string("WeaponManager_broken"), cases[std::size(cases) - 1]);
    EXPECT_EQ(s->get_string("WeaponManager_broken1"), "{oops");
}

// A record whose kind or level has no row in the tables is dropped on load; the rest of the
// inventory stays, and the text as it was is kept aside for recovery by hand.
TEST_F(SavedProgressTest, WeaponRecordsOutsideTheTablesAreDroppedAndTheTextKeptAside) {
    struct Case {
        const char* record;
        const char* why;
    };
    // The last two rows do not fit in 32 bits. Cut down to an int, 4294967297 would turn into 1
    // and pass for a real kind, so the range has to be checked on the full number. The log must
    // also show the number as it was stored.
    const Case cases[] = {
        {R"({"weapon_index":9,"weapon_level":0,"is_equip":true})", "weapon_index 9"},
        {R"({"weapon_index":-1,"weapon_level":0,"is_equip":true})", "weapon_index -1"},
        {R"({"weapon_index":0,"weapon_level":4,"is_equip":true})", "weapon_level 4"},   // the advanced form
        {R"({"weapon_index":1,"weapon_level":5,"is_equip":false})", "weapon_level 5"},  // the reserved row
        {R"({"weapon_index":2,"weapon_level":7,"is_equip":false})", "weapon_level 7"},  // the next skill's row
        {R"({"weapon_index":4294967297,"weapon_level":0,"is_equip":true})", "weapon_index 4294967297"},  // not kind 1
        {R"({"weapon_index":0,"weapon_level":-2147483649,"is_equip":true})", "weapon_level -2147483649"},
    };
    const std::string good = R"({"weapon_index":3,"weapon_level":1,"is_equip":false})";
    AppGame::has_agree = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record);
        // The good record comes first, so the bad one sits at position 1, which is the position
        // the log is expected to name.
        const std::string text = R"({"weapon_list":[)" + good + "," + c.record + "]}";
        data_->settings().delete_key("WeaponManager_broken");
        data_->settings().set_string("WeaponManager", text);
        engine::LogCapture log;
        restart();
        EXPECT_TRUE(shown(cover)) << "the game still starts";
        ASSERT_EQ(app->weaponManager.weapon_list.size(), 1u);
        EXPECT_EQ(app->weaponManager.weapon_list[0].weapon_index, 3);
        EXPECT_EQ(app->weaponManager.weapon_list[0].weapon_level, 1);
        auto s = reread();
        // The main key gets only the surviving record, while the copy set aside holds the full
        // original text, including the dropped one.
        EXPECT_EQ(s->get_string("WeaponManager"), R"({"weapon_list":[)" + good + "]}");
        EXPECT_EQ(s->get_string("WeaponManager_broken"), text);
        EXPECT_TRUE(log.contains("weapon_list[1]")) << "the log names the record";
        EXPECT_TRUE(log.contains(c.why)) << "the log says why";
        EXPECT_TRUE(log.contains("WeaponManager_broken"));
    }

    // The mended inventory loads as it is on the next start and nothing more is kept aside.
    data_->settings().delete_key("WeaponManager_broken");
    // With the copy deleted, its return would mean that the mended text was judged damaged again.
    // Its absence shows that one start is enough to repair the store.
    restart();
    EXPECT_EQ(app->weaponManager.weapon_list.size(), 1u);
    EXPECT_FALSE(reread()->has_key("WeaponManager_broken"));
}

// The sign-in counters pick the day's column of the sign-in table; a stored count with no such
// column is brought back into 0 to SIGN_MAX at start-up, and the log says what it was.
TEST_F(SavedProgressTest, SignInCountsWithoutATableColumnAreMendedAtStart) {
    struct Case {
        int stored, mended;
    };
    // Values below the range go to 0 and values above it to 5. The rows 0 and 5 are the limits
    // themselves and must pass unchanged.
    const Case cases[] = {{-1, 0}, {-2147483647, 0}, {6, 5}, {99, 5}, {0, 0}, {5, 5}};
    AppGame::has_agree = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        // Both counters get the same bad value, so mending one and forgetting the other would fail
        // the case.
        data_->settings().set_int("sign_normal_count", c.stored);
        data_->settings().set_int("sign_video_count", c.stored);
        engine::LogCapture log;
        restart();
        EXPECT_TRUE(shown(cover));
        auto s = reread();
        EXPECT_EQ(s->get_int("sign_normal_count"), c.mended);
        EXPECT_EQ(s->get_int("sign_video_count"), c.mended);
        // A log line is expected only where the value really changed, and it must carry the old
        // value, such as "sign_normal_count 6", since the store no longer has it.
        const bool mended = c.stored != c.mended;
        EXPECT_EQ(log.contains("sign_normal_count " + std::to_string(c.stored)), mended);
        EXPECT_EQ(log.contains("sign_video_count " + std::to_string(c.stored)), mended);
    }
}

// The whole app on a battle, as `kestrik --battle 0` starts it, over a stored inventory whose
// equipped weapon has no table row: the battle opens with the quick battle's darts instead.
TEST_F(SavedProgressTest, AStoredWeaponOutsideTheTablesDoesNotStopTheBattle) {
    // The first two rows have no valid kind. The other three name kind 0 with a level that has no
    // row for a weapon, so only the level can give them away.
    const char* records[] = {
        R"({"weapon_index":9,"weapon_level":0,"is_equip":true})",
        R"({"weapon_index":-1,"weapon_level":0,"is_equip":true})",
        R"({"weapon_index":0,"weapon_level":4,"is_equip":true})",
        R"({"weapon_index":0,"weapon_level":5,"is_equip":true})",
        R"({"weapon_index":0,"weapon_level":7,"is_equip":true})",
    };
    for (const char* record : records) {
        SCOPED_TRACE(record);
        data_->settings().set_string("WeaponManager", std::string(R"({"weapon_list":[)") + record + "]}");
        // Each record gets its own scene, built by the game's own set-up and not by the fixture.
        // It ends with the loop pass, so no battle carries over into the next.
        engine::Scene scene;
        content::GameSetup setup;
        setup.content_dir = KESTRIK_CONTENT_DIR;
        // The set-up is handed the address of the test's settings, so the game reads the inventory
        // stored just above, and the settings have to outlive the scene.
        setup.settings = &data_->settings();
        setup.battle = 0;
        content::build_game(scene, setup);
        // Several frames are run, not just one, so that an exception raised after the opening
        // frame fails the test as well.
        for (int i = 0; i < 3; ++i) ASSERT_NO_THROW(scene.frame(dt));
        const SkillManager* skills = SkillManager::Instance();
        ASSERT_NE(skills, nullptr);
        // Exactly one skill is expected, index 0 at level 0. The level matters for the records
        // that also name kind 0: a stored 4, 5 or 7 must not reach the battle.
        ASSERT_EQ(skills->game_skill_list.size(), 1u);
        EXPECT_EQ(skills->game_skill_list[0].sk_index, 0);
        EXPECT_EQ(skills->game_skill_list[0].sk_level, 0);
    }
}

}  // namespace
