/*
 * Builds the partner screen as one root with three figures stacked on the same spot, of which
 * paging is to show one, and an information panel nested inside it. UI_Partner holds pointers to
 * the parts that change, and the buttons reach it through small index numbers. Those numbers are a
 * contract with its methods: btnLR() takes 0 or 1, btnInfoPress() takes 0 to 2. The root and the
 * nested panel are hidden separately.
 */
#include "scene/PartnerScreen.h"

#include <cstddef>
#include <string>

#include "Kestrik/screens/UI_Partner.h"
#include "engine/Ui.h"
#include "scene/HouseLook.h"
#include "scene/UiBuild.h"

namespace content {

using namespace engine;

namespace {

// The icon takes 60% of the button's size, so a 150 button gets an icon of 90.
Button& round_button(Node& parent, const std::string& name, const char* icon, Vec2 pos, float size) {
    Button& b = ui_button(parent, name, "ui/button_round", "", pos, {size, size});
    ui_image(b.node(), "icon", icon, {0, 2}, {size * 0.6f, size * 0.6f});
    return b;
}

// ---- Geometry (canvas pixels, y up) ---------------------------------------------------------------
constexpr float kStageY = 190;
constexpr float kFigureY = 150, kFigureSize = 500;
constexpr float kArrowX = 392;

struct Figure {
    const char* sprite;
    const char* zh;
    const char* en;
};
// The order sets the partner index: row i becomes node partner<i> and ui.partner_obj[i].
constexpr Figure kFigures[UI_Partner::PARTNER_COUNT] = {
    {"partner/dog", "狗狗阿黄", "Buddy the dog"},
    {"partner/cat", "灰猫影子", "Shadow the cat"},
    {"partner/falcon", "猎鹰疾风", "Gale the falcon"},
};

/// One upgrade row of the information panel: plate, icon, label, value and its video button.
Text& value_row(Node& info, UI_Partner& ui, int row, const char* icon, const char* zh, const char* en,
                const char* plus) {
    // Row 0 sits at y 120 and row 1 at -100; rows are 170 high, which leaves 50 between them.
    const float y = 120 - 220 * static_cast<float>(row);
    Node& line = ui_node(info, row == 0 ? "attack" : "speed", {0, y}, {860, 170});
    ui_image(line, "plate", "home/plate_wide", {-120, 0}, {560, 150});
    ui_image(line, "icon", icon, {-318, 0}, {100, 100});
    outlined_local(line, "label", zh, en, {-110, 32}, {300, 52}, 40, kCream).wrap = false;
    Text& value = outlined(ui_text(line, "txt_value" + std::to_string(row), "0", {-110, -28}, {300, 70}, 60));
    Button& up = ui_button(line, row == 0 ? "btn_atk" : "btn_speed", "ui/button_secondary", "", {268, 0},
                           {210, 150});
    ui_image(up.node(), "video", "forge/icon_video", {-50, 4}, {80, 80});
    outlined(ui_text(up.node(), "plus", plus, {42, 4}, {120, 70}, 52)).wrap = false;
    // Shifted by one because 0 belongs to the Back button: attack sends 1 and speed sends 2.
    up.bind([&ui](int i) { ui.btnInfoPress(i); }, row + 1);
    return value;
}

// Fills ui.txt_value in row order, so the value at index k belongs to the upgrade button that
// sends k + 1.
void build_info_layer(Node& screen, UI_Partner& ui) {
    Node& info = dimmed(screen, "info_layer", 0.7f);
    ui_image(info, "panel", "ui/panel", {0, -20}, {960, 980});
    ui_image(info, "badge_bg", "ui/button_round", {0, 430}, {200, 200});
    ui_image(info, "badge", "ui/partner_badge", {0, 434}, {160, 160});
    outlined_local(info, "title", "伙伴信息", "Partner details", {0, 270}, {820, 100}, 68, kGold);
    Text& atk = value_row(info, ui, 0, "home/icon_atk", "攻击", "Attack", "+10");
    Text& speed = value_row(info, ui, 1, "partner/icon_speed", "速度", "Speed", "+5");
    ui.txt_value = {&atk, &speed};
    outlined_local(info, "hint", "看完视频即可提升", "Watch a video to raise a value", {0, -310}, {840, 56}, 40,
                   kCream);
    Button& close = labelled(info, "btn_close", "ui/button_primary", "返回", "Back", {0, -420}, {440, 150}, 60);
    close.bind([&ui](int i) { ui.btnInfoPress(i); }, 0);
    ui.info_layer = &info;
    // Hidden on its own account: otherwise activating the partner screen would bring this panel up
    // with it.
    info.set_active(false);
}

}  // namespace

UI_Partner& build_partner_screen(Node& home) {
    Node& screen = dimmed(home, "ui_partner", 0.6f);
    auto& ui = screen.add_component<UI_Partner>();
    ui_image(screen, "panel", "home/panel_tall", {0, 0}, {1020, 1800});
    outlined_local(screen, "title", "伙伴", "Partners", {0, 790}, {700, 110}, 80, kGold);
    outlined_local(screen, "hint", "左右翻看你的伙伴", "Page through your partners", {0, 694}, {900, 56}, 40,
                   kCream);
    round_button(screen, "btn_close", "ui/icon_close", {410, 790}, 130).bind([&ui](int) { ui.btnClose(); });

    ui_image(screen, "stage", "partner/stage", {0, kStageY}, {900, 900});
    for (int i = 0; i < UI_Partner::PARTNER_COUNT; ++i) {
        const Figure& f = kFigures[i];
        // The figures share one position, so two active at once would cover each other. The name
        // plate is a child and hides along with its figure.
        Node& p = ui_node(screen, "partner" + std::to_string(i), {0, kFigureY}, {kFigureSize, kFigureSize});
        ui_image(p, "figure", f.sprite, {0, 0}, {kFigureSize, kFigureSize});
        // Subtracting kFigureY cancels the parent's offset: 150 + (-150 - 350) puts the plate at
        // -350 on the screen, and it stays there if the figure is moved up or down.
        ui_image(p, "name_plate", "home/plate_wide", {0, -kFigureY - 350}, {600, 120});
        outlined_local(p, "name", f.zh, f.en, {0, -kFigureY - 348}, {560, 80}, 56).wrap = false;
        ui.partner_obj[static_cast<std::size_t>(i)] = &p;
    }
    Button& left = round_button(screen, "btn_left", "partner/arrow_left", {-kArrowX, kStageY}, 150);
    // Both arrows share one handler, 0 for left and 1 for right.
    left.bind([&ui](int i) { ui.btnLR(i); }, 0);
    Button& right = round_button(screen, "btn_right", "partner/arrow_right", {kArrowX, kStageY}, 150);
    right.bind([&ui](int i) { ui.btnLR(i); }, 1);
    ui.btn_left = &left.node();
    ui.btn_right = &right.node();

    // This text spans y -605 to -515 and the button below reaches up to -535, so they overlap if
    // both are shown.
    ui.txt_info = &outlined(ui_text(screen, "txt_info", "", {0, -560}, {900, 90}, 52, kGold));
    Button& info = labelled(screen, "btn_info", "ui/button_primary", "伙伴信息", "Details", {0, -620}, {560, 170}, 64);
    info.bind([&ui](int) { ui.btnInfo(); });
    ui.btn_info = &info.node();

    // Added after the other parts of the screen, so the panel and its backdrop come last among the
    // root's children.
    build_info_layer(screen, ui);
    screen.set_active(false);
    return ui;
}

}  // namespace content
