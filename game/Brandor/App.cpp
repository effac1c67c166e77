#include "Brandor/App.h"

#include "Brandor/UI/UI_Main.h"
#include "engine/Scene.h"

namespace Brandor {

void App::awake() {
    SingletonComponent::awake();
    if (!is_instance()) return;
    scene().set_target_frame_rate(60);
}

void App::start() {
    // The forge screens stay hidden until the cover leads to the hub.
    if (ui_main) ui_main->hide();
}

float App::getTotalValue(int index) const {
    if (index < 0 || index >= static_cast<int>(starter_totals.size())) return 0.0f;
    return starter_totals[static_cast<std::size_t>(index)];
}

}  // namespace Brandor
