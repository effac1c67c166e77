#pragma once
// The reward-video question box of the home screen and its panels. It shows the question of a
// numbered prompt; "yes" asks the bridge (AdsManager) for the prompt's video and the box stays
// open; when the host reports the video as watched, the box closes and grants the prompt's
// reward. A video that never reports success grants nothing.
//
//   prompt  reward                                   video code
//   0       500 coins (the draw result screen)        2
//   1       random stat boosts (the result screen)    3
//   2       a weapon draw (the result screen)         4
//   3       map 1 open, the map select redrawn        5
//   4       map 2 open, the map select redrawn        6
//   10-12   the stored callback of showEx             10-12
//
// Builder wires: txt_video (the question), ui_map (the map select, redrawn after an unlock) and
// open_get (the draw result screen's opening with a kind and an amount: 2, 500 for coins, 1, -1
// for stat boosts, 0, -1 for a weapon draw); the buttons to btnVideo(0 no, 1 yes).
#include <functional>

#include "engine/Node.h"

namespace engine {
class Text;
}

class UI_Map;

class UI_Video : public engine::Component {
public:
    engine::Text* txt_video = nullptr;
    /// The prompt now shown.
    int video_index = 0;
    UI_Map* ui_map = nullptr;
    /// Opens the draw result screen with (kind, amount); unset, prompts 0 to 2 grant nothing.
    std::function<void(int kind, int amount)> open_get;

    /// Shows the box for prompt `t_index`; prompts 0 to 4 set the question, others keep the text.
    void show(int t_index);
    /// Shows the box for prompt `t_index` with the reward `t_act`; prompts 10 to 12 set the
    /// question. The callback stays until the next showEx.
    void showEx(int t_index, std::function<void()> t_act);
    void hide();
    /// 0: declined, the box closes. 1: agreed, the prompt's video is asked for; the box stays.
    void btnVideo(int index);
    /// The video was watched: prompts 0 to 4 close the box and grant their row; 10 to 12 close it
    /// and run the stored callback; other prompts do nothing.
    void videoSuccess();

    /// The host video code of prompt `prompt`, or -1 for a number without a video.
    static int videoCode(int prompt);
    /// The question of prompt `prompt` in the chosen language, or empty for a number without one.
    static const char* question(int prompt, bool english);

private:
    std::function<void()> action;
};
