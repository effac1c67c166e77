// Level-ups against the boxes that hold a battle still: a choice never opens over the revive,
// end or pause box, closing one leaves the game stopped while such a box is open, and the choices
// still waiting when the battle is decided are dropped (the levels count, no box shows).
#include "BattleFixture.h"
#include "Kestrik/battle/SpItem.h"
#include "Kestrik/screens/BtnSkillSelect.h"
#include "Kestrik/screens/UI_LevelUp.h"
#include "Kestrik/skills/SkillManager.h"
#include "scene/LevelUpScreen.h"

class BattleLevelUps : public BattleTest {
protected:
    void SetUp() override {
        BattleTest::SetUp();
        // The choice panel and the skills it offers, wired as the game scene wires them.
        scene().root().add_child("skills").add_component<SkillManager>();
        levelup = &content::build_levelup_screen(scene(), *scene().find("ui"));
        game->ui_levelup = levelup;
        levelup->sp_role = role;
        scene().flush_awakes();
        open_quiet();
    }

    bool choosing() const { return levelup->is_open(); }
    /// Takes the first offer, as a press on its button does between two frames.
    void pick() {
        ASSERT_TRUE(choosing());
        levelup->btn_skill_select[0]->btnPress();
    }

    UI_LevelUp* levelup = nullptr;
};

TEST_F(BattleLevelUps, AWaitingChoiceDoesNotOpenOverTheReviveBoxAndTheClockStaysStopped) {
    AppGame::base_hp_add = 50;
    game->dealUI();
    role->beAttack(80, 0);
    ASSERT_EQ(game->game_is_win, UI_Game::Lose);
    game->counter_win = 0.99f;  // the revive box is one step away
    game->dealExp(1, 80);
    game->dealExp(1, 80);  // two level-ups: the first opens now, the second waits
    ASSERT_TRUE(choosing());
    ASSERT_EQ(game->level_up_opened, 1);

    pick();
    run_steps(1);  // the delay runs out in this frame's step: the revive box opens
    EXPECT_TRUE(shown(app->ui_relive));
    EXPECT_FALSE(choosing()) << "the waiting choice stays behind the revive box";
    EXPECT_EQ(scene().time_scale(), 0);

    const int clock = game->GameTime;
    const float into_step = game->counter_step_time;
    const std::uint64_t steps = scene().time().fixed_step_count;
    run_seconds(1);
    EXPECT_FALSE(choosing());
    EXPECT_EQ(scene().time_scale(), 0);
    EXPECT_EQ(scene().time().fixed_step_count, steps) << "nothing runs behind the revive box";
    EXPECT_EQ(game->GameTime, clock);
    EXPECT_EQ(game->counter_step_time, into_step);

    // A watched video revives the hero; the waiting choice opens once the battle runs again.
    app->ui_relive->hide();
    game->gameRelive(true);
    run_steps(1);
    EXPECT_TRUE(choosing());
    EXPECT_EQ(game->level_up_opened, 2);
    EXPECT_EQ(scene().time_scale(), 0);
    pick();
    EXPECT_EQ(scene().time_scale(), 1) << "no box is open: the battle goes on";
}

TEST_F(BattleLevelUps, ClosingAChoiceLeavesTheGameStoppedWhileAnotherBoxIsOpen) {
    struct Box {
        const char* name;
        engine::Component* box;
    };
    const Box boxes[] = {{"revive", app->ui_relive}, {"end", app->ui_end}, {"pause", app->ui_pause},
                         {"tutorial", app->ui_teach}};
    for (const Box& b : boxes) {
        SCOPED_TRACE(b.name);
        levelup->show();
        b.box->node().set_active(true);  // however it came to be open under the choice
        pick();
        EXPECT_FALSE(choosing());
        EXPECT_EQ(scene().time_scale(), 0);
        b.box->node().set_active(false);
        scene().set_time_scale(1);
    }
    levelup->show();
    pick();
    EXPECT_EQ(scene().time_scale(), 1) << "with no other box open the battle resumes";
}

TEST_F(BattleLevelUps, ChoicesStillWaitingWhenTheBattleIsWonAreDroppedAndTheEndScreenKeepsTheGameStopped) {
    // Gems on the field when the last death wins the battle: the win pulls them to the hero, and
    // they arrive together, three levels in one step, as the win's delay is running out.
    for (int i = 0; i < 3; ++i) game->addItem({3, 2, 0}, SpItem::Exp10);
    game->game_battle_step = 10;
    game->boss_is_dead = 1;
    game->dealWin();
    ASSERT_EQ(game->game_is_win, UI_Game::Win);
    game->counter_win = 0.86f;

    // Whatever choice opens is taken at once, as a player would.
    int picks = 0;
    auto frame_taking_choices = [&] {
        if (choosing()) {
            pick();
            ++picks;
        }
        run_steps(1);
    };
    for (int frame = 0; frame < 200 && !shown(app->ui_end); ++frame) frame_taking_choices();
    ASSERT_TRUE(shown(app->ui_end));
    EXPECT_EQ(AppGame::game_result, AppGame::Win);
    for (int frame = 0; frame < 50; ++frame) frame_taking_choices();

    EXPECT_EQ(game->game_level, 3) << "each gem still counts its level";
    EXPECT_EQ(game->level_up_opened, 0) << "no choice opens once the battle is won, nor over the end screen";
    EXPECT_EQ(picks, 0);
    EXPECT_EQ(scene().time_scale(), 0) << "the end screen keeps the battle stopped";
}
