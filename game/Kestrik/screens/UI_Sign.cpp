/*
 * Draws the sign-in cards and answers whether a reward is still open today, both from AppGame's
 * stored counts and day flags.
 */
#include "Kestrik/screens/UI_Sign.h"

#include "Kestrik/core/AppGame.h"
#include "Kestrik/screens/ImgDaySign.h"
#include "Kestrik/screens/UI_Main.h"
#include "engine/Log.h"

void UI_Sign::show() {
    node().set_active(true);
    dealUI();
    engine::log("sign_normal_count = ", static_cast<int>(AppGame::sign_normal_count));
    engine::log("sign_video_count = ", static_cast<int>(AppGame::sign_video_count));
}

void UI_Sign::dealUI() {
    for (ImgDaySign* card : img_day_sign)
        if (card) card->init();
    if (txt_tomorrow) txt_tomorrow->set_active(AppGame::sign_normal_count < AppGame::SIGN_MAX);
}

void UI_Sign::btnClose() {
    const AppGame* app = AppGame::Instance();
    if (app && app->ui_main) app->ui_main->dealNewPoint();
    node().set_active(false);
}

bool UI_Sign::canSignToday() {
    // A finished normal run ends the sign-in, even if the video card has days left.
    if (AppGame::sign_normal_count >= AppGame::SIGN_MAX) return false;
    if (AppGame::has_sign_normal == 0) return true;
    // Reached once today's normal reward is taken, so only the video reward can still be open.
    return AppGame::sign_video_count < AppGame::SIGN_MAX && AppGame::has_sign_video == 0;
}
