#pragma once
// A pulsing opacity: the node's group opacity rises by changeSpeed per second to maxOpacity,
// then falls to minOpacity, and so on, once per fixed step (so it rests while the game speed is
// 0). With the defaults it swings between 0.8 and 1, 0.4 seconds each way. The forge puts it on
// the highlight of what the player should press next.
//
// Builder sets: minOpacity, maxOpacity, changeSpeed as authored. The node's CanvasGroup is used,
// or one is added before the first step.
#include "engine/Node.h"

namespace engine {
class CanvasGroup;
}

namespace Brandor {

class ImgOpacityController : public engine::Component {
public:
    float minOpacity = 0.8f;   // lowest opacity of a swing
    float maxOpacity = 1.0f;   // highest opacity of a swing
    float changeSpeed = 0.5f;  // opacity units per second

    void start() override;
    void fixed_update() override;

    /// The group opacity it drives (null before the first step).
    engine::CanvasGroup* group() const { return canvasGroup; }
    /// True while the opacity rises.
    bool rising() const { return increasing; }

private:
    bool increasing = true;
    engine::CanvasGroup* canvasGroup = nullptr;
};

}  // namespace Brandor
