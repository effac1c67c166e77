// The reward-video stand-in on a small scene with the desktop host in its video mode: a video
// watched to the end answers once with videoSuccess, one closed early once with hideLoadSkip, the
// countdown runs on real time whatever the game speed, and while it shows nothing under it takes
// a touch.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Common/VideoStandIn.h"
#include "Kestrik/core/AppGame.h"
#include "engine/Host.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Ui.h"
#include "scene/UiBuild.h"
#include "scene/VideoStandInScreen.h"

namespace {

/// Stands in for a game's bridge: notes every host answer it gets.
class Inbox : public engine::Component {
public:
    std::vector<std::string> got;
    void on_message(const std::string& method, const std::string& /*arg*/) override { got.push_back(method); }
};

class VideoStandInTest : public ::testing::Test {
protected:
    static constexpr float dt = 0.02f;

    void SetUp() override {
        engine::set_log_to_stderr(false);
        AppGame::language_english = false;
        engine::Node& canvas = scene_.root().add_child("ui");
        canvas.add_component<engine::Canvas>();
        // A button under the overlay, built before it, and one built after it on the same canvas.
        content::ui_button(canvas, "below", "ui/button_primary", "", {0, 0}, {600, 600})
            .bind([this](int) { ++below_clicks_; });
        video_ = &content::build_video_standin(canvas);
        content::ui_button(canvas, "later", "ui/button_primary", "", {0, -700}, {600, 200})
            .bind([this](int) { ++later_clicks_; });
        for (const char* name : {"bridge_a", "bridge_b"})
            inbox_.push_back(&scene_.root().add_child(name).add_component<Inbox>());
        scene_.flush_awakes();
        host_.attach(scene_);
        content::connect_video_standin(scene_, host_);
        scene_.frame(dt);
    }
    void TearDown() override {
        AppGame::language_english = false;
        host_.detach();
        engine::set_log_to_stderr(true);
    }

    void ask(const char* bridge, int code = 2) {
        host_.call_for(bridge, engine::host_method::show_reward_video, {engine::HostArg{code}});
    }
    void run_seconds(float s) { scene_.run_frames(static_cast<int>(s / dt + 0.5f), dt); }
    void tap(engine::Vec2 p) {
        scene_.input().push_pointer({engine::PointerPhase::Down, p});
        scene_.input().push_pointer({engine::PointerPhase::Up, p});
        scene_.frame(dt);
    }
    engine::Vec2 centre(const char* path) const { return engine::UiSystem::layout_of(*scene_.find(path)).center; }
    bool shown() const { return video_->node().active_in_hierarchy(); }
    std::string countdown() const { return video_->txt_countdown->text; }
    const std::vector<std::string>& got(int bridge) const { return inbox_[static_cast<std::size_t>(bridge)]->got; }

    engine::Scene scene_;
    engine::CommandHost host_{engine::CommandHost::Mode::video, "bridge_a"};
    VideoStandIn* video_ = nullptr;
    std::vector<Inbox*> inbox_;
    int below_clicks_ = 0;
    int later_clicks_ = 0;
};

const std::vector<std::string> kWatched{engine::host_callback::video_success};
const std::vector<std::string> kClosed{engine::host_callback::video_skipped};

TEST_F(VideoStandInTest, AVideoWatchedToTheEndAnswersOnceOnRealTimeAtAnyGameSpeed) {
    for (float speed : {1.0f, 0.0f}) {
        SCOPED_TRACE(speed);
        inbox_[0]->got.clear();
        scene_.set_time_scale(speed);
        ask("bridge_a");
        scene_.frame(dt);
        ASSERT_TRUE(shown());
        EXPECT_EQ(countdown(), "5秒");

        run_seconds(1.0f);
        EXPECT_EQ(countdown(), "4秒") << "one real second gone";
        EXPECT_NEAR(video_->img_progress->fill_amount, 1.02f / VideoStandIn::video_seconds, 0.01f);
        const engine::Vec3 runner_at = video_->runner->local_position();
        run_seconds(0.3f);
        EXPECT_NE(video_->runner->local_position().x, runner_at.x) << "the picture moves";

        run_seconds(VideoStandIn::video_seconds - 1.5f);
        EXPECT_TRUE(shown());
        EXPECT_EQ(countdown(), "1秒");
        EXPECT_TRUE(got(0).empty()) << "nothing before the end";

        run_seconds(0.4f);
        EXPECT_FALSE(shown()) << "the overlay goes at the end";
        EXPECT_EQ(got(0), kWatched);
        run_seconds(VideoStandIn::video_seconds + 1);
        EXPECT_EQ(got(0), kWatched) << "one answer per video";
        EXPECT_EQ(scene_.time_scale(), speed) << "the stand-in leaves the game speed alone";
    }
}

TEST_F(VideoStandInTest, ClosingEarlyAnswersSkippedOnceAndNeverWatched) {
    ask("bridge_a");
    run_seconds(2.0f);
    tap(centre("ui/video_standin/btn_close"));
    EXPECT_FALSE(shown());
    scene_.frame(dt);
    EXPECT_EQ(got(0), kClosed);
    run_seconds(VideoStandIn::video_seconds + 1);
    EXPECT_EQ(got(0), kClosed) << "no videoSuccess after the close";

    // The close button works from the first frame too.
    ask("bridge_a");
    scene_.frame(dt);
    tap(centre("ui/video_standin/btn_close"));
    scene_.frame(dt);
    EXPECT_EQ(got(0), (std::vector<std::string>{kClosed[0], kClosed[0]}));
}

TEST_F(VideoStandInTest, NothingUnderThePlayingVideoTakesATouch) {
    ask("bridge_a");
    scene_.frame(dt);
    tap(centre("ui/below"));
    tap(centre("ui/later"));
    EXPECT_EQ(below_clicks_, 0) << "a screen under the overlay";
    EXPECT_EQ(later_clicks_, 0) << "a screen built after the overlay";
    EXPECT_TRUE(shown());

    run_seconds(VideoStandIn::video_seconds + 0.1f);
    ASSERT_FALSE(shown());
    tap(centre("ui/below"));
    tap(centre("ui/later"));
    EXPECT_EQ(below_clicks_, 1) << "touches reach the screens again once it is gone";
    EXPECT_EQ(later_clicks_, 1);
}

// A language chosen after the scene was built: the next video counts down in it.
TEST_F(VideoStandInTest, TheCountdownSpeaksTheLanguageChosenLast) {
    AppGame::language_english = true;
    ask("bridge_a");
    scene_.frame(dt);
    EXPECT_EQ(countdown(), "5s");
}

// Both games' bridges ask through one stand-in: each answer goes to the bridge that asked, and a
// request that arrives while a video plays ends that one as closed.
TEST_F(VideoStandInTest, EachAnswerGoesToTheBridgeThatAsked) {
    ask("bridge_a", 2);
    run_seconds(1.0f);
    ask("bridge_b", 0);
    scene_.frame(dt);
    EXPECT_EQ(got(0), kClosed);
    EXPECT_TRUE(shown());
    EXPECT_EQ(countdown(), "5秒") << "the new video starts from the beginning";
    run_seconds(VideoStandIn::video_seconds + 0.1f);
    EXPECT_EQ(got(0), kClosed);
    EXPECT_EQ(got(1), kWatched);
}

}  // namespace
