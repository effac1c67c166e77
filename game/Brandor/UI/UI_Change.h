#pragma once
// The forge's full-screen fade: Show(action) fades the panel in over showTime, runs the action
// while the screen is covered, fades out over showTime and hides the panel. It runs on real time
// (in-sine easing), so it plays while the game speed is 0. A Show during a fade stops the running
// one wherever it is; its action is not run if it had not run yet.
//
// Builder wires: canvasGroup (the panel's group opacity); showTime as authored.
#include <functional>

#include "engine/Node.h"
#include "engine/Routine.h"
#include "engine/Tween.h"

namespace engine {
class CanvasGroup;
}

namespace Brandor {

class UI_Change : public engine::Component {
public:
    engine::CanvasGroup* canvasGroup = nullptr;  // the panel's group opacity
    float showTime = 0.5f;                       // seconds of each half

    /// Shows the panel and starts a fade, stopping any running one.
    void Show(std::function<void()> action = {});

private:
    engine::Routine ShowAction(std::function<void()> action);
    engine::Tween showTweener;
    engine::RoutineId routine_;
};

}  // namespace Brandor
