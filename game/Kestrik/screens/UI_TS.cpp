#include "Kestrik/screens/UI_TS.h"

#include "engine/Log.h"

void UI_TS::show() {
    node().set_active(true);
    engine::log("UI_TS.show");
}

void UI_TS::hide() {
    node().set_active(false);
    engine::log("UI_TS.hide");
}
