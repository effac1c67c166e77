#pragma once
// The forge's bridge for reward videos. It keeps the reward as an action, shows the loading
// overlay (Brandor::App::ui_hud) from the request until the host answers, and tells the player
// through the toast (Brandor::App::ui_ts) when a video failed to load or was closed early; those
// grant nothing and leave the asking prompt open for another try.
//
// The component sits on the node the host answers to (node_name), which is not the survival
// game's bridge node: both bridges live in one scene. With the root's debug switch on a request
// is granted at once and nothing is sent. When the host does not take the request at all (no
// video service), no answer can ever come: the overlay is hidden again and the load-failure toast
// shows, as if the host had answered hideLoad.
#include <functional>
#include <string>

#include "Brandor/LocalText.h"
#include "Common/SharedFlags.h"
#include "Common/SingletonComponent.h"

namespace Brandor {

class AdsManager : public SingletonComponent<AdsManager> {
public:
    /// Name of the bridge's node: the host addresses its answers to it.
    static constexpr const char* node_name = "BrandorAds";
    /// Consent flag, shared with the survival game: 1 once the consent screen was accepted.
    static constexpr const StoredInt& has_agree = SharedFlags::has_agree;

    /// The action of the last request; run by every videoSuccess, and kept after it runs.
    std::function<void()> actVideo;

    /// Shows the overlay, keeps `t_act` as actVideo and asks the host for video 0 (the debug
    /// switch grants at once instead). A request the host refuses hides the overlay again and
    /// shows the load-failure toast.
    void ShowRewardVideo(std::function<void()> t_act);
    /// Watched to the end: hides the overlay, then runs actVideo if set.
    void videoSuccess();
    /// Failed to load: hides the overlay and toasts "加载失败，请重试！".
    void hideLoad();
    /// Closed before the end: hides the overlay and toasts "未观看完整视频，无法获得奖励！".
    void hideLoadSkip();
    /// Asks the host for an interstitial; no screen calls it.
    void showInser();

    /// The host's answers by method name: videoSuccess, hideLoad, hideLoadSkip; others are logged.
    void on_message(const std::string& method, const std::string& arg) override;

    /// The toast texts of the two failures, in the application's language.
    static std::string load_failed_text(bool english);
    static std::string skipped_text(bool english);

private:
    void hideHud();
    void toast(const LocalText& text);
};

}  // namespace Brandor
