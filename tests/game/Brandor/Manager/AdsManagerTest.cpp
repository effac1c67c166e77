// The forge's reward videos end to end: the hub's prompt, the bridge, the loading overlay and the
// host's answers (a RecordingHost told how to answer), the debug switch, and the request the
// host refuses.
#include "Brandor/ForgeText.h"
#include "ForgeFixture.h"

using Brandor::AdsManager;
using Brandor::App;

namespace {

std::string text(const engine::Text* t) { return t ? t->text : "<null>"; }

}  // namespace

class ForgeVideoTest : public ForgeTest {
protected:
    void SetUp() override {
        ForgeTest::SetUp();
        launch();
        main->show();
    }

    /// The hammer prompt, its watch button pressed.
    void watch_hammer_video() {
        main->btnAdd(0);
        ASSERT_TRUE(shown(ui_video));
        ui_video->btnVideo();
    }

    std::size_t video_requests() const { return host.count(engine::host_method::show_reward_video); }
};

TEST_F(ForgeVideoTest, EachHostAnswerHidesTheOverlayAndOnlyAWatchedVideoGrants) {
    struct Case {
        const char* answer;
        int hammers;        // after the answer
        bool prompt_open;   // after the answer
        const char* toast;  // the toast after the answer
    } cases[] = {
        {engine::host_callback::video_success, 300, false, "锤子 + 100"},
        {engine::host_callback::video_skipped, 200, true, "未观看完整视频，无法获得奖励！"},
        {engine::host_callback::load_failed, 200, true, "加载失败，请重试！"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        App::total_power = 200;
        ui_ts->btnClose();
        host.clear();
        host.answer_with(engine::host_method::show_reward_video, AdsManager::node_name, c.answer);

        watch_hammer_video();
        // Asked once, with video 0, on behalf of the forge's bridge node; the overlay covers the
        // forge until the answer arrives between frames.
        ASSERT_EQ(video_requests(), 1u);
        const auto* call = host.last(engine::host_method::show_reward_video);
        EXPECT_EQ(call->args, (std::vector<engine::HostArg>{0}));
        EXPECT_EQ(call->reply_node, AdsManager::node_name);
        EXPECT_TRUE(shown(hud));
        EXPECT_TRUE(shown(ui_video));
        EXPECT_EQ(App::total_power, 200);

        scene_->frame(dt);
        EXPECT_FALSE(shown(hud));
        EXPECT_EQ(App::total_power, c.hammers);
        EXPECT_EQ(shown(ui_video), c.prompt_open);
        EXPECT_TRUE(shown(ui_ts));
        EXPECT_EQ(text(ui_ts->txt_info), c.toast);
    }
}

TEST_F(ForgeVideoTest, TheDebugSwitchGrantsAtOnceWithoutTheHost) {
    app->isDebug = true;
    engine::Node* hud_seen = nullptr;
    // The overlay is shown by the request and hidden again before the reward runs, in one call.
    ui_video->show("q", [&] { hud_seen = shown(hud) ? hud : nullptr; });
    ui_video->btnVideo();
    EXPECT_EQ(hud_seen, nullptr);
    EXPECT_FALSE(shown(hud));
    EXPECT_FALSE(shown(ui_video));
    EXPECT_EQ(video_requests(), 0u);

    main->btnAdd(1);
    ui_video->btnVideo();
    EXPECT_EQ(App::total_money, 300);
    EXPECT_EQ(text(ui_ts->txt_info), "金币 + 100");
    EXPECT_EQ(home_money_refreshed, 1);
    EXPECT_EQ(video_requests(), 0u);
}

TEST_F(ForgeVideoTest, ClosingThePromptGrantsAndSendsNothing) {
    host.answer_with(engine::host_method::show_reward_video, AdsManager::node_name,
                     engine::host_callback::video_success);
    main->btnAdd(0);
    ui_video->btnClose();
    run_seconds(0.2f);
    EXPECT_FALSE(shown(ui_video));
    EXPECT_FALSE(shown(hud));
    EXPECT_TRUE(host.calls().empty());
    EXPECT_EQ(App::total_power, 200);
}

TEST_F(ForgeVideoTest, TheLastActionIsKeptAndRunsAgainOnAFurtherSuccess) {
    host.answer_with(engine::host_method::show_reward_video, AdsManager::node_name,
                     engine::host_callback::video_success);
    watch_hammer_video();
    scene_->frame(dt);
    EXPECT_EQ(App::total_power, 300);
    ASSERT_TRUE(ads->actVideo);

    // A second success from the host, with nothing asked for: the kept action runs again.
    scene_->post_message(AdsManager::node_name, engine::host_callback::video_success);
    scene_->frame(dt);
    EXPECT_EQ(App::total_power, 400);
    EXPECT_EQ(video_requests(), 1u);

    // A later request replaces it: the coin prompt's reward runs, not the hammers'.
    main->btnAdd(1);
    ui_video->btnVideo();
    scene_->frame(dt);
    EXPECT_EQ(App::total_power, 400);
    EXPECT_EQ(App::total_money, 300);
}

TEST_F(ForgeVideoTest, ARequestTheHostCannotTakeHidesTheOverlayAndSaysSo) {
    // A device without the video service: the call throws, no answer will ever come.
    host.fail_method(engine::host_method::show_reward_video, "no video service");
    watch_hammer_video();
    EXPECT_EQ(video_requests(), 1u);
    EXPECT_FALSE(shown(hud));
    EXPECT_TRUE(shown(ui_video));  // open for another try
    EXPECT_TRUE(shown(ui_ts));
    EXPECT_EQ(text(ui_ts->txt_info), "加载失败，请重试！");
    EXPECT_EQ(App::total_power, 200);

    // No host at all reads the same; English follows the language switch.
    host.detach();
    english = true;
    ui_ts->btnClose();
    ui_video->btnVideo();
    EXPECT_FALSE(shown(hud));
    EXPECT_EQ(text(ui_ts->txt_info), "Loading failed, please try again!");
    run_seconds(0.2f);
    EXPECT_EQ(App::total_power, 200);
}

TEST_F(ForgeVideoTest, TheTotalsPanelListsEverySixteenValues) {
    // A Common sword with battle value 1 (move speed) and buff value 2 (drop bonus), a Superior
    // armour with neither.
    app->equipManager.equip_list = {item(0, 1, 1, 1, 2), item(2, 3, 4)};
    main->btnAllValue();
    ASSERT_TRUE(shown(ui_value));
    std::vector<std::string> lines;
    for (Brandor::ImgAllValue* line : ui_value->img_all_value) lines.push_back(text(line->txt_value));
    ASSERT_EQ(lines.size(), 16u);
    for (int i = 0; i < 16; ++i) {
        SCOPED_TRACE(i);
        const std::string& line = lines[static_cast<std::size_t>(i)];
        const std::string total = Brandor::ForgeText::number(app->getTotalValue(i));
        const bool percent = i >= 4;
        EXPECT_EQ(line.back() == '%', percent) << line;
        EXPECT_NE(line.find(": " + total), std::string::npos) << line;
    }
    EXPECT_EQ(lines[0], "攻击: 18");
    EXPECT_EQ(lines[1], "生命: 290.4");
    EXPECT_EQ(lines[3], "暴击: 1.5");
    EXPECT_EQ(lines[4], "攻速: 0%");  // no item carries the first battle value
    EXPECT_NE(lines[5], "移速: 0%");
    EXPECT_EQ(lines[11], "经验加成: 0%");
    EXPECT_NE(lines[12], "掉落加成: 0%");
    EXPECT_EQ(lines[15], "减伤: 0%");
    ui_value->btnClose();
    EXPECT_FALSE(shown(ui_value));
}
