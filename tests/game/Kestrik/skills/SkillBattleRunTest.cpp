// A whole battle on map 0 played by a bot script: the hero walks in a loop and the bot takes the
// first offer of every level-up (tests/scripts/battle_levels.txt, which the app also runs with
// --headless --battle 0 --script). The run must grow: battle level 8 or more, with at least five
// skills owned, every level-up having opened the choice. Where a run ends is chaotic (every
// contact and drop moves the whole trajectory), so the bar is a level most runs pass.
// The hero wears the "modest" gear tier (half an hour of forging): the shelter's waves kill the
// unforged starter set within the first minutes, before a run can show any growth.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "QuickBattle.h"
#include "Kestrik/core/AppGame.h"
#include "Kestrik/battle/UI_Game.h"
#include "Kestrik/bot/BotTables.h"
#include "Kestrik/skills/SkillManager.h"
#include "engine/Scene.h"
#include "engine/Script.h"

namespace {

class SkillBattleRun : public QuickBattle {};

TEST_F(SkillBattleRun, ABotTakingTheFirstOfferReachesLevelEightWithFiveSkills) {
    const std::vector<GearTier> tiers =
        load_gear_tiers(std::filesystem::path(KESTRIK_CONTENT_DIR) / "tables" / bot_tables::gear_file());
    const auto modest = std::find_if(tiers.begin(), tiers.end(), [](const GearTier& t) { return t.name == "modest"; });
    ASSERT_NE(modest, tiers.end());
    auto script = open(0, 4, "battle_levels.txt",
                       AppGame::HeroStats{modest->hero_value(0), modest->hero_value(1), modest->hero_value(2)});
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
