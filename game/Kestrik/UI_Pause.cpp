/*
 * Toggles the node's active state, with a log line each time.
 */
#include "Kestrik/UI_Pause.h"

#include "engine/Log.h"

void UI_Pause::show() {
    node().set_active(true);
    engine::log("UI_Pause.show");
}

void UI_Pause::hide() {
    node().set_active(false);
    engine::log("UI_Pause.hide");
}
