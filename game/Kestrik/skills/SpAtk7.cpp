/*
 * Keeps its node on the hero each fixed step and passes the current base_atk_add to addHit_area
 * for enemy bodies that stay in the trigger.
 */
#include "Kestrik/skills/SpAtk7.h"

#include "Kestrik/core/AppGame.h"
#include "Kestrik/enemies/EnemyGame.h"
#include "Kestrik/battle/UI_Game.h"
#include "Kestrik/hero/SpRole.h"

void SpAtk7::fixed_update() {
    UI_Game* game = UI_Game::Instance();
    if (game && game->sp_role) node().set_position(game->sp_role->node().position());
}

void SpAtk7::on_trigger_stay(engine::Node& other) {
    if (!other.compare_tag("enemy_body")) return;
    if (EnemyGame* enemy = other.get_component_in_parent<EnemyGame>()) enemy->addHit_area(AppGame::base_atk_add);
}
