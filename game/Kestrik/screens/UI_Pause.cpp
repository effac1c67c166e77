#include "Kestrik/screens/UI_Pause.h"

#include "Kestrik/core/AppGame.h"
#include "Kestrik/screens/UI_Map.h"
#include "engine/Scene.h"

void UI_Pause::show() {
    node().set_active(true);
    scene().set_time_scale(0);
}

void UI_Pause::hide() { node().set_active(false); }

void UI_Pause::btnContinue() {
    hide();
    scene().set_time_scale(1);
}

void UI_Pause::btnExit() {
    hide();
    scene().set_time_scale(1);
    if (AppGame* app = AppGame::Instance()) app->exitGame();
    if (ui_map) ui_map->show();
}
