// The forge root: start-up, the level and experience formulas, the quality draw, equipment totals
// and the short count text.
#include <cmath>
#include <map>

#include "ForgeFixture.h"

using Brandor::App;
using Brandor::EquipData;

namespace {

// Upper 99.9 % points of the chi-square distribution by degrees of freedom.
double chi_square_999(int df) {
    static const double table[] = {0, 10.83, 13.82, 16.27, 18.47, 20.52, 22.46, 24.32, 26.12};
    return table[df];
}

}  // namespace

TEST_F(ForgeTest, AFreshInstallStartsWithTheDefaultsAndStoresAnEmptyInventory) {
    EXPECT_FALSE(Prefs::has_key(App::equip_key));
    launch();
    EXPECT_EQ(App::total_money, 200);
    EXPECT_EQ(App::total_power, 200);
    EXPECT_EQ(app->getTotalLv() + 1, 1);
    EXPECT_EQ(App::total_exp, 0);
    EXPECT_EQ(App::luzi_level + 1, 1);
    EXPECT_EQ(stored_equipment(), R"({"equip_list":[]})");
    // Written through to the file, not only kept in memory.
    engine::Settings reread(data_->settings_file());
    EXPECT_EQ(reread.get_string(App::equip_key), R"({"equip_list":[]})");
    // init hides the forge screens and the loading overlay.
    EXPECT_FALSE(shown(main));
    EXPECT_FALSE(shown(get));
    EXPECT_FALSE(shown(info));
    EXPECT_FALSE(shown(hud));
    EXPECT_EQ(scene_->target_frame_rate(), 60);
}

TEST_F(ForgeTest, LevelsAndExperienceFollowTheStage) {
    launch();
    struct Case {
        int stage, level, exp_needed, total_lv;
    } cases[] = {{0, 0, 20, 0}, {0, 8, 100, 8}, {0, 9, 110, 9}, {1, 0, 120, 10}, {1, 3, 150, 13}, {7, 5, 770, 75}};
    for (const Case& c : cases) {
        App::break_level = c.stage;
        App::total_level = c.level;
        EXPECT_EQ(app->levelUpExp(), c.exp_needed) << "stage " << c.stage << " level " << c.level;
        EXPECT_EQ(app->getTotalLv(), c.total_lv) << "stage " << c.stage << " level " << c.level;
        EXPECT_EQ(app->getMaxBreakLv(), 10);
    }
}

TEST_F(ForgeTest, TheQualityDrawFollowsTheFurnaceChances) {
    launch();
    // Every furnace level of the shipped table, against the weights the table gives.
    constexpr int draws = 6000;
    for (int level = 0; level < 9; ++level) {
        App::luzi_level = level;
        std::vector<double> expected(9);
        double total = 0;
        for (int q = 0; q < 9; ++q) {
            expected[q] = brandor_tables::chance_weight(csv->luzi_data.get_float(level + 1, q + 1));
            total += expected[q];
        }
        std::vector<int> seen(9);
        for (int i = 0; i < draws; ++i) {
            const int q = app->getRandomQuality();
            ASSERT_GE(q, 0);
            ASSERT_LT(q, 9);
            ++seen[q];
        }
        double chi = 0;
        int categories = 0;
        for (int q = 0; q < 9; ++q) {
            if (expected[q] == 0) {
                EXPECT_EQ(seen[q], 0) << "furnace level " << level << " drew quality " << q << " with chance 0";
                continue;
            }
            const double e = expected[q] / total * draws;
            chi += (seen[q] - e) * (seen[q] - e) / e;
            ++categories;
        }
        std::printf("furnace level %d: chi-square %.2f over %d qualities (bound %.2f)\n", level + 1, chi,
                    categories, chi_square_999(categories - 1));
        EXPECT_LT(chi, chi_square_999(categories - 1)) << "furnace level " << level;
    }
}

TEST_F(ForgeTest, AChanceBelowOneHundredthIsNeverDrawn) {
    launch();
    // Level 1 (column 2): qualities 0 and 1 at 50 each, quality 2 at 0.005; level 2 as written
    // elsewhere in the tests: 50, 50 and 0.
    set_table(csv->luzi_data,
              "f,l1,l2,l3,l4,l5,l6,l7,l8,l9\r\nh\r\n"
              "cost,1,1,1,1,1,1,1,1,0\r\n"
              "q0,50,50,0,0,0,0,0,0,0\r\nq1,50,50,0,0,0,0,0,0,0\r\nq2,0.005,0,0,0,0,0,0,0,0\r\n"
              "q3,0,0,0,0,0,0,0,0,0\r\nq4,0,0,0,0,0,0,0,0,0\r\nq5,0,0,0,0,0,0,0,0,0\r\n"
              "q6,0,0,0,0,0,0,0,0,0\r\nq7,0,0,0,0,0,0,0,0,0\r\nq8,0,0,0,0,0,0,0,100,100");
    EXPECT_EQ(brandor_tables::chance_weight(0.005f), 0);
    for (int level : {0, 1}) {
        App::luzi_level = level;
        std::map<int, int> seen;
        for (int i = 0; i < 4000; ++i) ++seen[app->getRandomQuality()];
        EXPECT_EQ(seen.size(), 2u) << "furnace level " << level;
        EXPECT_EQ(seen.count(2), 0u);
        EXPECT_NEAR(seen[0], 2000, 200) << "furnace level " << level;
    }
    // A furnace upgrade takes effect on the next draw: chances are read each time.
    App::luzi_level = 7;
    EXPECT_EQ(app->getRandomQuality(), 8);
}

TEST_F(ForgeTest, TotalsCountEachGroupAndRoundHalvesAwayFromZero) {
    launch();
    // One type with base amounts chosen for the rounding cases; every value index 0 to 15 has
    // its own amount so that a total taken from the wrong index shows.
    set_table(csv->equip_value_data,
              "t,v0,v1,v2,v3,v4,v5,v6,v7,v8,v9,v10,v11,v12,v13,v14,v15\r\nh\r\n"
              "n,a0,a1,a2,a3,a4,a5,a6,a7,a8,a9,a10,a11,a12,a13,a14,a15\r\n"
              "x,12.25,12.24,-12.25,1,4,5,6,7,8,9,10,11,12,13,14,15\r\n"
              "y,0,0,0,2,40,50,60,70,80,90,100,110,120,130,140,150");
    set_table(csv->equip_quality_data,
              "n,b,w,f,r,g,b\r\nh\r\n"
              "q0,1,1,1,0,0,0\r\nq1,1,1,1,0,0,0\r\nq2,1,1,1,0,0,0\r\nq3,1,1,1,0,0,0\r\nq4,1,2,3,0,0,0\r\n"
              "q5,1,2,3,0,0,0\r\nq6,1,2,3,0,0,0\r\nq7,1,2,3,0,0,0\r\nq8,1,2,3,0,0,0");
    auto& list = app->equipManager.equip_list;
    EXPECT_FLOAT_EQ(app->getTotalValue(0), 0.0f);  // nothing worn
    list = {item(0, 4, 1, 1, 2), item(1, 4, 1, 0, 2)};

    EXPECT_FLOAT_EQ(app->getTotalValue(0), 12.3f);   // 12.25 rounds up
    EXPECT_FLOAT_EQ(app->getTotalValue(1), 12.2f);   // 12.24 rounds down
    EXPECT_FLOAT_EQ(app->getTotalValue(2), -12.3f);  // away from zero below it too
    EXPECT_FLOAT_EQ(app->getTotalValue(3), 3.0f);    // base values: every item
    EXPECT_FLOAT_EQ(app->getTotalValue(4), 80.0f);   // battle 0: only y (40 x 2)
    EXPECT_FLOAT_EQ(app->getTotalValue(5), 10.0f);   // battle 1: only x (5 x 2)
    EXPECT_FLOAT_EQ(app->getTotalValue(6), 0.0f);    // battle 2: nobody
    EXPECT_FLOAT_EQ(app->getTotalValue(12), 396.0f);  // buff 2: both, (12 + 120) x 3
    EXPECT_FLOAT_EQ(app->getTotalValue(13), 0.0f);
    EXPECT_FLOAT_EQ(app->getTotalValue(16), 0.0f);
    EXPECT_FLOAT_EQ(app->getTotalValue(-1), 0.0f);
    EXPECT_FLOAT_EQ(app->getAllValue(), 12.3f + 12.2f - 12.3f + 3.0f + 80.0f + 10.0f + 396.0f);

    // An item without a battle or buff value adds nothing to those totals.
    list = {item(0, 1)};
    for (int i = 4; i < 16; ++i) EXPECT_FLOAT_EQ(app->getTotalValue(i), 0.0f) << "value " << i;
}

TEST_F(ForgeTest, TheQualityColourIsTheTablesComponent) {
    launch();
    // Orange is the fifth step of the ladder.
    EXPECT_EQ(app->getQualityColor(0, 5), 255);
    EXPECT_EQ(app->getQualityColor(1, 5), 128);
    EXPECT_EQ(app->getQualityColor(2, 5), 0);
    EXPECT_EQ(app->getQualityColor(0, 9), 0);  // no such quality
}

TEST_F(ForgeTest, ARankPastTheTableReadsAsTheLast) {
    launch();
    EXPECT_EQ(app->getRankName(0), "学徒");
    const int last = static_cast<int>(csv->level_name_data.rows()) - 1;
    EXPECT_EQ(app->getRankName(last + 5), app->getRankName(last));
    EXPECT_FALSE(app->getRankName(last).empty());
}

TEST(ForgeShortCount, DigitsThenTenThousandsThenHundredMillions) {
    struct Case {
        long n;
        const char* text;
    } cases[] = {
        {0, "0"},          {-5, "-5"},           {-20000, "-20000"},      {9999, "9999"},
        {10000, "1万"},    {10999, "1万"},       {11000, "1.1万"},        {12345, "1.2万"},
        {19999, "1.9万"},  {99999999, "9999.9万"}, {100000000, "1亿"},     {109999999, "1亿"},
        {250000000, "2.5亿"}, {9223372036854775807L, "92233720368.5亿"},
    };
    for (const Case& c : cases) EXPECT_EQ(App::getStr_num(c.n), c.text) << c.n;
}

TEST(ForgeShuffle, RandomSortListKeepsTheItemsAndLeavesTheListAlone) {
    engine::shared_random().seed(99);
    const std::vector<int> list{1, 2, 3, 4, 5, 6, 7, 8};
    std::set<std::vector<int>> orders;
    for (int i = 0; i < 50; ++i) {
        std::vector<int> shuffled = App::RandomSortList(list);
        std::vector<int> sorted = shuffled;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(sorted, list);
        orders.insert(shuffled);
    }
    EXPECT_EQ(list, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_GT(orders.size(), 40u);
    // A seed replays the same orders.
    engine::shared_random().seed(99);
    const std::vector<int> first = App::RandomSortList(list);
    engine::shared_random().seed(99);
    EXPECT_EQ(App::RandomSortList(list), first);
}
