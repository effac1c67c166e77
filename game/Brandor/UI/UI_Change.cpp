/*
 * Covers the screen with a fade, runs the caller's action while it is covered, then fades out and
 * hides itself.
 */
#include "Brandor/UI/UI_Change.h"

#include "engine/Log.h"
#include "engine/Ui.h"

namespace Brandor {

void UI_Change::Show(std::function<void()> action) {
    node().set_active(true);
    // Only one transition runs at a time. If the earlier one had not reached its action yet, that
    // action is not run.
    if (routine_) stop_routine(routine_);
    routine_ = start_routine(ShowAction(std::move(action)));
}

engine::Routine UI_Change::ShowAction(std::function<void()> action) {
    if (!canvasGroup) {
        engine::log_warn("Brandor::UI_Change: no canvas group wired; changing screens without a fade");
        // Without a canvas group the action still runs, so the screen change itself goes through.
        if (action) action();
        node().set_active(false);
        co_return;
    }
    // An interrupted fade would fight this one over the opacity.
    if (showTweener) showTweener.kill();
    canvasGroup->alpha = 0;
    // Real time lets the fade advance even while the game speed is 0.
    showTweener = engine::tween_fade(*canvasGroup, 1, showTime).set_ease(engine::Ease::InSine).set_real_time();
    while (showTweener.is_playing()) co_await engine::wait_end_of_frame();

    if (action) action();  // the screen is covered now
    co_await engine::wait_end_of_frame();

    showTweener = engine::tween_fade(*canvasGroup, 0, showTime).set_ease(engine::Ease::InSine).set_real_time();
    while (showTweener.is_playing()) co_await engine::wait_end_of_frame();
    node().set_active(false);
}

}  // namespace Brandor
