/*
 * Trades a watched video for a reward: showing the prompt stores the question and the reward, the
 * watch button hands videoSuccess to the ad manager as a callback, and only that success path runs
 * the reward.
 */
#include "Brandor/UI/UI_Video.h"

#include "Brandor/App.h"
#include "Brandor/Manager/AdsManager.h"
#include "engine/Log.h"
#include "engine/Ui.h"

namespace Brandor {

void UI_Video::show(const std::string& t_str, std::function<void()> action) {
    show(LocalText::same(t_str), std::move(action));
}

void UI_Video::show(const LocalText& question, std::function<void()> action) {
    node().set_active(true);
    question_ = question;
    dealLocal();
    video_action = std::move(action);
}

void UI_Video::dealLocal() {
    if (txt_info) txt_info->text = question_.in(App::isEnglish());
}

void UI_Video::btnVideo() {
    AdsManager* ads = AdsManager::Instance();
    if (!ads) {
        engine::log_warn("Brandor::UI_Video: no Brandor::AdsManager; no video asked for");
        return;
    }
    ads->ShowRewardVideo([this] { videoSuccess(); });
}

void UI_Video::videoSuccess() {
    node().set_active(false);
    if (video_action) {
        // The copy keeps the callable alive if the reward calls show, which assigns video_action
        // while it is still running.
        std::function<void()> act = video_action;  // the reward may open the prompt again
        act();
    }
}

void UI_Video::btnClose() { node().set_active(false); }

}  // namespace Brandor
