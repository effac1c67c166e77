/*
 * Freezes the battle and passes the player's answer to gameRelive: refusal at once, acceptance
 * only when the video reports success.
 */
#include "Kestrik/screens/UI_Relive.h"

#include "Kestrik/battle/UI_Game.h"
#include "Kestrik/core/AdsManager.h"
#include "engine/Log.h"
#include "engine/Scene.h"

void UI_Relive::show() {
    node().set_active(true);
    scene().set_time_scale(0);
}

void UI_Relive::hide() { node().set_active(false); }

void UI_Relive::btnNo() {
    hide();
    if (UI_Game* game = UI_Game::Instance()) game->gameRelive(false);
}

void UI_Relive::btnVideo() {
    // The box stays open while the video is asked for; videoSuccess takes an open box to mean
    // still unanswered.
    if (AdsManager* ads = AdsManager::Instance()) ads->ShowRewardVideo(AdsManager::VIDEO_RELIVE);
    else engine::log("UI_Relive: no AdsManager in the scene; the revive video is not asked for");
}

void UI_Relive::videoSuccess() {
    // A late report after the box was answered must not revive a second time.
    if (!node().active_in_hierarchy()) return;
    hide();
    if (UI_Game* game = UI_Game::Instance()) game->gameRelive(true);
}
