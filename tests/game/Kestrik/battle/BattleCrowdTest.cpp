// The busy battle that kestrik --crowd measures: the crowd is kept at its count while the skills
// mow it, and the hero owns every attack skill at its top ordinary level and stands.
#include <gtest/gtest.h>

#include "QuickBattle.h"
#include "Kestrik/battle/BattleCrowd.h"
#include "Kestrik/battle/UI_Game.h"
#include "Kestrik/skills/SkillManager.h"
#include "engine/Scene.h"

namespace {

class BattleCrowdTest : public QuickBattle {};

int alive(const UI_Game& game) {
    int n = 0;
    for (const auto& c : game.sp_layer->children()) n += c->compare_tag("game_enemy") && !c->destroyed() ? 1 : 0;
    return n;
}

TEST_F(BattleCrowdTest, KeepsItsCountWhileTheSkillsKillAndTheBattleRuns) {
    // The script closes the first battle's how-to-play box and then walks the hero in a loop.
    auto script = open(0, 3, "battle_levels.txt");
    UI_Game* game = UI_Game::Instance();
    ASSERT_NE(game, nullptr);
    auto& crowd = scene().root().add_child("battle_crowd").add_component<BattleCrowd>();
    crowd.count = 300;
    scene().flush_awakes();
    int low = 1 << 30;
    for (int f = 0; f < 60 * 20; ++f) {
        if (!script.finished()) script.tick(scene(), dt);
        scene().frame(dt);
        if (f >= 10) low = std::min(low, alive(*game));  // filled at 100 a frame
    }
    EXPECT_GE(low, 270) << "refilled every frame as the skills kill";
    EXPECT_GT(game->kill_enemy_num, 30) << "the crowd was mown, not left standing";
    EXPECT_EQ(game->game_is_win, UI_Game::None) << "the hero stands";
    const SkillManager* skills = SkillManager::Instance();
    ASSERT_NE(skills, nullptr);
    for (int i = 0; i < SkillManager::ATK_SKILL_COUNT; ++i) {
        const SkillAll* s = skills->getGameSkillByIndex(i);
        ASSERT_NE(s, nullptr) << "attack skill " << i;
        EXPECT_EQ(s->sk_level, SkillManager::ATK_MAX_LEVEL) << "attack skill " << i;
    }
}

}  // namespace
