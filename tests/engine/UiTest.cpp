// Pointer routing, the floating joystick, the follow camera and the armature stand-in.
#include <gtest/gtest.h>

#include "engine/Armature.h"
#include "engine/Camera.h"
#include "engine/Scene.h"
#include "engine/Ui.h"

using namespace engine;

namespace {

// Builds small scenes in code, steps them with fixed 0.02 s frames and checks what comes out:
// button hits, scroll offsets, stick axes, camera positions and animation callbacks. The UI tests
// share this fixture, which gtest constructs anew for each test, so no canvas or queued input
// carries over; the camera and armature tests make their own Scene. Input is pushed first and its
// effect is checked after the next scene.frame. The tests that send input add their widgets and
// call flush_awakes before the first push. UI positions are widget centres measured from the
// middle of the canvas, with y upwards.
struct UiFixture : ::testing::Test {
    Scene scene;
    Node* canvas = nullptr;
    void SetUp() override {
        canvas = &scene.root().add_child("canvas");
        canvas->add_component<Canvas>();
    }
    // Each press adds arg to the shared counter, so giving buttons different args (1 and 10) lets
    // the sum tell which one fired. The callback keeps the raw hits pointer, so the counter must
    // outlive any press.
    Button& button(Node& parent, const std::string& name, Vec2 pos, Vec2 size, int* hits, int arg) {
        Node& n = parent.add_child(name);
        n.set_local_position({pos.x, pos.y});
        n.add_component<Image>().size = size;
        auto& b = n.add_component<Button>();
        b.bind([hits](int a) { *hits += a; }, arg);
        return b;
    }
    // Both phases are queued before one frame, so a press and its release must both be handled, in
    // order, within that frame.
    void tap(Vec2 p) {
        scene.input().push_pointer({PointerPhase::Down, p});
        scene.input().push_pointer({PointerPhase::Up, p});
        scene.frame(0.02f);
    }
};

TEST_F(UiFixture, PressGoesToTopMostPressableWidget) {
    int hits = 0;
    button(*canvas, "under", {0, 0}, {400, 400}, &hits, 1);
    Button& top = button(*canvas, "over", {100, 0}, {200, 200}, &hits, 10);
    scene.flush_awakes();

    // "over" spans x 0..200 and "under" x -200..200, so 150 lies in both and -150 in "under"
    // alone. The sum goes 0 + 10 = 10, then 10 + 1 = 11.
    tap({150, 0});
    EXPECT_EQ(hits, 10) << "the later sibling is on top";
    tap({-150, 0});
    EXPECT_EQ(hits, 11);

    top.interactable = false;
    // Had the press fallen through to "under", the sum would be 12.
    tap({150, 0});
    EXPECT_EQ(hits, 11) << "an unpressable button on top swallows the press";

    // A modal panel (an image that takes the pointer) blocks everything under it.
    Node& modal = canvas->add_child("modal");
    // Stretching makes the panel cover its parent, the canvas, and being the last child puts it
    // above both buttons.
    modal.add_component<Image>().stretch = true;
    scene.flush_awakes();
    tap({-150, 0});
    EXPECT_EQ(hits, 11);
    modal.set_active(false);
    tap({-150, 0});
    EXPECT_EQ(hits, 12);
}

TEST_F(UiFixture, ReleaseOutsideCancelsAndHiddenGroupsIgnoreInput) {
    int hits = 0;
    Node& panel = canvas->add_child("panel");
    panel.set_local_position({0, 500});
    auto& group = panel.add_component<CanvasGroup>();
    button(panel, "ok", {0, 0}, {200, 120}, &hits, 1);
    scene.flush_awakes();

    // The button inherits the panel's y of 500 and is 120 high, so it spans 440..560: the press
    // lands on it and the release at 900 does not.
    scene.input().push_pointer({PointerPhase::Down, {0, 500}});
    scene.input().push_pointer({PointerPhase::Up, {0, 900}});
    scene.frame(0.02f);
    EXPECT_EQ(hits, 0);

    // The group sits on the parent, so this shuts off the button below it while the button's own
    // interactable stays as it was.
    group.interactable = false;
    tap({0, 500});
    EXPECT_EQ(hits, 0);
    group.interactable = true;
    tap({0, 500});
    EXPECT_EQ(hits, 1) << "layout follows the parent's position";
}

// A list of buttons in a scroll view, as a card list is: a tap clicks, a drag that starts on a
// card scrolls and clicks nothing, the wheel scrolls, and a card scrolled out of the view cannot
// be pressed where it would lie.
TEST_F(UiFixture, ScrollViewDragsOverButtonsTakesTheWheelAndClipsThePointer) {
    int hits = 0;
    Node& view = canvas->add_child("view");  // spans y -200..200
    auto& view_img = view.add_component<Image>();
    view_img.size = {400, 400};
    view_img.color = {0, 0, 0, 0};
    auto& scroll = view.add_component<ScrollView>();
    Node& content = view.add_child("content");
    content.add_component<Widget>().size = {400, 1200};
    scroll.content = &content;
    scroll.content_length = 1200;  // a range of 800
    button(content, "near", {0, 100}, {300, 150}, &hits, 1);
    button(content, "far", {0, -500}, {300, 150}, &hits, 10);
    scene.flush_awakes();
    Input& in = scene.input();

    tap({0, 100});
    EXPECT_EQ(hits, 1);
    // The far card spans y -575..-425, wholly under the view's lower edge at -200.
    tap({0, -500});
    EXPECT_EQ(hits, 1) << "the far card lies below the view: clipped away, not pressed";

    // Within the slop the press stays a press; past it the view follows from where it began.
    in.push_pointer({PointerPhase::Down, {0, 100}});
    in.push_pointer({PointerPhase::Move, {0, 100 + UiSystem::drag_slop - 4}});
    scene.frame(0.02f);
    EXPECT_FLOAT_EQ(scroll.offset, 0);
    // The offset is the full distance from the press point, 180 - 100 = 80; the slop only decides
    // when a drag begins and is not subtracted.
    in.push_pointer({PointerPhase::Move, {0, 180}});
    in.push_pointer({PointerPhase::Up, {0, 180}});
    scene.frame(0.02f);
    EXPECT_FLOAT_EQ(scroll.offset, 80);
    EXPECT_FLOAT_EQ(content.local_position().y, 80);
    EXPECT_EQ(hits, 1) << "a drag is not a click";

    tap({0, 150});  // the near card moved up with the content: now at 180
    EXPECT_EQ(hits, 2);

    in.push_wheel({{0, 0}, -2});  // towards the user: further down the list
    scene.frame(0.02f);
    EXPECT_FLOAT_EQ(scroll.offset, 80 + 2 * scroll.wheel_step);
    // Taken literally, 20 steps back would carry the offset below zero, so it is held at 0.
    in.push_wheel({{0, 0}, 20});
    scene.frame(0.02f);
    EXPECT_FLOAT_EQ(scroll.offset, 0) << "the wheel stops at the start";
    in.push_wheel({{0, 600}, -1});  // outside the view: nothing scrolls
    scene.frame(0.02f);
    EXPECT_FLOAT_EQ(scroll.offset, 0);

    // Scrolled down far enough, the far card is in the view and takes the press.
    scroll.scroll_by(600);
    tap({0, 600 - 500});
    EXPECT_EQ(hits, 12);
}

TEST_F(UiFixture, AnchorsAndStretchPlaceWidgets) {
    Node& bar = canvas->add_child("bar");
    auto& w = bar.add_component<Widget>();
    w.size = {1080, 200};
    // The anchor is a fraction of the parent's size from its centre: 0.5 puts the origin on the
    // top edge, and the local -100 then hangs the bar below it.
    w.anchor = {0, 0.5f};
    bar.set_local_position({0, -100});
    Node& fill = bar.add_child("fill");
    fill.add_component<Widget>().stretch = true;
    // The layout is computed on request from the node chain, with no frame run first. The fill
    // takes the bar's centre and size, so its lower edge is 860 - 200 / 2 = 760.
    UiLayout l = UiSystem::layout_of(fill);
    EXPECT_FLOAT_EQ(l.center.y, 860);
    EXPECT_FLOAT_EQ(l.size.x, 1080);
    EXPECT_FLOAT_EQ(l.rect().y, 760);
}

TEST_F(UiFixture, JoystickFloatsAndClampsAxesAndKeysDriveIt) {
    Node& zone = canvas->add_child("joystick");
    zone.add_component<Widget>().stretch = true;
    auto& j = zone.add_component<Joystick>();
    j.radius = 100;
    Node& base = zone.add_child("base");
    Node& knob = zone.add_child("knob");
    j.base = &base;
    j.knob = &knob;
    scene.flush_awakes();

    // The stretched zone accepts a press anywhere on the canvas. The finger then moves 50 of the
    // 100 radius, giving an axis of 0.5.
    scene.input().push_pointer({PointerPhase::Down, {200, -300}});
    scene.input().push_pointer({PointerPhase::Move, {250, -300}});
    scene.frame(0.02f);
    EXPECT_TRUE(j.dragging());
    EXPECT_FLOAT_EQ(j.axis_x(), 0.5f);
    EXPECT_FLOAT_EQ(j.axis_y(), 0);
    EXPECT_FLOAT_EQ(base.local_position().x, 200) << "the base centres where the finger landed";

    // The finger is now 600 below the base, six times the radius, yet the axes keep length 1.
    scene.input().push_pointer({PointerPhase::Move, {200, -900}});
    scene.frame(0.02f);
    EXPECT_FLOAT_EQ(j.axis_y(), -1) << "full deflection is clamped to the rim";
    EXPECT_NEAR(j.axes().length(), 1, 1e-5);

    scene.input().push_pointer({PointerPhase::Up, {200, -900}});
    scene.frame(0.02f);
    EXPECT_FALSE(j.dragging());
    EXPECT_EQ(j.axes(), Vec2{});

    // Two keys together would make (1, 1), of length 1.414; scaling to length 1 leaves 0.7071 on
    // each axis, so diagonals are no stronger than a single key. Keys move the axes without
    // counting as a drag.
    scene.input().set_key(Key::D, true);
    scene.input().set_key(Key::W, true);
    scene.frame(0.02f);
    EXPECT_NEAR(j.axis_x(), 0.7071f, 1e-3);
    EXPECT_NEAR(j.axis_y(), 0.7071f, 1e-3);
    EXPECT_FALSE(j.dragging());
}

TEST(Camera, FollowsTargetInsideConfinerAndMapsViewport) {
    Scene scene;
    Node& hero = scene.root().add_child("hero");
    Node& cam_node = scene.root().add_child("camera");
    auto& cam = cam_node.add_component<Camera>();
    // This is half the visible height: the view reaches 13 above and below the camera, and 13 *
    // kAspect to each side.
    cam.ortho_size = 13;
    cam.follow = &hero;
    cam.confiner = {{-30, -30}, {30, -30}, {30, 30}, {-30, 30}};
    scene.flush_awakes();
    EXPECT_EQ(scene.main_camera(), &cam);

    hero.set_position({5, 3});
    scene.frame(0.02f);
    EXPECT_FLOAT_EQ(cam_node.position().x, 5);
    // Each axis is clamped on its own so that the view, not just the camera's centre, stays in the
    // confiner. In y the centre stops at -30 + 13 = -17, which puts the top edge at -17 + 13 = -4,
    // the -30 + 26 expected below.
    hero.set_position({100, -100});
    scene.frame(0.02f);
    EXPECT_FLOAT_EQ(cam_node.position().x, 30 - 13 * Camera::kAspect);
    EXPECT_FLOAT_EQ(cam_node.position().y, -30 + 13);
    Vec2 corner = cam.viewport_to_world({1, 1});
    EXPECT_FLOAT_EQ(corner.x, 30);
    EXPECT_FLOAT_EQ(corner.y, -30 + 26);
    Vec2 back = cam.world_to_viewport(corner);
    EXPECT_NEAR(back.x, 1, 1e-5);
}

TEST(ArmatureTest, PlaysOnceOrRepeatsAndReportsCompletionByName) {
    Scene scene;
    auto set = std::make_shared<AnimationSet>();
    set->clips = {{"dj", {}, 0.5f, 0, PoseCurve::Bob, 0.1f},
                  {"gj", {"a", "b"}, 0.4f, 2, PoseCurve::Lunge, 0.2f},
                  {"dead", {}, 0.3f, 1, PoseCurve::Fade, 1}};
    Node& n = scene.root().add_child("enemy");
    auto& sprite = n.add_component<SpriteRenderer>();
    auto& arm = n.add_component<Armature>();
    arm.animations = set;
    scene.flush_awakes();

    std::vector<std::string> done;
    int key_calls = 0;
    arm.add_complete_listener([&](const std::string& name) { done.push_back(name); });
    // The address of key_calls serves as the key; a second registration under the same key is
    // refused and returns false.
    EXPECT_TRUE(arm.add_complete_listener_once(&key_calls, [&](const std::string&) { ++key_calls; }));
    EXPECT_FALSE(arm.add_complete_listener_once(&key_calls, [&](const std::string&) { ++key_calls; }));

    arm.play("dj");  // authored 0: loops forever
    // 100 frames are 2 s, four passes of the 0.5 s clip, and none of them reports completion.
    scene.run_frames(100, 0.02f);
    EXPECT_TRUE(done.empty());
    EXPECT_TRUE(arm.is_playing());

    arm.play("gj");  // authored twice
    // 30 frames are 0.6 s: one pass of 0.4 s and half of the second, so the second of the two
    // sprites shows. The end of the first pass must not report.
    scene.run_frames(30, 0.02f);
    EXPECT_TRUE(done.empty());
    EXPECT_EQ(sprite.sprite, "b");
    // Two passes end at 0.8 s, or 40 frames; 42 leave a margin for rounding.
    scene.run_frames(12, 0.02f);
    ASSERT_EQ(done.size(), 1u);
    EXPECT_EQ(done[0], "gj");
    EXPECT_FALSE(arm.is_playing());

    arm.play("dead", 1);
    arm.set_flip_x(true);
    EXPECT_TRUE(sprite.flip_x);
    scene.run_frames(20, 0.02f);
    EXPECT_EQ(done.back(), "dead");
    // One call for "gj" and one for "dead"; a double registration would have made 4.
    EXPECT_EQ(key_calls, 2) << "the keyed listener was registered once";

    // At scale 0 the 50 frames add no game time, whereas 1 s unscaled would have finished the 0.3
    // s clip.
    scene.set_time_scale(0);
    arm.play("dead", 1);
    scene.run_frames(50, 0.02f);
    EXPECT_EQ(done.size(), 2u) << "animations run on game time";
}

}  // namespace
