/*
 * Copies the hero's position every fixed step, and stays put while there is no battle or hero.
 */
#include "Kestrik/battle/PointLayer.h"

#include "Kestrik/battle/UI_Game.h"
#include "Kestrik/hero/SpRole.h"

void PointLayer::fixed_update() {
    UI_Game* game = UI_Game::Instance();
    if (!game || !game->sp_role) return;
    node().set_position(game->sp_role->node().position());
}
