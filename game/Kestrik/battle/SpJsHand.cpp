/*
 * Chains two animations through their completions: init() starts "chx", its end starts "dj", and
 * the end of that removes the node. Contacts count in both phases.
 */
#include "Kestrik/battle/SpJsHand.h"

#include "Kestrik/battle/UI_Game.h"
#include "Kestrik/hero/SpRole.h"
#include "engine/Armature.h"

void SpJsHand::init(int t_atk) {
    hand_atk = t_atk;
    if (!sp_efx) sp_efx = node().get_component_in_children<engine::Armature>(true);
    if (!sp_efx) return;
    sp_efx->play("chx", 1);
    sp_efx->add_complete_listener_once(this, [this](const std::string& name) { onComplete(name); });
}

void SpJsHand::onComplete(const std::string& name) {
    if (name == "chx") {
        sp_efx->play("dj", 1);
    } else if (name == "dj") {
        node().destroy();
    }
}

void SpJsHand::on_trigger_enter(engine::Node& other) {
    if (!other.compare_tag("game_role")) return;
    SpRole* hero = other.get_component<SpRole>();
    if (!hero) {
        // The tagged collider may not carry the SpRole itself, so the battle's own hero stands in.
        UI_Game* game = UI_Game::Instance();
        hero = game ? game->sp_role : nullptr;
    }
    if (hero) hero->beAttack(hand_atk, 0);
}
