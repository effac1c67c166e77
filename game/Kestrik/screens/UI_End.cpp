#include "Kestrik/screens/UI_End.h"

#include "Kestrik/core/AppGame.h"
#include "Kestrik/battle/UI_Game.h"
#include "Kestrik/screens/UI_Main.h"
#include "engine/Log.h"
#include "engine/Scene.h"

void UI_End::show() {
    node().set_active(true);
    scene().set_time_scale(0);
    engine::log("UI_End.show result=", static_cast<int>(AppGame::game_result), " coins=", AppGame::game_get_money);
}

void UI_End::hide() { node().set_active(false); }

void UI_End::btnOK() {
    AppGame* app = AppGame::Instance();
    if (!app) return;
    app->ChangeEffect([this, app] {
        AppGame::AddMoney(AppGame::game_get_money);
        hide();
        if (AppGame::game_result == AppGame::Win && AppGame::getPartnerState(0) == 0) AppGame::setPartnerState(0, 1);
        if (app->ui_game) {
            app->ui_game->cleanGame();
            app->ui_game->hide();
        }
        if (app->ui_main) app->ui_main->show();
    });
}
