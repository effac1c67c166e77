#include "Kestrik/screens/UI_Relive.h"

#include "Kestrik/battle/UI_Game.h"
#include "engine/Scene.h"

void UI_Relive::show() {
    node().set_active(true);
    scene().set_time_scale(0);
}

void UI_Relive::hide() { node().set_active(false); }

void UI_Relive::btnNo() {
    hide();
    if (UI_Game* game = UI_Game::Instance()) game->gameRelive(false);
}
