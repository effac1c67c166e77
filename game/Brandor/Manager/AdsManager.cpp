/*
 * Turns a reward-video request into one stored action and one outcome. ShowRewardVideo stores the
 * action and sends the request under node_name; the host's answer arrives in on_message, which
 * selects success, load failure or early close. Each outcome hides the overlay first, and only
 * success runs the action.
 */
#include "Brandor/Manager/AdsManager.h"

#include "Brandor/App.h"
#include "Brandor/UI/UI_TS.h"
#include "Common/HostActivity.h"
#include "engine/Host.h"
#include "engine/Log.h"

namespace Brandor {

std::string AdsManager::load_failed_text(bool english) {
    return english ? "Loading failed, please try again!" : "加载失败，请重试！";
}

std::string AdsManager::skipped_text(bool english) {
    return english ? "The video was not watched to the end: no reward!" : "未观看完整视频，无法获得奖励！";
}

void AdsManager::ShowRewardVideo(std::function<void()> t_act) {
    App* app = App::Instance();
    if (app && app->ui_hud) app->ui_hud->set_active(true);
    // Set before either path below, because videoSuccess reads it. A newer request replaces the
    // action of an older one.
    actVideo = std::move(t_act);
    if (app && app->isDebug) {
        videoSuccess();
        return;
    }
    if (!HostActivity::showRewardVideoAD(scene(), 0, node_name)) {
        // The host did not take the request, so no answer will come to hide the overlay.
        hideLoad();
    }
}

void AdsManager::videoSuccess() {
    // The overlay goes before the action runs; hiding it afterwards would also hide the one shown
    // by an action that asks for another video.
    hideHud();
    if (actVideo) {
        // A copy: the action may ask for another video, which replaces actVideo while it runs.
        std::function<void()> act = actVideo;
        act();
    } else {
        engine::log("Brandor::AdsManager: videoSuccess without a requested action");
    }
}

void AdsManager::hideLoad() {
    hideHud();
    // The function itself is passed, not its text, so both language forms are made.
    toast(LocalText::of(load_failed_text));
}

void AdsManager::hideLoadSkip() {
    hideHud();
    toast(LocalText::of(skipped_text));
}

void AdsManager::showInser() { HostActivity::ShowInterstitialAD(scene()); }

void AdsManager::on_message(const std::string& method, const std::string& /*arg*/) {
    if (method == engine::host_callback::video_success) {
        videoSuccess();
    } else if (method == engine::host_callback::load_failed) {
        hideLoad();
    } else if (method == engine::host_callback::video_skipped) {
        hideLoadSkip();
    } else {
        engine::log_warn("Brandor::AdsManager: unknown host answer ", method);
    }
}

void AdsManager::hideHud() {
    App* app = App::Instance();
    if (app && app->ui_hud) app->ui_hud->set_active(false);
}

void AdsManager::toast(const LocalText& text) {
    App* app = App::Instance();
    if (app && app->ui_ts) {
        app->ui_ts->show(text);
    } else {
        engine::log_warn("Brandor::AdsManager: no toast for \"", text.zh, "\"");
    }
}

}  // namespace Brandor
