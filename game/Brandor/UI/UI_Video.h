#pragma once
// The forge's reward-video prompt: a question and a reward. Its watch button asks the forge's
// bridge (Brandor::AdsManager) for a video and the prompt stays open; when the video was watched
// to the end the prompt closes and the reward runs. A failed or skipped video leaves it open for
// another try or for closing; closing grants nothing and sends nothing. A question given in both
// languages follows a change of language while the prompt is open (dealLocal).
//
// Callers: Brandor::App::ui_video->show("观看完整视频，获得100锤子？", [] { ... }).
// Builder wires: txt_info (the question); the buttons to btnVideo and btnClose.
#include <functional>
#include <string>

#include "Brandor/LocalText.h"
#include "engine/Node.h"

namespace engine {
class Text;
}

namespace Brandor {

class UI_Video : public engine::Component {
public:
    engine::Text* txt_info = nullptr;  // the question

    /// Shows the prompt with the question `t_str`; `action` is the reward, kept until the next show.
    void show(const std::string& t_str, std::function<void()> action);
    /// The same with the question in both languages; the form of the language now is shown.
    void show(const LocalText& question, std::function<void()> action);
    /// Writes the kept question again in the language now (the language changed).
    void dealLocal();
    /// Button: asks for a video whose success runs videoSuccess. Without a bridge, logged only.
    void btnVideo();
    /// Hides the prompt, then runs the kept reward if any.
    void videoSuccess();
    /// Button: hides the prompt; no reward.
    void btnClose();

private:
    std::function<void()> video_action;
    LocalText question_;
};

}  // namespace Brandor
