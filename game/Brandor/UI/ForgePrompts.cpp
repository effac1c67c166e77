/*
 * Passes prompt requests from the forge screens to the panels wired on App. Each function looks
 * App and its panel up anew on every call, so it holds no state, and logs a warning when either is
 * missing.
 */
#include "Brandor/UI/ForgePrompts.h"

#include "Brandor/App.h"
#include "Brandor/UI/UI_Main.h"
#include "Brandor/UI/UI_TS.h"
#include "Brandor/UI/UI_Video.h"
#include "engine/Log.h"

namespace Brandor::ForgePrompts {

void offer_video(const LocalText& question, std::function<void()> reward) {
    App* app = App::Instance();
    if (app && app->ui_video) {
        app->ui_video->show(question, std::move(reward));
    } else {
        // The reward is dropped along with the prompt, so a caller must not count on it running.
        engine::log_warn("Brandor: no reward-video prompt for \"", question.zh, "\"");
    }
}

void toast(const LocalText& message) {
    App* app = App::Instance();
    if (app && app->ui_ts) {
        app->ui_ts->show(message);
    } else {
        engine::log_warn("Brandor: no toast for \"", message.zh, "\"");
    }
}

void offer_coins() {
    App* app = App::Instance();
    if (app && app->ui_main) {
        app->ui_main->btnAdd(1);
    } else {
        engine::log_warn("Brandor: no main screen to offer coins");
    }
}

}  // namespace Brandor::ForgePrompts
