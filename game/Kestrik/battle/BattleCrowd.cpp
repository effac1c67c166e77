#include "Kestrik/battle/BattleCrowd.h"

#include <algorithm>

#include "Kestrik/battle/UI_Game.h"
#include "Kestrik/core/AppGame.h"
#include "Kestrik/hero/SpRole.h"
#include "Kestrik/skills/SkillManager.h"

void BattleCrowd::update() {
    UI_Game* game = UI_Game::Instance();
    if (!game || !game->node().active_in_hierarchy() || !game->sp_role || !game->sp_layer || game->battleDecided())
        return;
    if (!armed_) {
        SkillManager* skills = SkillManager::Instance();
        if (!skills) return;
        for (int i = 0; i < SkillManager::ATK_SKILL_COUNT; ++i)
            skills->addGameSkillList(skills->getSkillAtkData(i, SkillManager::ATK_MAX_LEVEL));
        game->sp_role->initGameSkill();
        armed_ = true;
    }
    // Every frame, as the hero's skills recompute its health: no crowd empties it, and the next
    // level stays out of reach of ordinary gems, so level-up boxes seldom stop the crowd.
    AppGame::base_hp_add = 1 << 30;
    game->game_max_exp = 1 << 30;
    int alive = 0;
    for (const auto& c : game->sp_layer->children()) alive += c->compare_tag("game_enemy") && !c->destroyed() ? 1 : 0;
    // The four ordinary kinds of the first map (chasers, runners, chargers, shooters), anywhere
    // on the map, so that they stream in from every side.
    static const int kinds[] = {0, 0, 0, 1, 1, 1, 2, 3};
    const int add = std::min(per_frame, count - alive);
    for (int i = 0; i < add; ++i) {
        const engine::Vec3 p{rng_.range(-28.0f, 28.0f), rng_.range(-28.0f, 26.0f), 0};
        game->addGameEnemy(kinds[static_cast<std::size_t>(rng_.range(0, 8))], p);
    }
}
