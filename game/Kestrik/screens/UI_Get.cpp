#include "Kestrik/screens/UI_Get.h"

#include "engine/Log.h"

void UI_Get::show() {
    node().set_active(true);
    engine::log("UI_Get.show");
}

void UI_Get::hide() {
    node().set_active(false);
    engine::log("UI_Get.hide");
}
