/*
 * Toggles the active flag of its node and logs each call.
 */
#include "Kestrik/ui/UI_Relive.h"

#include "engine/Log.h"

void UI_Relive::show() {
    node().set_active(true);
    engine::log("UI_Relive.show");
}

void UI_Relive::hide() {
    node().set_active(false);
    engine::log("UI_Relive.hide");
}
