/*
 * Carries a numbered prompt from question to reward. show or showEx stores the number in
 * video_index, btnVideo(1) looks up its video code and asks AdsManager for it, and videoSuccess
 * picks the reward by the same stored number. video_index therefore has to stay unchanged between
 * the request and the report.
 */
#include "Kestrik/screens/UI_Video.h"

#include "Kestrik/core/AdsManager.h"
#include "Kestrik/core/AppGame.h"
#include "Kestrik/screens/UI_Map.h"
#include "engine/Log.h"
#include "engine/Ui.h"

namespace {

// One row: the prompt number, the code handed to AdsManager, and the question in both languages.
struct Prompt {
    int index;
    int code;
    const char* zh;
    const char* en;
};

// Prompt and code differ for 0 to 4 (prompt 3 asks for video 5) and are equal for 10 to 12. A new
// prompt also needs a place in videoSuccess and, for its text, in the range test of show or
// showEx.
constexpr Prompt kPrompts[] = {
    {0, 2, "观看完整视频获得500金币？", "Watch the complete video and earn 500 coins?"},
    {1, 3, "观看完整视频获得随机属性提升？", "Watch the complete video to gain random attribute improvement?"},
    {2, 4, "观看完整视频获得武器？", "Watch the complete video to obtain weapons?"},
    {3, 5, "观看完整视频开启医院关卡？", "Watch the complete video and open the hospital level?"},
    {4, 6, "观看完整视频开启加油站关卡？", "Watch the complete video to activate the gas station level?"},
    {10, 10, "观看完整视频，领取特殊签到奖励？", "Watch the complete video and claim special rewards?"},
    {11, 11, "观看完整视频，增加伙伴攻击力10？",
     "Watch the complete video and increase your partner's attack power by 10?"},
    {12, 12, "观看完整视频，增加伙伴移动速度5？",
     "Watch the complete video and increase your partner's movement speed by 5?"},
};

const Prompt* find_prompt(int index) {
    for (const Prompt& p : kPrompts)
        if (p.index == index) return &p;
    return nullptr;
}

}  // namespace

int UI_Video::videoCode(int prompt) {
    const Prompt* p = find_prompt(prompt);
    // The -1 makes btnVideo log and stop before it asks for a video.
    return p ? p->code : -1;
}

const char* UI_Video::question(int prompt, bool english) {
    const Prompt* p = find_prompt(prompt);
    if (!p) return "";
    return english ? p->en : p->zh;
}

void UI_Video::show(int t_index) {
    node().set_active(true);
    video_index = t_index;
    if (t_index >= 0 && t_index <= 4 && txt_video) txt_video->text = question(t_index, AppGame::language_english);
}

void UI_Video::showEx(int t_index, std::function<void()> t_act) {
    node().set_active(true);
    action = std::move(t_act);
    video_index = t_index;
    if (t_index >= 10 && t_index <= 12 && txt_video) txt_video->text = question(t_index, AppGame::language_english);
}

void UI_Video::hide() { node().set_active(false); }

void UI_Video::btnVideo(int index) {
    if (index == 0) {
        hide();
        return;
    }
    if (index != 1) return;
    const int code = videoCode(video_index);
    if (code < 0) {
        engine::log("UI_Video: prompt ", video_index, " has no video");
        return;
    }
    if (AdsManager* ads = AdsManager::Instance()) ads->ShowRewardVideo(code);
    else engine::log("UI_Video: no AdsManager in the scene; video ", code, " not asked for");
}

void UI_Video::videoSuccess() {
    if (video_index >= 0 && video_index <= 4) {
        hide();
        switch (video_index) {
            case 0:
            case 1:
            case 2: {
                // Both arrays are indexed by the prompt: 0 opens (2, 500), 1 opens (1, -1) and 2
                // opens (0, -1).
                static constexpr int kind[] = {2, 1, 0};
                static constexpr int amount[] = {500, -1, -1};
                if (open_get) open_get(kind[video_index], amount[video_index]);
                else engine::log("UI_Video: no result screen for prompt ", video_index, "; nothing granted");
                break;
            }
            case 3:
            case 4:
                // Prompt 3 gives map 1 and prompt 4 map 2. The map is opened before dealMap, so
                // the redraw can show it.
                AppGame::setMapOpen(video_index - 2, 2);
                if (ui_map) ui_map->dealMap();
                break;
            default: break;
        }
    } else if (video_index >= 10 && video_index <= 12) {
        hide();
        if (action) action();
    }
}
