#pragma once
// The full-screen fade that covers a change of screens, one component for both games (each
// names it UI_Change). Show(action) fades the panel in over showTime, runs the action while the
// screen is fully covered, fades out over showTime and hides the panel. It runs on real time and
// frame ends (in-sine easing), so it plays (and its action runs) while the game speed is 0.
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

class ScreenFade : public engine::Component {
public:
    engine::CanvasGroup* canvasGroup = nullptr;  ///< the panel's group opacity
    float showTime = 0.5f;                       ///< seconds of each half
    engine::Tween showTweener;                   ///< the running half of the fade

    /// Shows the panel and starts a fade, stopping any running one.
    void Show(std::function<void()> action = {});
    /// The fade itself: in, the action, out, hidden.
    engine::Routine ShowAction(std::function<void()> action);

private:
    engine::RoutineId routine_;
};
