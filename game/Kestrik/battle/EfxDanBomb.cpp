/*
 * Plays the blast animation and removes the node when it completes; contacts in between pass
 * bomb_atk and sk_index to the enemy.
 */
#include "Kestrik/battle/EfxDanBomb.h"

#include "Kestrik/enemies/EnemyGame.h"
#include "engine/Armature.h"

void EfxDanBomb::init() {
    if (!efx_bomb) efx_bomb = node().get_component_in_children<engine::Armature>(true);
    if (!efx_bomb) return;
    efx_bomb->play("efx_dan_bomb", 1);
    efx_bomb->add_complete_listener_once(this, [this](const std::string& name) { onComplete(name); });
}

void EfxDanBomb::onComplete(const std::string& name) {
    if (name == "efx_dan_bomb") node().destroy();
}

void EfxDanBomb::on_trigger_enter(engine::Node& other) {
    if (!other.compare_tag("enemy_body")) return;
    // The touched collider may sit below the EnemyGame, hence the lookup through the parents.
    if (EnemyGame* enemy = other.get_component_in_parent<EnemyGame>()) enemy->addHit(bomb_atk, 0, sk_index);
}
