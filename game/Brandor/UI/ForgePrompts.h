#pragma once
// How the furnace and promotion screens offer a reward video and show a toast: the root's
// reward-video prompt (Brandor::App::ui_video) and toast (ui_ts) when the scene has them, else
// the main screen's show_video and show_toast hooks. With neither the request is logged and
// dropped.
#include <functional>
#include <string>

namespace Brandor::ForgePrompts {

/// Offers a reward video with `question`; `reward` runs once the video was watched to the end.
void offer_video(const std::string& question, std::function<void()> reward);
/// Shows a one-line toast.
void toast(const std::string& message);
/// The main screen's coin video prompt (UI_Main::btnAdd(1)): where short coins lead.
void offer_coins();

}  // namespace Brandor::ForgePrompts
