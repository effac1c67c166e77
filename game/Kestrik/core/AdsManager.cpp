/*
 * Sends reward video requests to the host and passes a watched video on to the screen that grants
 * the reward. The two halves share only video_index: the request stores it and the answer is
 * routed by it, because the host's message argument is ignored.
 */
#include "Kestrik/core/AdsManager.h"

#include "Common/HostActivity.h"
#include "Kestrik/core/AppGame.h"
#include "Kestrik/screens/UI_End.h"
#include "Kestrik/screens/UI_Main.h"
#include "Kestrik/screens/UI_Relive.h"
#include "Kestrik/screens/UI_Video.h"
#include "engine/Host.h"
#include "engine/Log.h"

void AdsManager::ShowRewardVideo(int index) {
    // Stored before the debug branch, because videoSuccess reads it to choose the screen.
    video_index = index;
    const AppGame* app = AppGame::Instance();
    if (app && app->is_debug) {
        videoSuccess();
        return;
    }
    HostActivity::showRewardVideoAD(scene(), index, node_name);
}

void AdsManager::videoSuccess() {
    AppGame* app = AppGame::Instance();
    engine::log("AdsManager.videoSuccess video_index=", video_index);
    if (video_index == VIDEO_RELIVE) {
        // With no revive screen the grant is dropped silently; it does not fall through to the
        // reward prompt.
        if (app && app->ui_relive) app->ui_relive->videoSuccess();
    } else if (video_index == VIDEO_END) {
        if (app && app->ui_end) app->ui_end->videoSuccess();
    } else if (UI_Video* prompt = ui_video ? ui_video : (app && app->ui_main ? app->ui_main->ui_video : nullptr)) {
        prompt->videoSuccess();
    } else {
        engine::log("AdsManager: no reward prompt for video ", video_index);
    }
}

void AdsManager::showInser() {}

void AdsManager::InitializeAds() {}

void AdsManager::on_message(const std::string& method, const std::string& /*arg*/) {
    if (method == engine::host_callback::video_success) {
        videoSuccess();
    } else {
        // Closed early or not loaded: nothing is granted and the asking screen stays open.
        engine::log("AdsManager: ", method, " for video ", video_index);
    }
}
