#pragma once
// The base of every survival-game fixture: each test starts from the process-wide values of a
// fresh start, whatever the test before it left. The battle values are reset the way a battle's
// start resets them (AppGame::resetBattleValues); the map, the result and the language switch take
// the values a new process has.
#include <gtest/gtest.h>

#include "Kestrik/core/AppGame.h"

class KestrikTest : public ::testing::Test {
protected:
    void SetUp() override {
        AppGame::resetBattleValues();
        AppGame::game_fight_index = 0;
        AppGame::game_result = AppGame::Win;
        AppGame::language_english = false;
    }
};
