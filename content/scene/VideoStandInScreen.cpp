#include "scene/VideoStandInScreen.h"

#include "Common/VideoStandIn.h"
#include "Kestrik/core/AppGame.h"
#include "Kestrik/screens/BackKey.h"
#include "engine/Host.h"
#include "engine/Scene.h"
#include "engine/Ui.h"
#include "scene/HouseLook.h"
#include "scene/UiBuild.h"

namespace content {

using namespace engine;

namespace {

constexpr Color kLilac = Color::hex(0xb9b0dc);  // notes on the stand-in's dark panel

/// What follows the seconds on the countdown, in the language of the moment.
const char* unit() { return AppGame::language_english ? "s" : "秒"; }

constexpr Vec2 kPanelSize{960, 1160};
constexpr float kPanelY = 40;
constexpr Vec2 kSceneSize{860, 600};
constexpr float kSceneY = 170;
constexpr float kTopRowY = 530;

/// The "film": a dusk field where the survivor runs from a walker under a turning sun of coins.
void build_picture(Node& screen, VideoStandIn& video) {
    Node& film = ui_node(screen, "picture", {0, kSceneY}, kSceneSize);
    ui_image(film, "backdrop", "ui/video_scene", {0, 0}, kSceneSize);

    Node& sun = ui_node(film, "sun", {250, 150}, {260, 260});
    auto& rays = ui_image(sun, "rays", "home/rays", {0, 0}, {260, 260});
    auto& coins = ui_image(sun, "coins", "pickups/money_10", {0, 0}, {120, 120});
    video.spinner = &rays.node();
    video.pulse = &coins.node();

    // The lane sits on the ground line; the runner's own position is the stand-in's to move.
    Node& lane = ui_node(film, "lane", {0, -60}, {kSceneSize.x, 200});
    Node& runner = ui_node(lane, "runner", {0, 0}, {180, 180});
    ui_image(runner, "shadow", "hero/hero_shadow", {0, -80}, {150, 40});
    ui_image(runner, "chaser", "enemies/enemy_0", {-150, -20}, {130, 130});
    ui_image(runner, "hero", "hero/hero", {0, 0}, {180, 180});
    video.runner = &runner;
    video.run_width = 430;
}

}  // namespace

VideoStandIn& build_video_standin(Node& canvas) {
    Node& screen = ui_screen(canvas, "video_standin");
    auto& video = screen.add_component<VideoStandIn>();
    // Nearly opaque and taking every touch: nothing under a playing video can be pressed.
    auto& dim = ui_image(screen, "dim", "", {0, 0}, {kCanvasWidth, kCanvasHeight}, Color{0.02f, 0.01f, 0.05f, 0.9f});
    dim.stretch = true;
    dim.raycast_target = true;

    ui_image(screen, "panel", "ui/video_panel", {0, kPanelY}, kPanelSize);
    outlined(ui_local_text(screen, "title", "奖励视频", "Reward video", {0, kTopRowY}, {560, 100}, 64, kGold));

    // Seconds left, on a round badge in the upper left corner.
    Node& badge = ui_node(screen, "countdown", {-350, kTopRowY}, {150, 150});
    ui_image(badge, "plate", "ui/video_timer", {0, 0}, {150, 150});
    video.txt_countdown = &outlined(ui_text(badge, "txt", "", {0, 10}, {150, 110}, 60));
    video.unit = unit();

    auto& close = ui_button(screen, "btn_close", "ui/button_round", "", {350, kTopRowY}, {150, 150});
    ui_image(close.node(), "icon", "ui/icon_close", {0, 8}, {84, 84});
    close.bind([&video](int) { video.btnClose(); });

    build_picture(screen, video);

    ui_image(screen, "bar_bg", "ui/bar_bg", {0, -200}, {860, 48});
    auto& fill = ui_image(screen, "bar_fill", "ui/bar_fill_exp", {0, -200}, {848, 36});
    fill.fill_method = FillMethod::Horizontal;
    fill.fill_amount = 0;
    video.img_progress = &fill;

    outlined(ui_local_text(screen, "txt_watch", "看完视频即可获得奖励", "Watch to the end to earn the reward",
                           {0, -300}, {880, 70}, 48, kCream));
    ui_local_text(screen, "txt_skip", "提前关闭将不会获得奖励", "Closing early gives no reward", {0, -390},
                  {880, 60}, 40, kLilac);

    // The back key (Esc) closes a playing video before any box under it.
    if (Node* n = canvas.scene().find("back_key"))
        if (auto* back = n->get_component<BackKey>())
            back->boxes.push_back({&screen, [&video] { video.btnClose(); }});

    canvas.scene().flush_awakes();
    screen.set_active(false);
    return video;
}

VideoStandIn* find_video_standin(Scene& scene) {
    Node* n = scene.find("ui/video_standin");
    return n ? n->get_component<VideoStandIn>() : nullptr;
}

void connect_video_standin(Scene& scene, CommandHost& host) {
    VideoStandIn* video = find_video_standin(scene);
    if (!video) return;
    host.present_video = [video](CommandHost::VideoDone done) {
        video->unit = unit();  // the language may have changed since the scene was built
        video->play(std::move(done));
    };
}

}  // namespace content
