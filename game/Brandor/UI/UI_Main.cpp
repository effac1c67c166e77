#include "Brandor/UI/UI_Main.h"

#include "engine/Log.h"

namespace Brandor {

void UI_Main::show() {
    node().set_active(true);
    engine::log("Brandor::UI_Main.show");
}

void UI_Main::hide() {
    node().set_active(false);
    engine::log("Brandor::UI_Main.hide");
}

}  // namespace Brandor
