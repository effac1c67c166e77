/*
 * Stops scene time while the page is open; closing sets the scale to 1 and marks the tutorial as
 * seen.
 */
#include "Kestrik/screens/UI_Teach.h"

#include "Kestrik/core/AppGame.h"
#include "engine/Scene.h"

void UI_Teach::show() {
    node().set_active(true);
    scene().set_time_scale(0);
}

void UI_Teach::btnClose() {
    node().set_active(false);
    scene().set_time_scale(1);
    AppGame::first_game = 1;
}
