/*
 * Records the index before the node becomes active; hide leaves it unchanged.
 */
#include "Kestrik/UI_Game.h"

#include "engine/Log.h"

void UI_Game::show(int index) {
    shown_index = index;
    node().set_active(true);
    engine::log("UI_Game.show(", index, ")");
}

void UI_Game::hide() {
    node().set_active(false);
    engine::log("UI_Game.hide");
}
