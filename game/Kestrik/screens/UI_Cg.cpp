/*
 * Counts fixed-step time until the intro has run its length, then hands over to the forge hub.
 */
#include "Kestrik/screens/UI_Cg.h"

#include "Brandor/App.h"
#include "Brandor/UI/UI_Main.h"
#include "Kestrik/core/AppGame.h"
#include "engine/Scene.h"

void UI_Cg::show() {
    node().set_active(true);
    counter_cg = 0;
    cg_state = 0;
}

void UI_Cg::fixed_update() {
    if (cg_state != 0) return;
    counter_cg += scene().time().fixed_delta;
    if (counter_cg < show_seconds) return;
    counter_cg = 0;
    // Leaving state 0 before the transition starts keeps later fixed steps from starting it again.
    cg_state = 1;
    AppGame::is_show_cg = 1;
    AppGame* app = AppGame::Instance();
    auto open_hub = [this] {
        node().set_active(false);
        Brandor::App* forge = Brandor::App::Instance();
        if (forge && forge->ui_main) forge->ui_main->show();
    };
    if (app) {
        app->ChangeEffect(open_hub);
    } else {
        open_hub();
    }
}
