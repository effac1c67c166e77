// The home screen through the real scene: what it shows (coins, stats, the draw counter text in
// both languages, partners), the buttons whose screens come later, the sound switch and the way
// back to the forge hub.
#include <gtest/gtest.h>

#include "Brandor/App.h"
#include "HomeFixture.h"
#include "engine/Audio.h"

namespace {

// These tests drive the home screen in a built scene: a test stores state in AppGame or App,
// builds the scene, opens the home, then presses buttons by node path and reads back texts,
// visibility and stored values. State meant for the first drawing is set before build(), since the
// opening is what has to show it. Reward videos go through the recording host, whose calls can be
// counted and whose answer arrives only after some frames have run.
const char* const kCounter = "ui/ui_main/txt_weapon_info";

struct CounterCase {
    bool english;
    // Draws already made toward the guarantee. Below 10 the text shows 10 minus this count, so 9
    // gives "1 more"; at 10 it switches to the "next time" sentence.
    int count;
    const char* text;
};

class CounterText : public HomeTest, public ::testing::WithParamInterface<CounterCase> {};

TEST_P(CounterText, TheCounterTextCountsDownToTheGuaranteedDraw) {
    const CounterCase& c = GetParam();
    AppGame::weapon_get_count = c.count;
    build(c.english);
    open_home();
    EXPECT_EQ(text(kCounter), c.text);
}

// Both languages run the start (0), the last count with a number (9) and the change of sentence
// (10), so an off-by-one at the guarantee fails here.
INSTANTIATE_TEST_SUITE_P(
    Counts, CounterText,
    ::testing::Values(CounterCase{false, 0, "还有10次必得4星武器"},
                      CounterCase{false, 9, "还有1次必得4星武器"}, CounterCase{false, 10, "下次必得4星武器"},
                      CounterCase{true, 0, "10 more mandatory 4-star equipment"},
                      CounterCase{true, 9, "1 more mandatory 4-star equipment"},
                      CounterCase{true, 10, "Next time, you must obtain 4-star equipment"}));

class UI_MainTest : public HomeTest {};

TEST_F(UI_MainTest, OpeningShowsCoinsStatsAndOwnedPartnersAndClosesEveryPanel) {
    Brandor::App::total_money = 1234;
    AppGame::addValue(0, 4);
    AppGame::addValue(1, 2);
    // Only partner 1 becomes owned, so its figure must appear while 0 and 2 stay hidden.
    AppGame::setPartnerState(1, 1);
    build();
    open_home();
    EXPECT_EQ(text("ui/ui_main/top/money/txt_money"), "1234");
    EXPECT_EQ(text("ui/ui_main/stats/stat0/value0"), "4") << "nothing worn: the boosts alone";
    EXPECT_EQ(text("ui/ui_main/stats/stat1/value1"), "2");
    EXPECT_EQ(text("ui/ui_main/stats/stat2/value2"), "0");
    // Hit points match stat 0: the boost of 4 with no equipment added.
    EXPECT_EQ(text("ui/ui_main/hero/txt_hp"), "4");
    EXPECT_FALSE(shown("ui/ui_main/hero/partner0"));
    EXPECT_TRUE(shown("ui/ui_main/hero/partner1"));
    EXPECT_FALSE(shown("ui/ui_main/hero/partner2"));
    EXPECT_FALSE(shown("ui/ui_main/btn_main6/img_partner_new")) << "the new badge is always hidden";

    // A panel left open is closed by the next opening (each covers the buttons of the others).
    for (const char* button : {"btn_main1", "btn_main4", "btn_main5", "btn_main7"}) {
        press(std::string("ui/ui_main/") + button);
        // The home is shown again without closing the panel first, so show() itself has to do the
        // closing.
        home->show();
        for (const char* panel :
             {"ui/ui_video", "ui/ui_map", "ui/ui_main/ui_weapon", "ui/ui_main/ui_coming", "ui/ui_main/ui_sign"})
            EXPECT_FALSE(shown(panel)) << panel << " after " << button;
    }
}

// The partner and sign-in buttons open their own screens, not the coming-soon box, and opening
// them grants nothing.
TEST_F(UI_MainTest, ThePartnerAndSignInButtonsOpenTheirScreens) {
    build();
    open_home();
    const struct {
        const char* button;
        const char* screen;
    } cases[] = {{"ui/ui_main/btn_main6", "ui/ui_main/ui_partner"}, {"ui/ui_main/btn_main7", "ui/ui_main/ui_sign"}};
    for (const auto& c : cases) {
        press(c.button);
        EXPECT_TRUE(shown(c.screen)) << c.button;
        EXPECT_FALSE(shown("ui/ui_main/ui_coming")) << c.button;
        // Closes the screen just opened, so that it cannot cover the next case's button.
        home->show();
    }
    EXPECT_EQ(Brandor::App::total_money, 200) << "nothing was granted";
    EXPECT_EQ(host_.count(engine::host_method::show_reward_video), 0u);
}

// The three video buttons ask their prompt's question; a watched video opens the reward screen
// with the prompt's reward, and a declined one grants nothing.
struct VideoCase {
    int button;
    const char* question;
    // Expected first argument of the host's show_reward_video call; it differs from the button
    // number, as button 1 sends 4.
    int video_code;
    // Child of ui/ui_get that must be visible for this kind of reward.
    const char* layer;
};

class VideoButtons : public HomeTest, public ::testing::WithParamInterface<VideoCase> {};

TEST_P(VideoButtons, AWatchedVideoOpensTheRewardOfItsPrompt) {
    const VideoCase& c = GetParam();
    build();
    open_home();
    const std::string button = "ui/ui_main/btn_main" + std::to_string(c.button);
    press(button);
    ASSERT_TRUE(shown("ui/ui_video"));
    EXPECT_EQ(text("ui/ui_video/txt_video"), c.question);
    // Declining comes first, while the call count is still zero, so any video started by opening
    // or refusing the prompt is caught.
    press("ui/ui_video/btn_no");
    EXPECT_FALSE(shown("ui/ui_video"));
    EXPECT_EQ(host_.count(engine::host_method::show_reward_video), 0u) << "declined: no video";

    press(button);
    press("ui/ui_video/btn_yes");
    run_frames(2);  // the host's answer comes between frames
    const engine::RecordingHost::Call* call = host_.last(engine::host_method::show_reward_video);
    ASSERT_NE(call, nullptr);
    EXPECT_EQ(std::get<int>(call->args.at(0)), c.video_code);
    EXPECT_FALSE(shown("ui/ui_video"));
    ASSERT_TRUE(shown("ui/ui_get"));
    EXPECT_TRUE(shown(std::string("ui/ui_get/") + c.layer));
    // Buttons 1 and 3 have an exact result to check; button 2 offers a random boost and is judged
    // by its layer alone.
    if (c.button == 1) {
        EXPECT_EQ(app->weaponManager.weapon_list.size(), 1u);
        EXPECT_EQ(AppGame::weapon_get_count, 1) << "a free draw counts toward the guarantee";
    }
    if (c.button == 3) {
        // The purse starts at 200 and the prompt promises 500, so 700 also rules out a double
        // grant.
        EXPECT_EQ(Brandor::App::total_money, 200 + 500);
    }
    press("ui/ui_get/btn_ok");
    EXPECT_TRUE(shown("ui/ui_main"));
}

INSTANTIATE_TEST_SUITE_P(Prompts, VideoButtons,
                         ::testing::Values(VideoCase{1, "观看完整视频获得武器？", 4, "weapon_layer"},
                                           VideoCase{2, "观看完整视频获得随机属性提升？", 3, "value_layer"},
                                           VideoCase{3, "观看完整视频获得500金币？", 2, "money_layer"}));

TEST_F(UI_MainTest, TheSoundSwitchAndTheWayBackToTheForge) {
    build();
    open_home();
    EXPECT_TRUE(shown("ui/ui_main/top/btn_set_on"));
    EXPECT_FALSE(shown("ui/ui_main/top/btn_set_off"));
    // btn_set_on is visible while sound is on, and pressing it turns the sound off; btn_set_off
    // then takes its place and does the reverse.
    press("ui/ui_main/top/btn_set_on");
    EXPECT_EQ(AppGame::is_sound, 0);
    EXPECT_FALSE(app->as_bg->is_playing());
    EXPECT_TRUE(shown("ui/ui_main/top/btn_set_off"));
    press("ui/ui_main/top/btn_set_off");
    EXPECT_EQ(AppGame::is_sound, 1);
    EXPECT_TRUE(app->as_bg->is_playing());
    // Calls the handler directly with a number outside the switch's two states; the sound must
    // stay on.
    home->btnSet(5);
    EXPECT_EQ(AppGame::is_sound, 1) << "other numbers change nothing";

    press("ui/ui_main/top/btn_back");
    EXPECT_FALSE(shown("ui/ui_main"));
    EXPECT_TRUE(shown("ui/forge_main"));
}

}  // namespace
