// A whole battle on map 0 played by a bot script: the hero walks in a loop and the bot takes the
// first offer of every level-up (tests/scripts/battle_levels.txt, which the app also runs with
// --headless --battle 0 --script). The run must grow: battle level 8 or more, with at least five
// skills owned, every level-up having opened the choice. Where a run ends is chaotic (every
// contact and drop moves the whole trajectory): over forty seeds of this script the runs the hero
// lives through end between level 6 and 24, nearly all at 8 or more, and about a third below 10.
#include <gtest/gtest.h>

#include <string>

#include "QuickBattle.h"
#include "Kestrik/core/AppGame.h"
#include "Kestrik/battle/UI_Game.h"
#include "Kestrik/skills/SkillManager.h"
#include "engine/Scene.h"
#include "engine/Script.h"

namespace {

class SkillBattleRun : public QuickBattle {};

TEST_F(SkillBattleRun, ABotTakingTheFirstOfferReachesLevelEightWithFiveSkills) {
    auto script = open(0, 4, "battle_levels.txt");
    engine::Scene& scene = this->scene();
    UI_Game* game = UI_Game::Instance();
    SkillManager* skills = SkillManager::Instance();
    ASSERT_NE(game, nullptr);
    ASSERT_NE(skills, nullptr);
    ASSERT_EQ(skills->game_skill_list.size(), 1u) << "the quick battle starts with the darts";
    EXPECT_EQ(skills->game_skill_list[0].sk_index, 0);

    int frames = 0;
    while (!script.finished() && !script.quit_requested() && frames < 60 * 900) {
        script.tick(scene, dt);  // throws ScriptError naming the line when a command fails
        scene.frame(dt);
        ++frames;
        if (game->game_is_win != UI_Game::None) break;
    }
    std::string owned;
    for (const SkillAll& s : skills->game_skill_list)
        owned += " " + std::to_string(s.sk_index) + "@" + std::to_string(s.sk_level);
    SCOPED_TRACE("owned:" + owned + ", level " + std::to_string(game->game_level + 1) + " after " +
                 std::to_string(frames) + " frames, clock " + std::to_string(game->GameTime));

    EXPECT_EQ(game->game_is_win, UI_Game::None) << "the hero lived through the run";
    EXPECT_GE(game->game_level + 1, 8) << "battle level 8 or more";
    EXPECT_GE(skills->game_skill_list.size(), 5u);
    EXPECT_EQ(game->level_up_opened, game->game_level) << "every level-up opened the choice";
    EXPECT_GT(game->GameTime, 0) << "reached before the boss: the skills did the killing, not the clock";
}

}  // namespace
