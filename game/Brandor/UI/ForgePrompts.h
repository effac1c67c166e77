#pragma once
// How the furnace and promotion screens offer a reward video and show a toast: through the root's
// reward-video prompt (Brandor::App::ui_video) and toast (ui_ts). A scene without them logs the
// request and drops it. The texts come in both languages, so that an open prompt or toast
// follows a change of language.
#include <functional>

#include "Brandor/LocalText.h"

namespace Brandor::ForgePrompts {

/// Offers a reward video with `question`; `reward` runs once the video was watched to the end.
void offer_video(const LocalText& question, std::function<void()> reward);
/// Shows a one-line toast.
void toast(const LocalText& message);
/// The main screen's coin video prompt (UI_Main::btnAdd(1)): where short coins lead.
void offer_coins();

}  // namespace Brandor::ForgePrompts
