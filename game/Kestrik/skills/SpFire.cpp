/*
 * Passes the current base_atk_add to addHit_fire for enemy bodies that stay in the trigger.
 */
#include "Kestrik/skills/SpFire.h"

#include "Kestrik/core/AppGame.h"
#include "Kestrik/enemies/EnemyGame.h"

void SpFire::on_trigger_stay(engine::Node& other) {
    if (!other.compare_tag("enemy_body")) return;
    if (EnemyGame* enemy = other.get_component_in_parent<EnemyGame>()) enemy->addHit_fire(AppGame::base_atk_add);
}
