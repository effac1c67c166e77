/*
 * Runs the cover's sound switch and its way into the game. AppGame::is_sound is the state behind
 * the switch: btnSet changes it and starts or stops the music, and dealSet then redraws both looks
 * from it. The start button hands AppGame a callback that picks the next screen.
 */
#include "Kestrik/screens/UI_Cover.h"

#include "Brandor/App.h"
#include "Brandor/UI/UI_Main.h"
#include "Kestrik/core/AppGame.h"
#include "Kestrik/core/UI_Change.h"
#include "Kestrik/screens/UI_Cg.h"
#include "engine/Audio.h"
#include "engine/Log.h"

namespace {
engine::SoundSource* music() {
    AppGame* app = AppGame::Instance();
    return app ? app->as_bg : nullptr;
}
}  // namespace

void UI_Cover::show() {
    node().set_active(true);
    dealSet();
    if (AppGame::is_sound == 1) {
        if (auto* bg = music()) bg->play();
    }
}

void UI_Cover::dealSet() {
    const bool on = AppGame::is_sound == 1;
    if (btn_set_on) btn_set_on->set_active(on);
    if (btn_set_off) btn_set_off->set_active(!on);
}

void UI_Cover::btnSet(int index) {
    if (index == 1) {
        AppGame::is_sound = 1;
        if (auto* bg = music()) bg->play();
    } else if (index == 0) {
        AppGame::is_sound = 0;
        if (auto* bg = music()) bg->stop();
    }
    // An index other than 0 or 1 only redraws the switch and leaves the sound as it was.
    dealSet();
}

void UI_Cover::btnStart() {
    AppGame* app = AppGame::Instance();
    if (!app) return;
    app->ChangeEffect([this, app] {
        node().set_active(false);
        // Read when the callback runs, not at the press; UI_Cg sets it to 1 when its timer runs
        // out.
        if (AppGame::is_show_cg != 0) {
            Brandor::App* forge = Brandor::App::Instance();
            if (forge && forge->ui_main) {
                forge->ui_main->show();
            } else {
                engine::log_warn("UI_Cover: no forge main screen to open");
            }
        } else if (app->ui_cg) {
            app->ui_cg->show();
        }
    });
}
