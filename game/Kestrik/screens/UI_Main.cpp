#include "Kestrik/screens/UI_Main.h"

#include "engine/Log.h"
#include "engine/Scene.h"

void UI_Main::show() {
    node().set_active(true);
    scene().set_time_scale(1);  // back from a frozen battle
    engine::log("UI_Main.show");
}

void UI_Main::hide() {
    node().set_active(false);
    engine::log("UI_Main.hide");
}
