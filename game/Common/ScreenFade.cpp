#include "Common/ScreenFade.h"

#include "engine/Log.h"
#include "engine/Ui.h"

void ScreenFade::Show(std::function<void()> action) {
    node().set_active(true);
    if (routine_) stop_routine(routine_);
    routine_ = start_routine(ShowAction(std::move(action)));
}

engine::Routine ScreenFade::ShowAction(std::function<void()> action) {
    if (!canvasGroup) {
        // Nothing to fade: still honour the change of screens.
        engine::log_warn("UI_Change on ", node().name(), ": no canvas group wired; changing screens without a fade");
        if (action) action();
        node().set_active(false);
        co_return;
    }
    // The fade of an interrupted transition would fight this one over the opacity; it is ended
    // rather than left paused in the tween list.
    if (showTweener) showTweener.kill();
    canvasGroup->alpha = 0;
    showTweener = engine::tween_fade(*canvasGroup, 1, showTime).set_ease(engine::Ease::InSine).set_real_time();
    while (showTweener.is_playing()) co_await engine::wait_end_of_frame();

    if (action) action();  // the screen is fully covered now
    co_await engine::wait_end_of_frame();

    showTweener = engine::tween_fade(*canvasGroup, 0, showTime).set_ease(engine::Ease::InSine).set_real_time();
    while (showTweener.is_playing()) co_await engine::wait_end_of_frame();

    node().set_active(false);
}
