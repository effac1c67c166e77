// Frame-loop semantics the games rely on: hook order, deferred destruction, the game-speed
// factor, routines and tweens.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Physics.h"
#include "engine/Scene.h"
#include "engine/Ui.h"

using namespace engine;

namespace {

// Shared by every Recorder so that hooks of different components land in one list in call order.
// The fixture points it at its own log for the length of a test; while it is null, add() drops the
// entry.
std::vector<std::string>* g_log = nullptr;

// Writes "name.hook" to the shared log for each hook it overrides, which lets a test compare the
// exact call order across nodes as plain strings.
class Recorder : public Component {
public:
    std::string name;
    explicit Recorder(std::string n = "r") : name(std::move(n)) {}
    void add(const std::string& what) {
        if (g_log) g_log->push_back(name + "." + what);
    }
    void awake() override { add("awake"); }
    void start() override {
        add("start");
        // Started from start(), so the routine is already waiting when the first frame reaches its
        // end and that frame logs an end_of_frame entry too.
        start_routine(end_of_frame_marker());
    }
    void fixed_update() override { add("fixed"); }
    void update() override { add("update"); }
    void on_enable() override { add("enable"); }
    void on_disable() override { add("disable"); }
    void on_destroy() override { add("destroy"); }
    void on_trigger_enter(Node&) override { add("trigger_enter"); }
    // Loops without an exit; it ends only by being stopped from outside, as happens when the
    // component's node is hidden or destroyed.
    Routine end_of_frame_marker() {
        for (;;) {
            co_await wait_end_of_frame();
            add("end_of_frame");
        }
    }
};

// The log is declared before the scene, so it is destroyed after it. TearDown clears the pointer
// before either goes, so hooks that run while the scene is torn down record nothing.
struct SceneFixture : ::testing::Test {
    std::vector<std::string> log;
    Scene scene;
    void SetUp() override { g_log = &log; }
    void TearDown() override { g_log = nullptr; }
};

TEST_F(SceneFixture, HooksRunInFrameOrder) {
    Node& a = scene.root().add_child("a");
    a.add_component<Recorder>("a");
    auto& col = a.add_component<Collider>();
    // The trigger flag is on one collider and neither node is moved, so the two overlap from the
    // first step; both sides are still expected to get trigger_enter.
    col.is_trigger = true;
    a.add_component<Body>();
    Node& b = scene.root().add_child("b");
    b.add_component<Recorder>("b");
    b.add_component<Collider>();

    // One frame of 0.02 s holds exactly one fixed step, which is why each hook shows up once per
    // component in the expected list.
    scene.frame(0.02f);
    // Entries are grouped by phase, not by node: awake and enable run as a pair per component,
    // while start, fixed, update and end_of_frame each go through a and then b before the next
    // phase begins.
    std::vector<std::string> expected = {"a.awake",  "a.enable",        "b.awake",  "b.enable",
                                         "a.start",  "b.start",         "a.fixed",  "b.fixed",
                                         "a.trigger_enter", "b.trigger_enter", "a.update", "b.update",
                                         "a.end_of_frame",  "b.end_of_frame"};
    EXPECT_EQ(log, expected);

    log.clear();
    a.destroy();
    scene.frame(0.02f);
    // Marked nodes still finish the frame they were marked in; removal comes last.
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), "a.destroy");
    EXPECT_EQ(log[log.size() - 2], "a.disable");
    EXPECT_EQ(scene.find("a"), nullptr);
}

class SelfDestroyer : public Component {
public:
    bool ran_to_end = false;
    int updates = 0;
    void update() override {
        ++updates;
        node().destroy();
        // The node is only marked: its state stays readable until the frame ends.
        ran_to_end = node().name() == "victim" && node().destroyed();
    }
};

TEST_F(SceneFixture, HandlerThatDestroysItsNodeRunsToItsEnd) {
    Node& n = scene.root().add_child("victim");
    auto& c = n.add_component<SelfDestroyer>();
    // A weak handle: it turns false once the node has been removed, where a plain pointer would
    // dangle.
    NodeRef ref = &n;
    bool ran = false;
    // The component is gone by the time the frame returns, so its flag cannot be read afterwards.
    // This probe sits on the same node and copies the flag to a local during on_destroy, while its
    // neighbour still exists.
    struct Probe : Component {
        SelfDestroyer* target;
        bool* ran;
        void on_destroy() override { *ran = target->ran_to_end; }
    };
    auto& probe = n.add_component<Probe>();
    probe.target = &c;
    probe.ran = &ran;
    scene.frame(0.02f);
    EXPECT_TRUE(ran);
    EXPECT_FALSE(ref);
    EXPECT_EQ(scene.find("victim"), nullptr);
}

TEST_F(SceneFixture, ChildrenWalkIsSafeWhileDestroying) {
    Node& parent = scene.root().add_child("p");
    for (int i = 0; i < 5; ++i) {
        std::string name = "c";
        name += std::to_string(i);
        parent.add_child(name);
    }
    // Indexing upwards works because destroy() leaves the child list alone until the frame ends.
    // With immediate removal, c1 would slide into slot 0 while i moves on to 1, so c1 and c3 would
    // be skipped.
    for (std::size_t i = 0; i < parent.child_count(); ++i) parent.child_at(i)->destroy();
    EXPECT_EQ(parent.child_count(), 5u);
    scene.frame(0.02f);
    EXPECT_EQ(parent.child_count(), 0u);
}

// Counts how far each kind of clock has come: fixed steps, frames, and one endless routine each
// for game time, real time and frames. Comparing the counts shows which clocks stand still at
// speed 0.
class Counter : public Component {
public:
    int fixed = 0, frames = 0, game_waits = 0, real_waits = 0, frame_routine = 0;
    void start() override {
        start_routine(game_loop());
        start_routine(real_loop());
        start_routine(frame_loop());
    }
    void fixed_update() override { ++fixed; }
    void update() override { ++frames; }
    Routine game_loop() {
        for (;;) {
            co_await wait_seconds(0.1f);
            // Counted after the wait, so the number is that of completed waits. The next wait
            // begins at the frame that resumed this one, so any overshoot adds up.
            ++game_waits;
        }
    }
    Routine real_loop() {
        for (;;) {
            co_await wait_seconds_realtime(0.1f);
            ++real_waits;
        }
    }
    Routine frame_loop() {
        for (;;) {
            co_await next_frame();
            ++frame_routine;
        }
    }
};

TEST_F(SceneFixture, SpeedZeroStopsGameTimeOnly) {
    Node& n = scene.root().add_child("n");
    auto& c = n.add_component<Counter>();
    Node& moving = scene.root().add_child("moving");
    Node& fading = scene.root().add_child("fading");
    auto& group = fading.add_component<CanvasGroup>();
    Tween game_tween = tween_local_x(moving, 10, 1.0f);
    // Runs on real time, unlike the x tween above, so the pair shows both behaviours under the
    // same speed change.
    Tween real_tween = tween_fade(group, 0, 1.0f).set_real_time();

    scene.run_frames(10, 0.02f);  // 0.2 s at speed 1
    EXPECT_EQ(c.fixed, 10);
    // 0.2 s have passed but one wait of 0.1 s is complete: the routine starts inside the first
    // frame, so its second wait is not over by the tenth.
    EXPECT_EQ(c.game_waits, 1);
    float x_before = moving.local_position().x;
    EXPECT_GT(x_before, 0);

    scene.set_time_scale(0);
    // Snapshots taken after the speed change and before the next frame, so the differences below
    // belong entirely to the stopped period.
    int frames_before = c.frames, real_before = c.real_waits, routine_before = c.frame_routine;
    float alpha_before = group.alpha;
    scene.run_frames(50, 0.02f);  // 1 s of real time at speed 0
    EXPECT_EQ(c.fixed, 10) << "no fixed steps at speed 0";
    EXPECT_EQ(c.game_waits, 1) << "game-time waits stand still";
    EXPECT_FLOAT_EQ(moving.local_position().x, x_before) << "game-time tweens stand still";
    EXPECT_EQ(c.frames, frames_before + 50) << "frames go on";
    EXPECT_EQ(c.frame_routine, routine_before + 50) << "frame routines go on";
    // A loose bound on purpose: 1 s would fit ten waits of 0.1 s, but each one ends on a frame
    // boundary and may run a frame long.
    EXPECT_GT(c.real_waits, real_before + 3) << "real-time waits go on";
    EXPECT_FLOAT_EQ(group.alpha, 0) << "real-time tweens go on";
    EXPECT_LT(alpha_before, 1);
    EXPECT_FALSE(real_tween.is_active());
    // Speed 0 is not a pause: the tween makes no progress yet still reports that it is playing.
    EXPECT_TRUE(game_tween.is_playing());

    scene.set_time_scale(1);
    // Another 1 s of game time on top of the earlier 0.2 s takes the 1 s tween past its end, so x
    // lands on exactly 10.
    scene.run_frames(50, 0.02f);
    EXPECT_FLOAT_EQ(moving.local_position().x, 10);
}

TEST_F(SceneFixture, FixedStepCountsMatchElapsedGameTime) {
    struct Steps : Component {
        int n = 0;
        float timer = 0;
        int fired = 0;
        void fixed_update() override {
            ++n;
            timer += scene().time().fixed_delta;
            if (timer >= 1.0f) {  // the game's timer idiom: at least, reset, overshoot dropped
                timer = 0;
                ++fired;
            }
        }
    };
    auto& s = scene.root().add_child("s").add_component<Steps>();
    scene.run_frames(600, 1.0f / 60.0f);  // 10 s at 60 fps
    // 10 s divided by steps of 0.02 s is 500. Frames of 1/60 s do not line up with the steps, so
    // one step either way is allowed for rounding.
    EXPECT_NEAR(s.n, 500, 1);
    // The timer needs about 50 steps to reach 1.0, giving 10 firings in 500 steps. If float
    // rounding makes it 51, the tenth firing falls outside the run, hence the tolerance of 1.
    EXPECT_NEAR(s.fired, 10, 1);
    scene.set_time_scale(2);
    int before = s.n;
    scene.run_frames(60, 1.0f / 60.0f);
    // 60 frames are 1 s of real time, or 2 s of game time at speed 2, which makes 100 steps.
    EXPECT_NEAR(s.n - before, 100, 1);
}

// A box that opens inside a fixed step (revive, end screen) stops the game there: the rest of a
// slow frame's steps must not run under it, nor be made up once the game resumes.
TEST_F(SceneFixture, AStepThatStopsTheGameIsTheLastOfItsFrame) {
    struct Stopper : Component {
        int steps = 0;
        int stop_at = 1;  // the step, counted from 1, that sets the game speed to 0
        void fixed_update() override {
            // Tests for equality, so the stop happens once; steps after the game resumes go past
            // stop_at and do not stop it again.
            if (++steps == stop_at) scene().set_time_scale(0);
        }
    };
    const struct {
        const char* name;
        float frame;  // seconds; fixed steps are 0.02 s
        int stop_at;
    } cases[] = {
        {"a frame of one step", 0.02f, 1},
        {"a slow frame, stopped in its first step", 0.1f, 1},
        {"a slow frame, stopped in its third step", 0.1f, 3},
        {"a frame at the step limit, stopped in its second step", 0.16f, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh scene for each case hides the fixture's one, so step counts and leftover time
        // cannot carry over between cases.
        Scene s;
        auto& stopper = s.root().add_child("stopper").add_component<Stopper>();
        stopper.stop_at = c.stop_at;
        s.frame(c.frame);
        EXPECT_EQ(stopper.steps, c.stop_at);
        // The engine's own counter must agree: steps cut off by the stop are not counted as run.
        EXPECT_EQ(s.time().fixed_step_count, static_cast<std::uint64_t>(c.stop_at));
        s.run_frames(5, c.frame);
        EXPECT_EQ(stopper.steps, c.stop_at) << "no steps while the game stands";
        s.set_time_scale(1);
        // A frame of 0.1 s stopped in its first step leaves 0.08 s unused. Had that been kept,
        // this frame would run four extra steps and the count would be 6 instead of 2.
        s.frame(0.02f);
        EXPECT_EQ(stopper.steps, c.stop_at + 1) << "resumed, one step's frame runs one step: nothing is made up";
    }
}

TEST_F(SceneFixture, RoutinesStopWithTheirComponentOrHiddenNode) {
    Node& a = scene.root().add_child("a");
    auto& ca = a.add_component<Counter>();
    Node& b = scene.root().add_child("b");
    b.add_component<Counter>();
    scene.run_frames(3, 0.02f);
    EXPECT_EQ(ca.routine_count(), 3u);

    a.set_active(false);
    // Checked without running a frame in between: the routines are dropped by set_active(false)
    // itself.
    EXPECT_EQ(ca.routine_count(), 0u) << "hiding a node stops its routines";
    int before = ca.frame_routine;
    scene.run_frames(3, 0.02f);
    EXPECT_EQ(ca.frame_routine, before);

    b.destroy();
    scene.run_frames(3, 0.02f);  // the destroyed component's routines are dropped with it (ASan checks)
    EXPECT_EQ(scene.find("b"), nullptr);
}

TEST_F(SceneFixture, RoutineCanStopItselfAndStartOthers) {
    struct Self : Component {
        int steps = 0;
        RoutineId id;
        // run() reads id only after its first next_frame(), by which time this assignment is done,
        // even if start_routine were to run the opening part of the routine at once.
        void start() override { id = start_routine(run()); }
        Routine run() {
            ++steps;
            co_await next_frame();
            ++steps;
            start_routine(other());
            // Stopping the running routine does not cut it off here; it continues to the next
            // co_await and is then never resumed.
            stop_routine(id);
            co_await next_frame();
            ++steps;  // never reached
        }
        // Has no wait in it; the co_return is what makes it a coroutine. It adds the third step,
        // after the two from run().
        Routine other() {
            ++steps;
            co_return;
        }
    };
    auto& s = scene.root().add_child("s").add_component<Self>();
    scene.run_frames(5, 0.02f);
    EXPECT_EQ(s.steps, 3);
    EXPECT_EQ(s.routine_count(), 0u);
}

TEST_F(SceneFixture, TweenDiesWithItsTargetAndEasesDiffer) {
    Node& a = scene.root().add_child("a");
    Node& b = scene.root().add_child("b");
    Node& c = scene.root().add_child("c");
    bool completed = false;
    Tween ta = tween_local_y(a, 10, 1.0f).on_complete([&] { completed = true; });
    tween_local_y(b, 10, 1.0f).set_ease(Ease::InQuad);
    tween_local_y(c, 10, 1.0f).set_ease(Ease::InSine);
    // Half of the 1 s duration gives progress 0.5: out-quad yields 1 - 0.5 * 0.5 = 0.75, in-quad
    // 0.25 and in-sine about 0.29, each times the end value of 10.
    scene.run_frames(25, 0.02f);  // half way
    EXPECT_NEAR(a.local_position().y, 7.5f, 0.01f);  // out-quad default
    EXPECT_NEAR(b.local_position().y, 2.5f, 0.01f);  // in-quad
    EXPECT_NEAR(c.local_position().y, 10 * (1 - std::cos(kPi / 4)), 0.01f);
    ta.pause();
    // Without the pause these 0.1 s would carry progress to 0.6 and y to 8.4, well outside the
    // tolerance.
    scene.run_frames(5, 0.02f);
    EXPECT_NEAR(a.local_position().y, 7.5f, 0.01f);
    EXPECT_FALSE(ta.is_playing());
    ta.play();
    a.destroy();
    // 0.8 s is more than the 0.5 s that b and c have left, so a count of zero covers both finished
    // tweens and the one dropped with its node.
    scene.run_frames(40, 0.02f);
    EXPECT_FALSE(completed) << "a tween dies with its target";
    EXPECT_EQ(scene.tweens().count(), 0u);
}

TEST_F(SceneFixture, ATweenTakesANewEndOnlyBeforeItStarts) {
    Node& a = scene.root().add_child("a");
    Node& b = scene.root().add_child("b");
    Tween ta = tween_local_y(a, 10, 0.5f);
    // No frame has run yet, so the new end is accepted. A tween of a single value takes it from
    // the first component, which is why y ends at 20.
    EXPECT_TRUE(ta.retarget({20, 0, 0}));
    Tween tb = tween_local_y(b, 10, 0.5f);
    scene.run_frames(1, 0.02f);
    EXPECT_FALSE(tb.retarget({20, 0, 0})) << "started";
    Tween killed = tween_local_y(b, 5, 0.5f);
    // This tween had not started either, so the refusal below comes from the kill. It also must
    // not disturb the other tween on b, which still reaches 10.
    killed.kill();
    EXPECT_FALSE(killed.retarget({20, 0, 0}));
    EXPECT_FALSE(Tween{}.retarget({20, 0, 0}));
    scene.run_frames(40, 0.02f);
    EXPECT_FLOAT_EQ(a.local_position().y, 20);
    EXPECT_FLOAT_EQ(b.local_position().y, 10);
    EXPECT_FALSE(ta.retarget({30, 0, 0})) << "finished";
}

TEST_F(SceneFixture, TemplatesInstantiateLocalToParent) {
    // The function builds the content on the new node; position and parent come from the
    // instantiate call.
    Template t = scene.register_template("thing", [](Node& n) {
        n.set_tag("item");
        n.add_child("child").set_local_position({1, 0});
        n.add_component<Recorder>("t");
    });
    Node& parent = scene.root().add_child("layer");
    parent.set_local_position({10, 5});
    // The quarter turn maps local (2, 0) to (0, 2), so the instance lands at (10, 7). Its child at
    // local (1, 0) goes one further along the same turned axis, to (10, 8).
    parent.set_local_rotation(90);
    Node& inst = scene.instantiate(t, parent, {2, 0}, 0);
    EXPECT_EQ(log.front(), "t.awake") << "instantiate runs awake before returning";
    EXPECT_EQ(inst.tag(), "item");
    EXPECT_NEAR(inst.position().x, 10, 1e-4);
    EXPECT_NEAR(inst.position().y, 7, 1e-4);
    Node* ch = inst.find("child");
    ASSERT_NE(ch, nullptr);
    EXPECT_NEAR(ch->position().y, 8, 1e-4);
    // The search includes the node it starts from: the only Recorder sits on the instance itself,
    // not on its child.
    EXPECT_EQ(inst.get_component_in_children<Recorder>(), inst.get_component<Recorder>());
    EXPECT_EQ(ch->get_component_in_parent<Recorder>(), inst.get_component<Recorder>());
    // Takes world coordinates, so the local position has to be worked back through the parents'
    // offset and rotation.
    ch->set_position({0, 0});
    EXPECT_NEAR(ch->position().x, 0, 1e-4);
    EXPECT_NEAR(ch->position().y, 0, 1e-4);
}

TEST_F(SceneFixture, HiddenSubtreeGetsNoStepsAndReawakesOnShow) {
    Node& screen = scene.root().add_child("screen");
    // Hidden before the child is added, so the component is created in a subtree that is already
    // inactive and never has a visible moment.
    screen.set_active(false);
    Node& inner = screen.add_child("inner");
    inner.add_component<Recorder>("x");
    scene.run_frames(3, 0.02f);
    EXPECT_TRUE(log.empty()) << "no awake or steps while hidden";
    screen.set_active(true);
    scene.frame(0.02f);
    ASSERT_GE(log.size(), 3u);
    EXPECT_EQ(log[0], "x.awake");
    EXPECT_EQ(log[1], "x.enable");
    EXPECT_EQ(log[2], "x.start");
}

// Components that wait while hidden or disabled must still wake and start in creation order with
// those due at the same time, once, and never after their node is gone.
TEST_F(SceneFixture, WaitingComponentsWakeAndStartInCreationOrderOnce) {
    Node& hidden = scene.root().add_child("hidden");
    hidden.set_active(false);
    hidden.add_component<Recorder>("a");              // created first, hidden
    auto& off = scene.root().add_child("off").add_component<Recorder>("b");
    off.set_enabled(false);                           // wakes now, starts once enabled
    Node& gone = scene.root().add_child("gone");
    gone.set_active(false);
    gone.add_component<Recorder>("x");                // hidden, then removed while waiting
    scene.run_frames(2, 0.02f);
    gone.destroy();
    scene.frame(0.02f);

    // Drops the entries of the first frames, including b.awake, so b is expected among the starts
    // below but not among the awakes.
    log.clear();
    Node& later = scene.root().add_child("later");    // created last, due at once
    later.add_component<Recorder>("c");
    hidden.set_active(true);
    off.set_enabled(true);
    scene.frame(0.02f);
    std::vector<std::string> starts, awakes;
    for (const std::string& e : log) {
        if (e.ends_with(".start")) starts.push_back(e);
        if (e.ends_with(".awake")) awakes.push_back(e);
    }
    // c was added before a's node was shown, yet a comes first: waking is put off and then follows
    // creation order, not the order in which components became due.
    EXPECT_EQ(awakes, (std::vector<std::string>{"a.awake", "c.awake"}));
    EXPECT_EQ(starts, (std::vector<std::string>{"a.start", "b.start", "c.start"}));
    scene.run_frames(2, 0.02f);
    hidden.set_active(false);
    // Hiding and showing, like disabling and enabling, must not bring back a start or awake that
    // has already happened.
    hidden.set_active(true);
    off.set_enabled(false);
    off.set_enabled(true);
    log.clear();
    scene.frame(0.02f);
    for (const std::string& e : log) EXPECT_FALSE(e.ends_with(".start") || e.ends_with(".awake")) << e;
    for (const std::string& e : log) EXPECT_NE(e.substr(0, 2), "x.") << "a removed component ran: " << e;
}

// A component whose per-step hooks are the empty defaults stops being visited; one that overrides
// them keeps being called every step even after a hook of another kind was found empty.
TEST_F(SceneFixture, ComponentsWithWorkKeepTheirStepsBesideEmptyOnes) {
    struct FixedOnly : Component {
        int fixed = 0;
        void fixed_update() override { ++fixed; }
    };
    struct Plain : Component {};
    auto& f = scene.root().add_child("f").add_component<FixedOnly>();
    auto& p = scene.root().add_child("p").add_component<Plain>();
    scene.run_frames(5, 0.02f);
    EXPECT_EQ(f.fixed, 5);
    // One bit for each hook found to be the empty default. FixedOnly overrides fixed_update, so
    // just the update bit is set, while Plain gets both.
    EXPECT_EQ(f.hook_defaults(), Component::kDefaultUpdate);
    EXPECT_EQ(p.hook_defaults(), Component::kDefaultUpdate | Component::kDefaultFixedUpdate);
    f.set_enabled(false);
    scene.run_frames(2, 0.02f);
    f.set_enabled(true);
    scene.run_frames(3, 0.02f);
    // Five steps before and three after: the two disabled frames add nothing, and enabling again
    // puts the component back among those visited.
    EXPECT_EQ(f.fixed, 8);
}

TEST_F(SceneFixture, MessagesArriveBetweenFrames) {
    struct Listener : Component {
        std::vector<std::string> got;
        void on_message(const std::string& m, const std::string& arg) override { got.push_back(m + ":" + arg); }
    };
    auto& l = scene.root().add_child("AdsManager").add_component<Listener>();
    // The first argument is the name of the receiving node. The message is held until the next
    // frame, so the listener has nothing right after the call.
    scene.post_message("AdsManager", "videoSuccess", "3");
    EXPECT_TRUE(l.got.empty());
    scene.frame(0.02f);
    ASSERT_EQ(l.got.size(), 1u);
    EXPECT_EQ(l.got[0], "videoSuccess:3");
}

}  // namespace
