#include "Brandor/App.h"

#include "engine/Scene.h"

namespace Brandor {

void App::awake() {
    SingletonComponent::awake();
    if (!is_instance()) return;
    scene().set_target_frame_rate(60);
}

float App::getTotalValue(int /*index*/) const { return 0.0f; }

}  // namespace Brandor
