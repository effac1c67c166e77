#pragma once
// The full-screen fade that covers every screen change. Show(action) fades the panel in, runs
// the action while the screen is fully covered, fades out and hides the panel. It runs on real
// time and frame ends, so it plays (and its action runs) while the game speed is 0.
//
// A Show during a transition stops the running one wherever it is and starts again from an
// uncovered panel; the interrupted transition's action is not run if it had not run yet.
//
// Builder wires: canvasGroup (the group opacity of the panel, on this node or under it);
// showTime as authored.
#include <functional>

#include "engine/Node.h"
#include "engine/Routine.h"
#include "engine/Tween.h"

namespace engine {
class CanvasGroup;
}

class UI_Change : public engine::Component {
public:
    engine::CanvasGroup* canvasGroup = nullptr;
    float showTime = 0.5f;
    engine::Tween showTweener;

    void Show(std::function<void()> action = {});
    engine::Routine ShowAction(std::function<void()> action);

private:
    engine::RoutineId routine_;
};
