/*
 * Switches its node on or off and logs each change by name.
 */
#include "Kestrik/ui/UI_Main.h"

#include "engine/Log.h"

void UI_Main::show() {
    node().set_active(true);
    engine::log("UI_Main.show");
}

void UI_Main::hide() {
    node().set_active(false);
    engine::log("UI_Main.hide");
}
