/*
 * Assembles the four boxes that cover the battle as trees of UI nodes, one builder for each. A
 * builder makes a screen node, puts the box's controller component on it, adds the pictures and
 * texts, hands the controller pointers to the parts it works with, binds the buttons to its
 * methods and stores the controller in the AppGame passed in. The nodes hang under the canvas, so
 * the controllers and AppGame hold plain pointers that stay good only while that tree lives.
 * Nothing here shows or hides a screen or a part of one.
 */
#include "scene/BattleBoxes.h"

#include <string>

#include "Kestrik/core/AppGame.h"
#include "Kestrik/screens/ImgSkillDamage.h"
#include "Kestrik/screens/UI_End.h"
#include "Kestrik/screens/UI_Pause.h"
#include "Kestrik/screens/UI_Relive.h"
#include "Kestrik/screens/UI_TS.h"
#include "engine/Scene.h"
#include "engine/Ui.h"
#include "scene/HouseLook.h"
#include "scene/UiBuild.h"

namespace content {

using namespace engine;

namespace {

/// One statistic: an icon, a small caption and the value under it.
Text& stat_cell(Node& parent, const std::string& name, const char* icon, const char* zh, const char* en, Vec2 pos) {
    Node& cell = ui_node(parent, name, pos, {430, 120});
    ui_image(cell, "bg", "ui/toast", {0, 0}, {430, 120}, Color{1, 1, 1, 0.9f});
    ui_image(cell, "icon", icon, {-160, 0}, {84, 84});
    ui_local_text(cell, "label", zh, en, {40, 28}, {300, 48}, 40, Color::hex(0xd8cfe8), TextAlign::Left);
    // The value text, not the cell, goes back to the caller, which keeps its address for the end
    // screen's controller; "0" only fills the place until then.
    return outlined(ui_text(cell, "value", "0", {40, -22}, {300, 64}, 56, kCream, TextAlign::Left));
}

// Makes one chart row whose controller, ImgSkillDamage, sits on the row node itself and points at
// its icon, name, bar and value. The index only goes into the node's name; the place comes from y.
ImgSkillDamage& damage_row(Node& parent, int i, float y) {
    Node& row = ui_node(parent, "row" + std::to_string(i), {0, y}, {880, 84});
    auto& r = row.add_component<ImgSkillDamage>();
    ui_image(row, "icon_frame", "ui/panel", {-385, 0}, {84, 84});
    r.img_skill = &ui_image(row, "icon", "", {-385, 0}, {72, 72});
    // Long names take two lines beside the icon; the bar keeps the rest of the row.
    r.txt_name = &ui_text(row, "name", "", {-175, 0}, {320, 88}, 40, kBrown, TextAlign::Left);
    r.txt_name->line_spacing = 1.0f;
    ui_image(row, "bar_bg", "ui/bar_bg", {125, 0}, {230, 40});
    auto& bar = ui_image(row, "bar", "ui/bar_fill_damage", {125, 0}, {220, 30});
    // The bar's length is shown through fill_amount rather than its width, so it begins at 0,
    // empty over its full-size background.
    bar.fill_method = FillMethod::Horizontal;
    bar.fill_amount = 0;
    r.img_bar = &bar;
    r.txt_value = &ui_text(row, "value", "0", {340, 0}, {150, 60}, 40, kBrown, TextAlign::Right);
    return r;
}

void build_end(Node& canvas, AppGame& app) {
    Node& screen = ui_screen(canvas, "ui_end");
    auto& ui = screen.add_component<UI_End>();
    dim(screen, 0.78f);
    ui_image(screen, "panel", "ui/panel", {0, -40}, {980, 1600});

    // Both banners take the same spot, so only one may be visible at a time; the controller gets
    // each as a whole node to switch.
    Node& win = ui_node(screen, "img_win", {0, 720}, {900, 320});
    ui_image(win, "banner", "ui/banner_win", {0, 0}, {900, 320});
    outlined(ui_local_text(win, "text", "胜利！", "VICTORY!", {0, -34}, {640, 120}, 96, kGold));
    ui.img_win = &win;
    Node& lose = ui_node(screen, "img_lose", {0, 720}, {900, 320});
    ui_image(lose, "banner", "ui/banner_lose", {0, 0}, {900, 320});
    outlined(ui_local_text(lose, "text", "失败", "DEFEAT", {0, -34}, {640, 120}, 96, Color::hex(0xd8dcf0)));
    ui.img_lose = &lose;

    Node& stats = ui_node(screen, "stats", {0, 390}, {900, 260});
    // Two by two: cells are 430 by 120 and sit 225 and 65 from the middle, which leaves gaps of 20
    // across and 10 down.
    ui.txt_time = &stat_cell(stats, "time", "ui/icon_clock", "存活时间", "Survived", {-225, 65});
    ui.txt_kill = &stat_cell(stats, "kill", "ui/icon_skull", "击杀", "Kills", {225, 65});
    ui.txt_level = &stat_cell(stats, "level", "ui/icon_level", "等级", "Level", {-225, -65});
    ui.txt_get = &stat_cell(stats, "coins", "ui/icon_coin", "拾取金币", "Coins found", {225, -65});

    Node& chart = ui_node(screen, "chart", {0, -20}, {900, 520});
    outlined(ui_local_text(chart, "title", "技能伤害", "Damage by skill", {0, 215}, {800, 64}, 48, kGold));
    // Row centres fall at 140, 50, -40, -130 and -220; with rows 84 high, the step of 90 leaves 6
    // between them. The vector's order is the order down the chart.
    for (int i = 0; i < 5; ++i) ui.damage_rows.push_back(&damage_row(chart, i, 140.0f - 90.0f * static_cast<float>(i)));

    Node& item = ui_node(screen, "img_item", {0, -330}, {880, 110});
    ui_image(item, "bg", "ui/toast", {0, 0}, {760, 110});
    ui_image(item, "badge", "ui/partner_badge", {-310, 6}, {124, 124});
    outlined(ui_local_text(item, "text", "首胜奖励：伙伴狗狗加入！", "First win: a partner dog joins!", {50, 0},
                     {620, 80}, 44, kGold));
    ui.img_item = &item;

    Node& money = ui_node(screen, "money", {0, -450}, {700, 110});
    ui_image(money, "icon", "ui/icon_coin", {-170, 0}, {100, 100});
    ui.txt_money = &outlined(ui_text(money, "txt", "+ 0", {80, 0}, {380, 100}, 80, kGold, TextAlign::Left));

    auto& video = ui_button(screen, "btn_video", "ui/button_primary", "", {0, -590}, {600, 150});
    ui_image(video.node(), "icon", "forge/icon_video", {-200, 8}, {96, 96});
    outlined(ui_local_text(video.node(), "label", "看视频 金币×5", "Coins ×5 (video)", {50, 8}, {420, 120}, 52));
    // Capturing ui by reference binds to the component itself, not to the local name, so the
    // callback still works after this function returns. The component and the button live under
    // the same screen node.
    video.bind([&ui](int) { ui.btnVideo(); });
    ui.btn_video = &video.node();

    auto& ok = labelled(screen, "btn_ok", "ui/button_secondary", "确定", "OK", {0, -760}, {460, 150}, 64);
    ok.bind([&ui](int) { ui.btnOK(); });
    app.ui_end = &ui;
}

void build_relive(Node& canvas, AppGame& app) {
    Node& screen = ui_screen(canvas, "ui_relive");
    auto& ui = screen.add_component<UI_Relive>();
    dim(screen, 0.72f);
    ui_image(screen, "panel", "ui/panel", {0, 40}, {900, 1120});
    outlined(ui_local_text(screen, "title", "你倒下了！", "You fell!", {0, 500}, {820, 110}, 80, kGold));
    ui_image(screen, "glow", "hero/revive_glow", {0, 270}, {420, 420}, Color{1, 1, 1, 0.8f});
    ui_image(screen, "heart", "ui/revive_heart", {0, 270}, {300, 260});
    ui_local_text(screen, "text", "观看视频，满血复活继续战斗？", "Watch a video to revive with full health?", {0, 40},
            {780, 140}, 52, kBrown);
    ui_local_text(screen, "note", "每场战斗只能复活一次", "One revive per battle", {0, -60}, {780, 60}, 40, kMuted);
    auto& video = ui_button(screen, "btn_video", "ui/button_primary", "", {0, -220}, {620, 170});
    ui_image(video.node(), "icon", "forge/icon_video", {-190, 8}, {100, 100});
    outlined(ui_local_text(video.node(), "label", "复活", "Revive", {40, 8}, {400, 140}, 68));
    video.bind([&ui](int) { ui.btnVideo(); });
    auto& no = ui_button(screen, "btn_no", "ui/button_secondary", "", {0, -410}, {460, 140});
    outlined(ui_local_text(no.node(), "label", "放弃", "Give up", {0, 4}, {440, 120}, 56));
    no.bind([&ui](int) { ui.btnNo(); });
    app.ui_relive = &ui;
}

void build_pause(Node& canvas, AppGame& app, UI_Map* map) {
    Node& screen = ui_screen(canvas, "ui_pause");
    auto& ui = screen.add_component<UI_Pause>();
    // The map may be null, so UI_Pause has to test it before use.
    ui.ui_map = map;
    dim(screen, 0.72f);
    ui_image(screen, "panel", "ui/panel", {0, 60}, {860, 860});
    ui_image(screen, "icon", "ui/icon_pause", {0, 400}, {120, 120}, Color::hex(0x4aa8f0));
    outlined(ui_local_text(screen, "title", "暂停", "Paused", {0, 290}, {700, 110}, 88, kGold));
    auto& cont = labelled(screen, "btn_continue", "ui/button_primary", "继续战斗", "Continue", {0, 120}, {560, 170}, 68);
    cont.bind([&ui](int) { ui.btnContinue(); });
    auto& exit = ui_button(screen, "btn_exit", "ui/button_secondary", "", {0, -90}, {560, 160});
    outlined(ui_local_text(exit.node(), "label", "离开战斗", "Leave battle", {0, 4}, {540, 140}, 60));
    exit.bind([&ui](int) { ui.btnExit(); });
    ui_local_text(screen, "note", "离开后，本局拾取的金币不会保留", "Leaving keeps none of this battle's coins",
            {0, -250}, {760, 110}, 40, kMuted);
    app.ui_pause = &ui;
}

void build_toast(Node& canvas, AppGame& app) {
    Node& screen = ui_screen(canvas, "ui_ts");
    auto& ui = screen.add_component<UI_TS>();
    dim(screen, 0.45f);
    ui_image(screen, "panel", "ui/panel", {0, 0}, {860, 440});
    outlined(ui_local_text(screen, "title", "提示", "Notice", {0, 140}, {700, 80}, 60, kGold));
    // The only text the controller is given: the title and the button's caption stay as built, the
    // message goes here.
    ui.txt_ts = &ui_text(screen, "txt_ts", "", {0, 20}, {780, 130}, 52, kBrown);
    auto& close = labelled(screen, "btn_close", "ui/button_primary", "好的", "OK", {0, -130}, {360, 130});
    close.bind([&ui](int) { ui.btnClose(); });
    app.ui_ts = &ui;
}

}  // namespace

// Each builder sets its own AppGame pointer, so all four are set after this call. Calling it twice
// would build a second set of nodes and leave AppGame pointing at the newer ones.
void build_battle_boxes(Node& canvas, AppGame& app, UI_Map* map) {
    build_end(canvas, app);
    build_relive(canvas, app);
    build_pause(canvas, app, map);
    build_toast(canvas, app);
}

}  // namespace content
