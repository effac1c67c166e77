// The scripted-input runner: parsing errors, presses, waits, text checks and missing nodes.
#include <gtest/gtest.h>

#include "engine/Scene.h"
#include "engine/Script.h"
#include "engine/Ui.h"

using namespace engine;

namespace {

// Builds the scene that the scripts address by path: a canvas "ui" with a button "start" and a
// text "label". The label and button pointers refer to components owned by the scene, so they hold
// only while their nodes exist. The press handler leaves two traces, the counter and the label
// text, so a test can check a press from C++ or from within the script.
struct ScriptFixture : ::testing::Test {
    Scene scene;
    Text* label = nullptr;
    Button* button = nullptr;
    int presses = 0;
    void SetUp() override {
        Node& canvas = scene.root().add_child("ui");
        canvas.add_component<Canvas>();
        Node& b = canvas.add_child("start");
        b.add_component<Image>();
        button = &b.add_component<Button>();
        Node& t = canvas.add_child("label");
        label = &t.add_component<Text>();
        label->text = "开始 Start";
        button->bind([this](int) {
            ++presses;
            label->text = "pressed " + std::to_string(presses);
        });
        // The tree is complete before the pending awakes run. Tests that add nodes later call this
        // again before they run a script.
        scene.flush_awakes();
    }
    // Runs the script the way the app does: one tick before every frame.
    void run(ScriptRunner& r, int max_frames = 1000) {
        // A script error thrown by tick leaves this loop and reaches the test. The frame cap, 1000
        // frames or about 16.7 seconds of scene time, stops a script that never ends, so callers
        // check finished or quit_requested to tell an end from a timeout.
        for (int i = 0; i < max_frames && !r.finished() && !r.quit_requested(); ++i) {
            r.tick(scene, 1.0f / 60.0f);
            scene.frame(1.0f / 60.0f);
        }
    }
};

TEST_F(ScriptFixture, PressWaitAndExpectText) {
    auto r = ScriptRunner::parse(
        "# a comment\n"
        "expect-text ui/label 开始 Start\n"
        "press ui/start\n"
        "wait 0.5\n"
        "press ui/start\n"
        "expect-text ui/label pressed 2\n"
        "quit\n");
    std::uint64_t before = scene.time().frame_count;
    run(r);
    EXPECT_TRUE(r.quit_requested());
    EXPECT_EQ(presses, 2);
    // Half a second at 1/60 per frame is 30 frames. The bound is only a lower one, as the other
    // commands may take frames of their own.
    EXPECT_GE(scene.time().frame_count - before, 30u) << "wait 0.5 lets about 30 frames run";
}

TEST_F(ScriptFixture, ErrorsNameTheLine) {
    struct Case {
        const char* script;
        const char* message_part;
    };
    const Case cases[] = {
        {"wait 1\npress ui/nothing\n", "script:2: no node at 'ui/nothing'"},
        {"press ui/label\n", "script:1: node 'ui/label' has no button"},
        {"expect-text ui/label wrong\n", "script:1: text of 'ui/label' is '开始 Start', expected 'wrong'"},
    };
    for (const Case& c : cases) {
        // Parsing stays outside the try block, so an error thrown too early fails the test instead
        // of passing for the expected one.
        auto r = ScriptRunner::parse(c.script);
        try {
            run(r);
            ADD_FAILURE() << "no error for: " << c.script;
        } catch (const ScriptError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message_part), std::string::npos) << e.what();
        }
    }
}

TEST_F(ScriptFixture, ParseErrorsAndUnpressableButtons) {
    EXPECT_THROW(ScriptRunner::parse("jump 3\n"), ScriptError);
    EXPECT_THROW(ScriptRunner::parse("wait soon\n"), ScriptError);
    EXPECT_THROW(ScriptRunner::parse("key f13 1\n"), ScriptError);
    // Whether a button can be pressed is checked when the command runs: parse accepts the script
    // and run throws, without calling the handler.
    button->interactable = false;
    auto r = ScriptRunner::parse("press ui/start\n");
    EXPECT_THROW(run(r), ScriptError);
    EXPECT_EQ(presses, 0);
}

TEST_F(ScriptFixture, APressReachesOnlyWhatAFingerCouldReach) {
    // An overlay drawn over the button (a video playing, a box over a screen) takes the touch:
    // press fails naming it, press-if passes over; once it hides, the button is pressed again.
    Node& overlay = scene.find("ui")->add_child("overlay");
    auto& w = overlay.add_component<Widget>();
    // Stretched over the canvas and added after the button, the overlay lies on top of it wherever
    // the button is.
    w.stretch = true;
    w.raycast_target = true;
    scene.flush_awakes();
    auto skip = ScriptRunner::parse("press-if ui/start\nquit\n");
    run(skip);
    // Reaching quit shows that the covered press-if was passed over and did not stop the script.
    EXPECT_TRUE(skip.quit_requested());
    EXPECT_EQ(presses, 0);
    auto blocked = ScriptRunner::parse("press ui/start\n");
    try {
        run(blocked);
        ADD_FAILURE() << "a covered button was pressed";
    } catch (const ScriptError& e) {
        EXPECT_NE(std::string(e.what()).find("button 'ui/start' is covered by 'overlay'"), std::string::npos) << e.what();
    }
    EXPECT_EQ(presses, 0);

    w.raycast_target = false;  // drawn over it but letting touches through
    auto through = ScriptRunner::parse("press ui/start\n");
    run(through);
    EXPECT_EQ(presses, 1);
    // The node is hidden before it takes touches again, so being inactive is the one thing that
    // lets this last press through.
    overlay.set_active(false);
    w.raycast_target = true;
    auto hidden = ScriptRunner::parse("press ui/start\n");
    run(hidden);
    EXPECT_EQ(presses, 2);
}

TEST_F(ScriptFixture, DragHoldsTheJoystickThenReleases) {
    Node& zone = scene.find("ui")->add_child("stick");
    zone.add_component<Widget>().stretch = true;
    auto& j = zone.add_component<Joystick>();
    // With a radius of 100, a drag of 100 to the side is full deflection: 100 / 100 gives the 1
    // expected on the x axis.
    j.radius = 100;
    scene.flush_awakes();
    auto r = ScriptRunner::parse("drag 100 0 0.5\n");
    // One step by hand looks at the stick in mid-drag, as 0.5 seconds last about 30 frames. The
    // later run carries on with the same runner until the release.
    r.tick(scene, 1.0f / 60);
    scene.frame(1.0f / 60);
    EXPECT_TRUE(j.dragging());
    EXPECT_FLOAT_EQ(j.axis_x(), 1);
    run(r);
    EXPECT_FALSE(j.dragging());
    EXPECT_TRUE(r.finished());
}

}  // namespace

TEST_F(ScriptFixture, PressIfPressesOnlyAShownPressableButton) {
    // The button hides itself when pressed; missing nodes, nodes without a button and hidden or
    // unpressable buttons are passed over without an error.
    button->bind([this](int) {
        ++presses;
        // Hiding the node makes the second press-if, after the wait, find nothing to press. The
        // count of 1 also shows that this handler replaced the fixture's, which would have added a
        // second press.
        button->node().set_active(false);
    });
    auto r = ScriptRunner::parse(
        "press-if ui/start\n"
        "press-if ui/nothing\n"
        "press-if ui/label\n"
        "wait 0.1\n"
        "press-if ui/start\n"
        "quit\n");
    run(r);
    EXPECT_TRUE(r.quit_requested());
    EXPECT_EQ(presses, 1);

    // The node is shown again, so interactable alone now keeps the button from being pressed.
    button->node().set_active(true);
    button->interactable = false;
    auto r2 = ScriptRunner::parse("press-if ui/start\nquit\n");
    run(r2);
    EXPECT_TRUE(r2.quit_requested());
    EXPECT_EQ(presses, 1);
}

namespace {

TEST(ScriptRepeat, BlocksUnrollAndNestAndErrorsNameTheirLine) {
    auto r = ScriptRunner::parse(
        "repeat 3\n"
        "  wait 1\n"
        "  repeat 2\n"
        "    press ui/a\n"
        "  end\n"
        "end\n"
        "quit\n");
    // One round of the outer block is a wait plus two presses, 3 commands; three rounds make 9,
    // and quit makes 10. This is an ASSERT because the lines below index into the list.
    ASSERT_EQ(r.commands().size(), 3u * 3u + 1u);
    EXPECT_EQ(r.commands()[0].kind, ScriptCommand::Kind::Wait);
    // Index 2 is the second copy of the press, after the wait at 0 and the first copy at 1.
    EXPECT_EQ(r.commands()[2].line, 4) << "copies keep the line they came from";
    EXPECT_EQ(r.commands().back().kind, ScriptCommand::Kind::Quit);

    struct Case {
        const char* script;
        const char* message_part;
    };
    const Case cases[] = {
        {"wait 1\nend\n", "script:2: end without repeat"},
        {"repeat 2\nwait 1\n", "script:1: repeat without end"},
        {"repeat 0\nend\n", "script:1: repeat needs a count"},
        {"repeat many\nend\n", "script:1: repeat needs a count"},
        {"repeat 3x\nend\n", "script:1: repeat needs a count"},
        {"wait 1\nrepeat 2e3\nend\n", "script:2: repeat needs a count"},
        // Unrolled, nested blocks multiply: the load refuses before it runs out of memory.
        {"wait 1\nrepeat 1000\n  repeat 1000\n    wait 0\n  end\nend\n",
         "script:2: repeat makes the script longer than 200000 commands"},
        {"repeat 100000\nrepeat 100000\nrepeat 100000\nwait 0\nend\nend\nend\n",
         "script:2: repeat makes the script longer than 200000 commands"},
        // A number that is no time: a wait of inf would hold the run forever.
        {"wait inf\n", "script:1: expected a number"},
        {"wait nan\n", "script:1: expected a number"},
        {"drag 1 1 -2\n", "script:1: expected a time of 0 or more"},
    };
    for (const Case& c : cases) {
        try {
            ScriptRunner::parse(c.script);
            ADD_FAILURE() << "no error for: " << c.script;
        } catch (const ScriptError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message_part), std::string::npos) << e.what();
        }
    }
}

}  // namespace

// next-day hands the app's clock on between the lines around it, once per line; without a clock
// to move (or one that refuses) the script stops at that line.
TEST_F(ScriptFixture, NextDayMovesTheAppsClockInOrder) {
    int day = 1;
    std::vector<std::string> seen;
    label->text = "day 1";
    auto r = ScriptRunner::parse("expect-text ui/label day 1\nnext-day\nnext-day\npress ui/start\nnext-day\n");
    // The hook is set on the parsed runner before it runs, and its return value tells the script
    // whether the day moved.
    r.next_day = [&] {
        ++day;
        seen.push_back("day " + std::to_string(day) + " after " + std::to_string(presses) + " presses");
        return true;
    };
    run(r);
    EXPECT_TRUE(r.finished());
    // The day starts at 1, so the two calls before the press record 2 and 3 with no presses, and
    // the one after it records 4 with one press. Commands run out of order would change these
    // strings.
    EXPECT_EQ(seen, (std::vector<std::string>{"day 2 after 0 presses", "day 3 after 0 presses", "day 4 after 1 presses"}));

    for (const bool refuse : {false, true}) {
        auto unset = ScriptRunner::parse("wait 0\nnext-day\n");
        if (refuse) unset.next_day = [] { return false; };
        try {
            run(unset);
            ADD_FAILURE() << "next-day ran without a clock";
        } catch (const ScriptError& e) {
            EXPECT_NE(std::string(e.what()).find("script:2: next-day"), std::string::npos) << e.what();
        }
    }
}
