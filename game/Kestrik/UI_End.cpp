/*
 * Switches the node on or off and logs each switch.
 */
#include "Kestrik/UI_End.h"

#include "engine/Log.h"

void UI_End::show() {
    node().set_active(true);
    engine::log("UI_End.show");
}

void UI_End::hide() {
    node().set_active(false);
    engine::log("UI_End.hide");
}
