// Opening and clearing a battle, the head-up texts, pause and revive.
#include "BattleFixture.h"

// Pins the clock's text format on its own, then opens battle 1 through the fixture and checks that
// the screen, clock and result flags all start from their undecided values.
TEST(TimeToString, FormatsWholeMinutesAndSeconds) {
    const struct {
        float in;
        // Fractions are cut, not rounded, so 59.99 stays 00:59, and minutes do not roll into
        // hours: 6000 gives 100:00.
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
    EXPECT_EQ(AppGame::game_result, AppGame::Count);
    EXPECT_FALSE(game->img_boss_hp->active_self());
}
