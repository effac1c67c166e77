/*
 * Builds a plain home screen with two buttons, an empty reward screen, and the boxes a battle
 * needs: its end, pause, revival and notice. Each builder makes a screen under the canvas, adds
 * the component that handles it, binds the buttons to that component or to the forge, and leaves
 * its address in `app`. Labels are chosen from the language at build time and are not updated here
 * afterwards.
 */
#include "scene/HookScreens.h"

#include "Brandor/App.h"
#include "Brandor/UI/UI_Main.h"
#include "Kestrik/core/AppGame.h"
#include "Kestrik/screens/UI_End.h"
#include "Kestrik/screens/UI_Pause.h"
#include "Kestrik/screens/UI_TS.h"
#include "Kestrik/screens/UI_Get.h"
#include "Kestrik/screens/UI_Main.h"
#include "Kestrik/screens/UI_Relive.h"
#include "engine/Ui.h"
#include "scene/UiBuild.h"

namespace content {

using namespace engine;

namespace {

constexpr Color kInk = Color::hex(0x1d1a2b);
constexpr Color kGold = Color::hex(0xffd45a);

// Hands back the same text, so a label can be outlined in the expression that creates it.
Text& outlined(Text& t) {
    t.outline = kInk;
    return t;
}

// Shared base of the battle boxes. The title hangs 110 below the panel's top edge whatever the
// height: 760 gives y = 60 + 380 - 110 = 330, and 520 gives 210.
Node& dimmed_box(Node& canvas, const std::string& name, const std::string& title, float panel_h) {
    Node& screen = ui_screen(canvas, name);
    auto& dim = ui_image(screen, "dim", "", {0, 0}, {1080, 1920}, Color{0.03f, 0.02f, 0.08f, 0.72f});
    dim.stretch = true;
    // Makes the dim layer take the pointer, so presses beside the panel don't reach what lies
    // behind the box.
    dim.raycast_target = true;
    ui_image(screen, "panel", "ui/panel", {0, 60}, {900, panel_h});
    outlined(ui_text(screen, "title", title, {0, 60 + panel_h / 2 - 110}, {820, 110}, 72, kGold));
    return screen;
}

}  // namespace

// Fills app.ui_main and app.ui_get just as build_home_screens does, with the same node names. If
// both ran, the pointers of the later call would stand.
void build_hook_screens(Node& canvas, AppGame& app, Brandor::App& forge) {
    Node& home = ui_screen(canvas, "ui_main");
    auto& hbg = ui_image(home, "bg", "cover/logo_bg", {0, 0}, {1080, 1920});
    hbg.raycast_target = true;
    outlined(ui_text(home, "title", AppGame::language_english ? "Base camp" : "营地", {0, 600}, {820, 140}, 96, kGold));
    auto& again = ui_button(home, "btn_battle", "ui/button_primary", "", {0, -300}, {600, 190});
    outlined(ui_text(again.node(), "label", AppGame::language_english ? "Fight again" : "再战一局", {0, 6},
                     {580, 160}, 64));
    // Into battle the way the forge's bar goes, which refuses while the hero has no hit points.
    again.bind([&forge](int) {
        // The hub is looked up at the press, so it may be set after this screen is built; without
        // one the press does nothing.
        if (forge.ui_main) forge.ui_main->btnDown(4);
    });
    // Added before the back button because that button's lambda captures it.
    auto& home_comp = home.add_component<UI_Main>();
    auto& back = ui_button(home, "btn_back", "ui/button_secondary", "", {0, -560}, {600, 170});
    outlined(ui_text(back.node(), "label", AppGame::language_english ? "Back to the forge" : "返回铁匠铺", {0, 6},
                     {580, 150}, 56));
    back.bind([&home_comp, &forge](int) {
        home_comp.hide();
        if (forge.ui_main) forge.ui_main->show();
    });
    app.ui_main = &home_comp;

    Node& get = ui_screen(canvas, "ui_get");
    app.ui_get = &get.add_component<UI_Get>();
}

// The lambdas and `app` refer to components on the canvas's nodes, so those nodes must outlive
// their use.
void build_battle_boxes(Node& canvas, AppGame& app) {
    Node& end = dimmed_box(canvas, "ui_end", AppGame::language_english ? "Battle over" : "战斗结束", 760);
    auto& end_comp = end.add_component<UI_End>();
    auto& ok = ui_button(end, "btn_ok", "ui/button_primary", "", {0, -160}, {460, 160});
    outlined(ui_text(ok.node(), "label", AppGame::language_english ? "OK" : "确定", {0, 4}, {440, 140}, 64));
    ok.bind([&end_comp](int) { end_comp.btnOK(); });
    app.ui_end = &end_comp;

    Node& pause = dimmed_box(canvas, "ui_pause", AppGame::language_english ? "Paused" : "暂停", 760);
    auto& pause_comp = pause.add_component<UI_Pause>();
    auto& cont = ui_button(pause, "btn_continue", "ui/button_primary", "", {0, 40}, {500, 160});
    outlined(ui_text(cont.node(), "label", AppGame::language_english ? "Continue" : "继续", {0, 4}, {480, 140}, 64));
    cont.bind([&pause_comp](int) { pause_comp.btnContinue(); });
    // At 160 tall, the button above ends at y -40 and this one starts at -90, which leaves 50
    // between them.
    auto& exit = ui_button(pause, "btn_exit", "ui/button_secondary", "", {0, -170}, {500, 160});
    outlined(ui_text(exit.node(), "label", AppGame::language_english ? "Leave" : "离开", {0, 4}, {480, 140}, 64));
    exit.bind([&pause_comp](int) { pause_comp.btnExit(); });
    app.ui_pause = &pause_comp;

    Node& relive = dimmed_box(canvas, "ui_relive", AppGame::language_english ? "You fell" : "你倒下了", 760);
    auto& relive_comp = relive.add_component<UI_Relive>();
    auto& no = ui_button(relive, "btn_no", "ui/button_secondary", "", {0, -160}, {500, 160});
    outlined(ui_text(no.node(), "label", AppGame::language_english ? "Give up" : "放弃", {0, 4}, {480, 140}, 64));
    no.bind([&relive_comp](int) { relive_comp.btnNo(); });
    app.ui_relive = &relive_comp;

    Node& ts = dimmed_box(canvas, "ui_ts", AppGame::language_english ? "Notice" : "提示", 520);
    app.ui_ts = &ts.add_component<UI_TS>();
}

}  // namespace content
