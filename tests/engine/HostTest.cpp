/*
 * Checks how calls to a host come back as messages to scene nodes, and how a sound source drives
 * its audio backend. In the host tests, two inbox nodes share one scene: the first is the usual
 * reply target, the second shows whether an answer went astray. Answers arrive only when a frame
 * runs, so a test makes its call, finds the inbox still empty, then advances the scene. The sound
 * tests build their own scene with a backend that records the voices started on it.
 */
#include <gtest/gtest.h>

#include "engine/Audio.h"
#include "engine/Host.h"
#include "engine/Scene.h"

using engine::CommandHost;
using engine::HostArg;
using engine::HostError;
using engine::RecordingHost;

namespace {

// Keeps what a node was told, with the frame it arrived in.
struct Inbox : engine::Component {
    struct Got {
        std::string method;
        std::uint64_t frame;
    };
    std::vector<Got> got;
    // The argument is dropped, so these tests can check which message arrived and when, but not
    // its payload.
    void on_message(const std::string& method, const std::string& /*arg*/) override {
        got.push_back({method, scene().time().frame_count});
    }
    // Names come in arrival order, so comparing the list checks order and count as well as
    // content.
    std::vector<std::string> methods() const {
        std::vector<std::string> out;
        for (auto& g : got) out.push_back(g.method);
        return out;
    }
};

struct HostFixture : ::testing::Test {
    engine::Scene scene;
    Inbox* bridge = nullptr;
    Inbox* other = nullptr;
    // The scene owns both inboxes and the raw pointers only borrow them. The node names matter,
    // because hosts are given "AdsBridge" or "Other" as the place to answer.
    void SetUp() override {
        bridge = &scene.root().add_child("AdsBridge").add_component<Inbox>();
        other = &scene.root().add_child("Other").add_component<Inbox>();
    }
};

TEST_F(HostFixture, RecordingHostKeepsMethodAndBoxedArgs) {
    RecordingHost host;
    host.attach(scene);
    EXPECT_EQ(scene.host(), &host);
    host.call("showRewardVideoAD", {HostArg{3}});
    // The string is spelled out because, under older variant conversion rules, a bare literal
    // could turn into a bool.
    host.call("mixed", {HostArg{1.5f}, HostArg{true}, HostArg{std::string("x")}});
    host.call("initGameSDK", {});
    ASSERT_EQ(host.calls().size(), 3u);
    EXPECT_EQ(host.count("showRewardVideoAD"), 1u);
    const auto* video = host.last("showRewardVideoAD");
    ASSERT_NE(video, nullptr);
    ASSERT_EQ(video->args.size(), 1u);
    EXPECT_EQ(std::get<int>(video->args[0]), 3);
    const auto& mixed = host.calls()[1].args;
    ASSERT_EQ(mixed.size(), 3u);
    EXPECT_FLOAT_EQ(std::get<float>(mixed[0]), 1.5f);
    EXPECT_TRUE(std::get<bool>(mixed[1]));
    EXPECT_EQ(std::get<std::string>(mixed[2]), "x");
    EXPECT_TRUE(host.calls()[2].args.empty());
    EXPECT_EQ(engine::describe(mixed), R"((1.5, true, "x"))");
}

TEST_F(HostFixture, FailingMethodThrowsHostErrorAndOthersStillWork) {
    RecordingHost host;
    host.attach(scene);
    host.fail_method("showRewardVideoAD", "no service");
    try {
        host.call("showRewardVideoAD", {HostArg{0}});
        // Reached only if the call returned normally; FAIL then leaves the test at once.
        FAIL() << "no HostError";
    } catch (const HostError& e) {
        EXPECT_NE(std::string(e.what()).find("no service"), std::string::npos);
    }
    EXPECT_NO_THROW(host.call("initGameSDK", {}));
    EXPECT_EQ(host.count("showRewardVideoAD"), 1u);  // the attempt is on record
    host.clear_failures();
    EXPECT_NO_THROW(host.call("showRewardVideoAD", {HostArg{0}}));
}

TEST_F(HostFixture, AnswerArrivesAtTheNamedNodeOnlyAtTheNextFrame) {
    RecordingHost host;
    host.attach(scene);
    host.answer_with("showRewardVideoAD", "AdsBridge", "videoSuccess");
    scene.run_frames(1, 0.02f);
    // Taken before the call, so the answer must carry a strictly higher frame number to pass
    // below.
    const auto frame_of_call = scene.time().frame_count;
    host.call("showRewardVideoAD", {HostArg{1}});
    EXPECT_TRUE(bridge->got.empty()) << "delivered during the call";
    scene.run_frames(1, 0.02f);
    ASSERT_EQ(bridge->methods(), std::vector<std::string>{"videoSuccess"});
    EXPECT_GT(bridge->got[0].frame, frame_of_call);
    EXPECT_TRUE(other->got.empty());
    scene.run_frames(3, 0.02f);
    EXPECT_EQ(bridge->got.size(), 1u);  // once per call
}

TEST_F(HostFixture, CommandHostModes) {
    // The answers cover both calls of a pass. Starting the SDK sends no message, so a single entry
    // comes from the video request alone.
    struct Case {
        CommandHost::Mode mode;
        std::vector<std::string> answers;
        bool throws;
    };
    const Case cases[] = {
        {CommandHost::Mode::instant, {"videoSuccess"}, false},
        {CommandHost::Mode::skip, {"hideLoadSkip"}, false},
        {CommandHost::Mode::video, {"videoSuccess"}, false},  // no presenter set: as instant
        {CommandHost::Mode::fail, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(CommandHost::mode_name(c.mode));
        // The inbox outlives each pass, so answers from the previous mode have to be removed
        // first.
        bridge->got.clear();
        CommandHost host(c.mode, "AdsBridge");
        host.attach(scene);
        if (c.throws) {
            EXPECT_THROW(host.call("initGameSDK", {}), HostError);
            EXPECT_THROW(host.call("showRewardVideoAD", {HostArg{2}}), HostError);
            EXPECT_FALSE(host.sdk_started());
        } else {
            host.call("initGameSDK", {});
            EXPECT_TRUE(host.sdk_started());
            host.call("showRewardVideoAD", {HostArg{2}});
            EXPECT_EQ(host.last_video_code(), 2);
        }
        EXPECT_TRUE(bridge->got.empty());
        scene.run_frames(2, 0.02f);
        EXPECT_EQ(bridge->methods(), c.answers);
        EXPECT_TRUE(other->got.empty());
        // The scene is reused by the next pass, so this host lets go of it before it is destroyed.
        host.detach();
    }
}

TEST_F(HostFixture, CommandHostRejectsUnknownMethodsAndBadArguments) {
    CommandHost host(CommandHost::Mode::instant, "AdsBridge");
    host.attach(scene);
    EXPECT_THROW(host.call("noSuchMethod", {}), HostError);
    EXPECT_THROW(host.call("showRewardVideoAD", {}), HostError);
    // The argument must be an int; a string that looks like a number is refused too.
    EXPECT_THROW(host.call("showRewardVideoAD", {HostArg{std::string("0")}}), HostError);
    EXPECT_NO_THROW(host.call("ShowInterstitialAD", {}));
    scene.run_frames(2, 0.02f);
    EXPECT_TRUE(bridge->got.empty());  // an interstitial answers nothing
    // The two malformed video requests above were rejected before being counted.
    EXPECT_EQ(host.videos_requested(), 0);

    CommandHost::Mode m{};
    EXPECT_TRUE(CommandHost::parse_mode("skip", m));
    EXPECT_EQ(m, CommandHost::Mode::skip);
    EXPECT_FALSE(CommandHost::parse_mode("sometimes", m));
}

TEST_F(HostFixture, VideoModeAnswersWhenThePresenterReports) {
    struct Case {
        bool completed;
        const char* answer;
    };
    for (Case c : {Case{true, "videoSuccess"}, Case{false, "hideLoadSkip"}}) {
        bridge->got.clear();
        CommandHost host(CommandHost::Mode::video, "AdsBridge");
        host.attach(scene);
        CommandHost::VideoDone done;
        // The presenter only stores the callback, which lets the test decide when the video ends
        // and how.
        host.present_video = [&](CommandHost::VideoDone d) { done = std::move(d); };
        host.call("showRewardVideoAD", {HostArg{0}});
        ASSERT_TRUE(done);
        scene.run_frames(5, 0.02f);  // the video is still playing: nothing yet
        EXPECT_TRUE(bridge->got.empty());
        done(c.completed);
        done(c.completed);  // a second report of the same video is ignored
        // Reporting the end only queues the answer; the inbox fills on the next frame.
        EXPECT_TRUE(bridge->got.empty());
        scene.run_frames(1, 0.02f);
        EXPECT_EQ(bridge->methods(), std::vector<std::string>{c.answer});
        host.detach();
    }
    // A report that comes after the host is gone does nothing.
    CommandHost::VideoDone late;
    {
        CommandHost host(CommandHost::Mode::video, "AdsBridge");
        host.attach(scene);
        // The callback is stored outside this block, so it outlives the host that issued it.
        host.present_video = [&](CommandHost::VideoDone d) { late = std::move(d); };
        host.call("showRewardVideoAD", {HostArg{0}});
        host.detach();
    }
    // The last pass of the loop left "hideLoadSkip" here, which would fail the check for an empty
    // inbox.
    bridge->got.clear();
    late(true);
    scene.run_frames(1, 0.02f);
    EXPECT_TRUE(bridge->got.empty());
}

// Two bridges share one scene (one per game): a video asked for on behalf of a node is answered
// there, whichever node the host answers by default, and also when it ends in the presenter.
TEST_F(HostFixture, AVideoAskedForOnBehalfOfANodeIsAnsweredThere) {
    for (CommandHost::Mode mode : {CommandHost::Mode::instant, CommandHost::Mode::skip, CommandHost::Mode::video}) {
        SCOPED_TRACE(CommandHost::mode_name(mode));
        bridge->got.clear();
        other->got.clear();
        CommandHost host(mode, "AdsBridge");
        host.attach(scene);
        CommandHost::VideoDone done;
        host.present_video = [&](CommandHost::VideoDone d) { done = std::move(d); };
        host.call_for("Other", "showRewardVideoAD", {HostArg{0}});
        // The callback is set only if the presenter was used; otherwise the host has answered by
        // itself.
        if (done) done(true);
        scene.run_frames(1, 0.02f);
        EXPECT_TRUE(bridge->got.empty());
        // Only the count is checked, because the message differs by mode: skip sends
        // "hideLoadSkip", the others "videoSuccess".
        EXPECT_EQ(other->methods().size(), 1u);
        host.call_for("", "showRewardVideoAD", {HostArg{1}});  // no node named: the default one
        // The second request has replaced the callback with a fresh one; the first was already
        // used up.
        if (mode == CommandHost::Mode::video) done(true);
        scene.run_frames(1, 0.02f);
        EXPECT_EQ(bridge->methods().size(), 1u);
        host.detach();
    }
    // No scene is attached here: recording a call and its reply node works without one.
    RecordingHost rec;
    rec.call_for("Other", "showRewardVideoAD", {HostArg{3}});
    ASSERT_NE(rec.last("showRewardVideoAD"), nullptr);
    EXPECT_EQ(rec.last("showRewardVideoAD")->reply_node, "Other");
}

TEST(SoundSource, PlaysThroughTheSceneBackendAndStopsWhenDestroyed) {
    engine::Scene scene;
    engine::NullAudio audio;
    scene.set_audio(&audio);
    auto& node = scene.root().add_child("speaker");
    auto& src = node.add_component<engine::SoundSource>();
    src.clip = "coin";
    src.volume = 0.5f;
    src.play();
    ASSERT_TRUE(src.is_playing());
    // Kept because the next play replaces the source's voice, and the old one must be seen to
    // stop.
    const int first = src.voice();
    src.play();  // restarts on a new voice
    EXPECT_FALSE(audio.is_playing(first));
    EXPECT_TRUE(src.is_playing());
    ASSERT_NE(audio.voice(src.voice()), nullptr);
    EXPECT_FLOAT_EQ(audio.voice(src.voice())->volume, 0.5f);
    // Counts starts, not voices still sounding: the first play and the restart make two.
    EXPECT_EQ(audio.play_count("coin"), 2u);
    // Ends the voice from the backend's side, as when a clip runs out, and the source must notice.
    audio.finish(src.voice());
    EXPECT_FALSE(src.is_playing());

    auto& loop_node = scene.root().add_child("music");
    auto& music = loop_node.add_component<engine::SoundSource>();
    music.clip = "tune";
    music.loop = true;
    music.play();
    EXPECT_TRUE(audio.voice(music.voice())->loop);
    // Copied out first, since the component cannot be asked for its voice once its node is
    // destroyed.
    const int voice = music.voice();
    loop_node.destroy();
    scene.run_frames(1, 0.02f);
    EXPECT_FALSE(audio.is_playing(voice));
    // The coin voice was finished earlier and the looping one ended with its node, so none remain.
    EXPECT_EQ(audio.playing_count(), 0u);
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(audio.played(), (std::vector<std::string>{"coin", "coin", "tune"}));

    src.clip.clear();
    src.play();  // nothing to play
    EXPECT_FALSE(src.is_playing());
    // The backend is declared after the scene and so destroyed before it; detaching keeps the
    // scene from holding a dangling pointer during its own teardown.
    scene.set_audio(nullptr);
}

TEST(SoundSource, HiddenNodeFallsSilentAndPlayOnEnableResumes) {
    engine::Scene scene;
    engine::NullAudio audio;
    scene.set_audio(&audio);
    auto& node = scene.root().add_child("music");
    auto& music = node.add_component<engine::SoundSource>();
    music.clip = "tune";
    music.loop = true;
    // The test never calls play itself, so every start below comes from the node being enabled.
    music.play_on_enable = true;
    scene.run_frames(1, 0.02f);
    EXPECT_TRUE(music.is_playing());
    node.set_active(false);
    // Silence is expected at once, with no frame run after hiding.
    EXPECT_FALSE(music.is_playing());
    node.set_active(true);
    scene.run_frames(1, 0.02f);
    EXPECT_TRUE(music.is_playing());
    // Showing the node again starts the clip anew instead of continuing the old voice, hence two
    // starts.
    EXPECT_EQ(audio.play_count("tune"), 2u);
    scene.set_audio(nullptr);
}

}  // namespace
