#pragma once
// The bridge for reward videos: asks the host to play one and hands the host's "videoSuccess"
// back to the screen that asked. Only one video is pending at a time: a new request overwrites
// video_index, so a late answer goes to the screen of the latest request. A skipped or failed
// video has no answer the game acts on; the asking screen stays as it was.
//
// The component sits on the node the host answers to (node_name). Video codes: 0 the revive
// screen, 1 the end screen (coins x5), 2 to 6 and 10 to 12 the reward prompt.
//
// Builder wires: ui_video (the reward prompt; unset, the home screen's prompt is used, and without
// either its answers are only logged).
// The revive and end screens are the root's (AppGame::ui_relive, ui_end).
#include <string>

#include "Common/SingletonComponent.h"

class UI_Video;

class AdsManager : public SingletonComponent<AdsManager> {
public:
    /// Name of the bridge's node: the host addresses its answers to it.
    static constexpr const char* node_name = "AdsManager";
    static constexpr int VIDEO_RELIVE = 0;
    static constexpr int VIDEO_END = 1;

    /// Video code of the last request; -1 before the first.
    static inline int video_index = -1;

    UI_Video* ui_video = nullptr;

    /// Remembers `index` and asks the host for that video ("showRewardVideoAD"); with the root's
    /// debug switch on, grants it at once and sends nothing. A failed host call is logged only.
    void ShowRewardVideo(int index);
    /// Routes a watched video by video_index: 0 to the revive screen, 1 to the end screen, any
    /// other code to the reward prompt.
    void videoSuccess();
    /// Interstitial hook of the end screen after a loss; shows nothing.
    void showInser();
    /// Does nothing: the host starts its service itself ("initGameSDK").
    void InitializeAds();

    /// The host's answers: "videoSuccess" grants; "hideLoadSkip" and "hideLoad" are logged.
    void on_message(const std::string& method, const std::string& arg) override;
};
