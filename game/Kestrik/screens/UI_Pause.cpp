#include "Kestrik/screens/UI_Pause.h"

#include "Kestrik/core/AppGame.h"
#include "Kestrik/battle/UI_Game.h"
#include "Kestrik/screens/UI_Main.h"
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
    AppGame* app = AppGame::Instance();
    if (!app) return;
    if (app->ui_game) {
        app->ui_game->cleanGame();
        app->ui_game->hide();
    }
    // The map select opens over the home screen once it exists.
    if (app->ui_main) app->ui_main->show();
}
