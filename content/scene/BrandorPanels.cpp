/*
 * Builds the forge's prompts as screens on the canvas: the reward-video prompt, the totals, the
 * toast and the loading overlay. Each builder creates its nodes, hands the component the texts it
 * fills later, and binds the buttons to that component. The entry function then stores the results
 * in the forge and adds the highlights to the hub, so the forge's hub pointer must be set before
 * the call. Screens are built active, their awakes are flushed, and only then are they hidden.
 */
#include "scene/BrandorPanels.h"

#include <string>

#include "Brandor/App.h"
#include "Brandor/Img/ImgAllValue.h"
#include "Brandor/Img/ImgOpacityController.h"
#include "Brandor/Manager/AdsManager.h"
#include "Brandor/UI/UI_Main.h"
#include "Brandor/UI/UI_TS.h"
#include "Brandor/UI/UI_Value.h"
#include "Brandor/UI/UI_Video.h"
#include "engine/Armature.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/Ui.h"
#include "scene/BrandorTemplates.h"
#include "scene/HouseLook.h"
#include "scene/UiBuild.h"

namespace content {

using namespace engine;

namespace {

// The button handlers capture the component by reference, so it has to live as long as the
// buttons; both sit under the same screen node, which ties their lifetimes together.
Brandor::UI_Video& build_video(Node& canvas) {
    Node& screen = ui_screen(canvas, "ui_forge_video");
    dim(screen, 0.6f);
    auto& ui = screen.add_component<Brandor::UI_Video>();
    ui_image(screen, "panel", "ui/panel", {0, 40}, {900, 720});
    ui_image(screen, "icon", "forge/icon_video", {0, 270}, {170, 170});
    ui.txt_info = &ui_text(screen, "txt_info", "", {0, 80}, {780, 200}, 52, kBrown);
    Button& close = labelled(screen, "btn_close", "ui/button_secondary", "算了", "No thanks", {-190, -160},
                             {340, 150});
    close.bind([&ui](int) { ui.btnClose(); });
    // The button's own text stays empty because its face is made of two children, an icon on the
    // left and a label that follows the language.
    Button& watch = ui_button(screen, "btn_video", "ui/button_primary", "", {190, -160}, {340, 150});
    ui_image(watch.node(), "icon", "forge/icon_video", {-100, 6}, {84, 84});
    outlined(ui_local_text(watch.node(), "label", "观看", "Watch", {40, 6}, {220, 130}, 52));
    watch.bind([&ui](int) { ui.btnVideo(); });
    return ui;
}

// Built after the video prompt and the totals, so that it lies over them when they are open.
Brandor::UI_TS& build_toast(Node& canvas) {
    Node& screen = ui_screen(canvas, "ui_forge_ts");
    dim(screen, 0.45f);
    auto& ui = screen.add_component<Brandor::UI_TS>();
    ui_image(screen, "panel", "ui/panel", {0, 0}, {860, 440});
    outlined(ui_local_text(screen, "title", "提示", "Notice", {0, 140}, {700, 80}, 60, kGold));
    ui.txt_info = &ui_text(screen, "txt_info", "", {0, 20}, {780, 130}, 52, kBrown);
    Button& ok = labelled(screen, "btn_close", "ui/button_primary", "好的", "OK", {0, -130}, {360, 130});
    ok.bind([&ui](int) { ui.btnClose(); });
    return ui;
}

Brandor::UI_Value& build_values(Node& canvas) {
    Node& screen = ui_screen(canvas, "ui_forge_value");
    dim(screen, 0.7f);
    auto& ui = screen.add_component<Brandor::UI_Value>();
    ui_image(screen, "panel", "ui/panel", {0, 0}, {1000, 1500});
    ui_image(screen, "icon", "forge/icon_totals", {0, 690}, {130, 130});
    outlined(ui_local_text(screen, "title", "属性总览", "All totals", {0, 575}, {800, 100}, 72, kGold));
    // Three groups: the base values as numbers, then the battle and the buff values as percentages.
    struct Group {
        const char* zh;
        const char* en;
        int first, count;
        float y;
    };
    // The ranges must join without gaps: 0 to 3, 4 to 9 and 10 to 15 give the sixteen values. Each
    // y is the group's heading, with its rows hanging below.
    const Group groups[] = {{"基础", "Base", 0, 4, 480}, {"战斗", "Battle", 4, 6, 200}, {"增益", "Bonus", 10, 6, -160}};
    Node& lines = ui_node(screen, "lines", {0, 0}, {1000, 1500});
    for (const Group& g : groups) {
        ui_local_text(lines, std::string("head") + std::to_string(g.first), g.zh, g.en, {-325, g.y}, {200, 56}, 44,
                kBrown, TextAlign::Left);
        for (int k = 0; k < g.count; ++k) {
            const int i = g.first + k;
            // Even k goes left and odd k right, and each pair moves down 92. For k = 3 in the base
            // group, x is 215 and y is 480 - 76 - 92 = 312.
            const float x = k % 2 == 0 ? -215.0f : 215.0f;
            const float y = g.y - 76.0f - 92.0f * static_cast<float>(k / 2);
            Node& line = ui_node(lines, "value" + std::to_string(i), {x, y}, {410, 80});
            ui_image(line, "plate", "ui/toast", {0, 0}, {410, 80}, Color{1, 1, 1, 0.92f});
            auto& v = line.add_component<Brandor::ImgAllValue>();
            v.txt_value = &ui_text(line, "txt_value", "", {0, 0}, {380, 70}, 40, kCream);
            // Pushed in index order across the groups, so element i of the list is the line of
            // value i.
            ui.img_all_value.push_back(&v);
        }
    }
    Button& close = labelled(screen, "btn_close", "ui/button_primary", "关闭", "Close", {0, -610}, {400, 150});
    close.bind([&ui](int) { ui.btnClose(); });
    return ui;
}

/// The loading overlay: everything under it dimmed and untouchable, a turning ring and a line.
Node& build_hud(Node& canvas) {
    // There is no button here and no component that closes it: whoever shows this node must also
    // hide it.
    Node& screen = ui_screen(canvas, "ui_forge_hud");
    dim(screen, 0.62f);
    Image& img = ui_image(screen, "spinner", "forge/loading_spinner", {0, 60}, {200, 200});
    auto& r = img.node().add_component<SpriteRenderer>();
    r.sprite = "forge/loading_spinner";
    r.size = {200, 200};
    auto clips = std::make_shared<AnimationSet>();
    clips->clips.push_back({"spin", {}, 0.9f, 0, PoseCurve::Spin, 1.0f});
    auto& arm = img.node().add_component<Armature>();
    // The clips have to be in place before play, which asks for the clip by the name given above.
    arm.animations = clips;
    arm.renderer = &r;
    auto& view = img.node().add_component<UiArmatureImage>();
    view.armature = &arm;
    view.image = &img;
    arm.play("spin");
    outlined(ui_local_text(screen, "text", "视频加载中…", "Loading the video…", {0, -110}, {800, 80}, 52, kCream));
    return screen;
}

/// A pulsing frame over the hub's button at `path`, hidden until the hub shows it.
Node* build_hint(Node& hub, const char* path, const std::string& sprite, Vec2 size) {
    Node* button = hub.find(path);
    // A missing button is tolerated: the hub's pointer for that highlight is then null.
    if (!button) return nullptr;
    Image& frame = ui_image(*button, "hint", sprite, {0, 0}, size);
    frame.raycast_target = false;  // a touch on the frame is the button's
    Node& hint = frame.node();
    auto& pulse = hint.add_component<Brandor::ImgOpacityController>();
    // A deep swing that still takes 0.4 s each way: seen at a glance, never flashing.
    pulse.minOpacity = 0.3f;
    pulse.maxOpacity = 1.0f;
    // The swing over the speed gives the time, (1.0 - 0.3) / 1.75 = 0.4 s, so changing either
    // limit calls for a new speed.
    pulse.changeSpeed = 1.75f;
    hint.set_active(false);
    return &hint;
}

}  // namespace

void build_brandor_panels(Scene& scene, Node& canvas, Brandor::App& forge) {
    // Hung on the scene root and not on a screen, so hiding the panels leaves it active. The host
    // finds it by this name.
    scene.root().add_child(Brandor::AdsManager::node_name).add_component<Brandor::AdsManager>();
    Brandor::UI_Video& video = build_video(canvas);
    Brandor::UI_Value& values = build_values(canvas);
    Brandor::UI_TS& toast = build_toast(canvas);
    // Built last so that it covers the other panels.
    Node& hud = build_hud(canvas);
    forge.ui_video = &video;
    forge.ui_value = &values;
    forge.ui_ts = &toast;
    forge.ui_hud = &hud;
    if (Brandor::UI_Main* hub = forge.ui_main) {
        // Each frame is larger than its button so the edge shows around it: 700 by 260 leaves 30
        // on every side of the 640 by 200 strike button.
        hub->hint_datie = build_hint(hub->node(), "btn_datie", "forge/hint_wide", {700, 260});
        hub->hint_lvup = build_hint(hub->node(), "btn_lvup", "forge/hint_round", {236, 236});
    }
    scene.flush_awakes();
    for (Node* n : {&video.node(), &values.node(), &toast.node(), &hud}) n->set_active(false);
}

}  // namespace content
