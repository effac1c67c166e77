// The reward prompt in the real scene: each prompt's question in both languages, declining that
// asks for nothing and changes no stored value, the rewards of the prompts that other screens open
// with a callback (10 to 12), and a map prompt whose map can be played at once.
#include <gtest/gtest.h>

#include <string>

#include "Brandor/App.h"
#include "Kestrik/core/AdsManager.h"
#include "Kestrik/core/AppGame.h"
#include "Common/VideoStandIn.h"
#include "Kestrik/battle/UI_Game.h"
#include "Kestrik/screens/UI_Video.h"
#include "RewardVideoFixture.h"

namespace {

class UI_VideoTest : public RewardVideoTest {
protected:
    UI_Video& prompt() const { return *node("ui/ui_video")->get_component<UI_Video>(); }
    std::string question() const { return text("ui/ui_video/txt_video"); }
};

struct Question {
    int prompt;
    const char* zh;
    const char* en;
};

constexpr Question kQuestions[] = {
    {0, "观看完整视频获得500金币？", "Watch the complete video and earn 500 coins?"},
    {1, "观看完整视频获得随机属性提升？", "Watch the complete video to gain random attribute improvement?"},
    {2, "观看完整视频获得武器？", "Watch the complete video to obtain weapons?"},
    {3, "观看完整视频开启医院关卡？", "Watch the complete video and open the hospital level?"},
    {4, "观看完整视频开启加油站关卡？", "Watch the complete video to activate the gas station level?"},
    {10, "观看完整视频，领取特殊签到奖励？", "Watch the complete video and claim special rewards?"},
    {11, "观看完整视频，增加伙伴攻击力10？",
     "Watch the complete video and increase your partner's attack power by 10?"},
    {12, "观看完整视频，增加伙伴移动速度5？",
     "Watch the complete video and increase your partner's movement speed by 5?"},
};

// show() words prompts 0 to 4 and showEx() prompts 10 to 12; each leaves the other range's text
// as it was.
TEST_F(UI_VideoTest, EachPromptAsksItsQuestionInTheChosenLanguage) {
    for (bool english : {false, true}) {
        AppGame::language_english = english;
        for (const Question& q : kQuestions) {
            SCOPED_TRACE(q.prompt);
            const bool ex = q.prompt >= 10;
            if (ex) prompt().showEx(q.prompt, [] {});
            else prompt().show(q.prompt);
            EXPECT_EQ(question(), english ? q.en : q.zh);
            EXPECT_EQ(prompt().video_index, q.prompt);
            // The other opening keeps the text.
            if (ex) prompt().show(q.prompt);
            else prompt().showEx(q.prompt, [] {});
            EXPECT_EQ(question(), english ? q.en : q.zh);
        }
    }
}

// Prompts 10 to 12 as the sign-in and partner screens open them, with a reward that writes a
// stored value; "no" closes the box, asks the host for nothing and leaves the whole store as it
// was, "yes" asks for the prompt's code and the watched video runs the reward.
TEST_F(UI_VideoTest, ACallbackPromptGrantsOnlyAfterAWatchedVideo) {
    for (int p : {10, 11, 12}) {
        SCOPED_TRACE(p);
        int runs = 0;
        auto reward = [&runs, p] {
            ++runs;
            AppGame::setPartnerState(p - 10, 1);
        };
        host_.clear();
        const std::string before = store();
        prompt().showEx(p, reward);
        press("ui/ui_video/btn_no");
        EXPECT_FALSE(shown("ui/ui_video"));
        EXPECT_EQ(host_.count(engine::host_method::show_reward_video), 0u);
        EXPECT_EQ(store(), before);
        EXPECT_EQ(runs, 0);

        prompt().showEx(p, reward);
        press("ui/ui_video/btn_yes");
        run_frames(1);
        const auto* call = host_.last(engine::host_method::show_reward_video);
        ASSERT_NE(call, nullptr);
        EXPECT_EQ(std::get<int>(call->args.at(0)), p) << "codes 10 to 12 are the prompts' own numbers";
        EXPECT_EQ(call->reply_node, AdsManager::node_name);
        EXPECT_EQ(runs, 1);
        EXPECT_FALSE(shown("ui/ui_video"));
        EXPECT_NE(store(), before);
        // A second report of the same request grants again: the box does not guard against it.
        AdsManager::Instance()->videoSuccess();
        EXPECT_EQ(runs, 2);
    }
}

// The stored callback belongs to prompts 10 to 12: a later home prompt grants its own reward.
TEST_F(UI_VideoTest, AHomePromptNeverRunsTheStoredCallback) {
    open_home();
    int runs = 0;
    prompt().showEx(11, [&runs] { ++runs; });
    press("ui/ui_video/btn_no");
    const int coins = Brandor::App::total_money;
    press("ui/ui_main/btn_main3");
    press("ui/ui_video/btn_yes");
    run_frames(1);
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(Brandor::App::total_money, coins + 500);
}

// Declining any of the home and map prompts, opened by their real buttons, stores nothing.
TEST_F(UI_VideoTest, DecliningAHomeOrMapPromptChangesNoStoredValue) {
    struct Case {
        const char* button;
        int prompt;
    };
    AppGame::setMapOpen(1, 1);
    AppGame::setMapOpen(2, 1);
    for (const Case& c : {Case{"ui/ui_main/btn_main3", 0}, Case{"ui/ui_main/btn_main2", 1},
                          Case{"ui/ui_main/btn_main1", 2}, Case{"ui/ui_map/btn_map1", 3},
                          Case{"ui/ui_map/btn_map2", 4}}) {
        SCOPED_TRACE(c.prompt);
        if (c.prompt < 3) open_home();
        else open_map_select();
        host_.clear();
        const std::string before = store();
        press(c.button);
        ASSERT_TRUE(shown("ui/ui_video"));
        EXPECT_EQ(prompt().video_index, c.prompt);
        press("ui/ui_video/btn_no");
        run_frames(2);
        EXPECT_FALSE(shown("ui/ui_video"));
        EXPECT_EQ(store(), before);
        EXPECT_TRUE(host_.calls().empty());
    }
}

// The back key over a playing video closes the video, not the question under it.
TEST_F(UI_VideoTest, TheBackKeyClosesThePlayingVideoFirst) {
    use_host(Mode::video);
    open_home();
    const int coins = Brandor::App::total_money;
    press("ui/ui_main/btn_main3");
    press("ui/ui_video/btn_yes");
    ASSERT_TRUE(shown("ui/video_standin"));
    scene_->input().set_key(engine::Key::Escape, true);
    run_frames(1);
    scene_->input().set_key(engine::Key::Escape, false);
    run_seconds(VideoStandIn::video_seconds + 0.2f);
    EXPECT_FALSE(shown("ui/video_standin"));
    EXPECT_TRUE(shown("ui/ui_video")) << "the question stays";
    EXPECT_EQ(Brandor::App::total_money, coins) << "closed early: nothing";
}

// With the desktop host's stand-in: the gas station opened by its watched video is redrawn at
// once on the map select and can be played straight away.
TEST_F(UI_VideoTest, AMapOpenedByItsVideoCanBePlayedAtOnce) {
    use_host(Mode::video);
    ready_hero();
    AppGame::first_game = 1;
    AppGame::setMapOpen(2, 1);
    open_map_select();
    press("ui/ui_map/btn_map2");
    press("ui/ui_video/btn_yes");
    run_seconds(VideoStandIn::video_seconds + 0.2f);
    ASSERT_EQ(AppGame::getMapOpen(2), 2);
    EXPECT_FALSE(shown("ui/ui_map/btn_map2/img_lock"));
    press("ui/ui_map/btn_map2");
    run_frames(2);
    EXPECT_TRUE(game->node().active_in_hierarchy()) << "the battle opens";
    EXPECT_EQ(AppGame::game_fight_index, 2);
}

}  // namespace
