// The coin purse shared by both games: a battle's coins added to a full purse leave it full.
#include <gtest/gtest.h>

#include <climits>

#include "Brandor/App.h"
#include "Kestrik/core/AppGame.h"
#include "TempData.h"

namespace {

TEST(Purse, BattleCoinsOnAFullPurseSaturate) {
    TempData data("purse");
    Brandor::App::total_money = INT_MAX;
    AppGame::game_get_money = 1500;
    AppGame::AddMoney(AppGame::game_get_money);
    EXPECT_EQ(Brandor::App::total_money, INT_MAX);
    data.reopen();
    EXPECT_EQ(Brandor::App::total_money, INT_MAX) << "as stored";
    // Spending still works from the top.
    EXPECT_TRUE(AppGame::checkMoney(500));
    EXPECT_EQ(Brandor::App::total_money, INT_MAX - 500);
    AppGame::game_get_money = 0;
}

}  // namespace
