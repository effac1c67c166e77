/*
 * Freezes the battle behind a box and either resumes or leaves it; both ways out restore game
 * speed 1.
 */
#include "Kestrik/screens/UI_Pause.h"

#include "Kestrik/core/AppGame.h"
#include "Kestrik/screens/UI_Map.h"
#include "Kestrik/screens/UI_Settings.h"
#include "engine/Scene.h"

void UI_Pause::show() {
    node().set_active(true);
    if (ui_settings) ui_settings->hide();
    scene().set_time_scale(0);
}

void UI_Pause::hide() { node().set_active(false); }

void UI_Pause::btnContinue() {
    if (ui_settings && ui_settings->node().active_in_hierarchy()) {
        ui_settings->hide();
        return;
    }
    hide();
    scene().set_time_scale(1);
}

void UI_Pause::btnExit() {
    hide();
    scene().set_time_scale(1);
    if (AppGame* app = AppGame::Instance()) app->exitGame();
    // Opened after exitGame, so the map select comes up once the battle has been left.
    if (ui_map) ui_map->show();
}
