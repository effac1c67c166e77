/*
 * Builds two full-canvas panels in code and connects each to the component that runs it. A builder
 * puts the component on the screen node early, adds the visible parts, then stores pointers to the
 * changing texts and nodes in the component's fields. Fixed captions carry both languages through
 * ui_local_text, while texts created empty are left for the component to fill. Button presses go
 * straight to the component's methods, so no game rule or price is decided here. Both panels share
 * the same button and cost-line helpers.
 */
#include "scene/BrandorUpgrades.h"

#include <string>

#include "Brandor/UI/UI_Break.h"
#include "Brandor/UI/UI_Luzi.h"
#include "engine/Ui.h"
#include "scene/HouseLook.h"
#include "scene/UiBuild.h"

namespace content {

using namespace engine;

namespace {

constexpr Color kGreen = Color::hex(0x7cf07c);
// Row backgrounds: even qualities take kPlate and odd ones the lighter kPlateAlt, so neighbouring
// rows stay distinct.
constexpr Color kPlate{0.11f, 0.09f, 0.17f, 0.9f};
constexpr Color kPlateAlt{0.17f, 0.14f, 0.25f, 0.9f};

// Rows in the chance table, for qualities 0 to 8. Each row needs a sprite "forge/quality_N", and
// the furnace's cost line and buttons move down as this number grows.
constexpr int kQualities = 9;

/// A wide button with a label, and an icon left of it when `icon` is given.
Button& labelled_button(Node& parent, const std::string& name, const std::string& face, const std::string& icon,
                        const char* zh, const char* en, Vec2 pos, Vec2 size) {
    // The button's own label stays empty because the caption is a separate ui_local_text, which
    // holds both languages. With an icon the caption shifts 40 right: on a 420-wide button the
    // icon sits at -210 + 70 = -140 and the caption is centred at 40.
    Button& b = ui_button(parent, name, face, "", pos, size);
    const float text_x = icon.empty() ? 0 : 40;
    if (!icon.empty()) ui_image(b.node(), "icon", icon, {-size.x * 0.5f + 70, 4}, {88, 88});
    outlined(ui_local_text(b.node(), "label", zh, en, {text_x, 6}, {size.x - 100, size.y}, 58));
    return b;
}

/// The round close button at the top right of a panel.
Button& close_button(Node& screen, Vec2 pos) {
    Button& b = ui_button(screen, "btn_close", "ui/button_round", "", pos, {120, 120});
    ui_image(b.node(), "icon", "ui/icon_close", {0, 0}, {64, 64});
    return b;
}

/// The cost line: a coin, the cost, and what the purse holds.
Node& cost_plate(Node& screen, float y, Text*& need, Text*& money) {
    // `need` and `money` are references to the caller's pointers, so passing a component's fields
    // here fills them directly. Both texts start empty.
    Node& plate = ui_node(screen, "need", {0, y}, {860, 110});
    ui_image(plate, "bg", "ui/bar_bg", {0, 0}, {860, 104});
    outlined(ui_local_text(plate, "label", "花费", "Cost", {-330, 0}, {170, 70}, 46, kCream));
    ui_image(plate, "coin", "ui/icon_coin", {-210, 0}, {80, 80});
    need = &outlined(ui_text(plate, "txt_need", "", {-80, 0}, {200, 80}, 54, kGold, TextAlign::Left));
    ui_local_text(plate, "money_label", "持有", "Purse", {150, 0}, {110, 60}, 36, Color{1, 1, 1, 0.7f});
    ui_image(plate, "coin_purse", "ui/icon_coin", {235, 0}, {56, 56});
    money = &outlined(ui_text(plate, "txt_money", "", {340, 0}, {150, 70}, 42, kCream, TextAlign::Left));
    return plate;
}

}  // namespace

// ---- Furnace ----------------------------------------------------------------------------------

namespace {

// The chance table (canvas pixels, y up from the centre): a row per quality under the two
// level headers.
constexpr float kHeadY = 470;
// Rows are 84 high and 94 apart, which leaves a gap of 10 between them.
constexpr float kRowTop = 382, kRowStep = 94, kRowHeight = 84;
// Column centres shared by the header and the rows; moving one here keeps the headings over their
// values.
constexpr float kNameX = -290, kNowX = 10, kNextX = 265;
constexpr Vec2 kChip{230, 68};

// Builds the row for quality `q`, counting down from the top: q = 0 sits at 382 and q = 8 at 382 -
// 94 * 8 = -370. Only the row node is returned, with no pointers to its texts, so the child names
// are what a caller has to find them by. Keep them in step with the paths in the header.
Node& chance_row(Node& rows, int q) {
    const float y = kRowTop - kRowStep * static_cast<float>(q);
    Node& row = ui_node(rows, "row" + std::to_string(q), {0, y}, {900, kRowHeight});
    ui_image(row, "bg", "", {0, 0}, {900, kRowHeight}, q % 2 == 0 ? kPlate : kPlateAlt);
    ui_image(row, "frame", "forge/quality_" + std::to_string(q), {-410, 0}, {64, 64});
    outlined(ui_text(row, "txt_name", "", {kNameX + 20, 0}, {220, 70}, 46, Color::white(), TextAlign::Left));
    Node& now = ui_node(row, "img_k0", {kNowX, 0}, kChip);
    ui_image(now, "bg", "", {0, 0}, kChip, Color{0, 0, 0, 0.35f});
    outlined(ui_text(now, "txt_value", "", {0, 0}, kChip, 44, kCream));
    ui_image(row, "arrow", "forge/arrow_next", {(kNowX + kNextX) / 2, 0}, {40, 30});
    Node& next = ui_node(row, "img_k1", {kNextX, 0}, kChip);
    ui_image(next, "bg", "", {0, 0}, kChip, Color{0, 0, 0, 0.35f});
    outlined(ui_text(next, "txt_value", "", {-14, 0}, kChip, 44, kCream));
    // Both arrows occupy the same spot right of the chip and would overlap if shown together.
    ui_image(next, "img_up", "ui/arrow_up", {148, 0}, {50, 50});
    ui_image(next, "img_down", "ui/arrow_down", {148, 0}, {50, 50});
    return row;
}

}  // namespace

Brandor::UI_Luzi& build_brandor_luzi(Node& canvas) {
    Node& screen = ui_screen(canvas, "ui_forge_luzi");
    // The dimming layer is added before the panel so that it lies behind it and everything added
    // later.
    dim(screen, 0.74f);
    ui_image(screen, "panel", "ui/panel", {0, -10}, {1000, 1700});
    auto& luzi = screen.add_component<Brandor::UI_Luzi>();

    ui_image(screen, "furnace", "forge/luzi_header", {-300, 700}, {220, 220});
    outlined(ui_local_text(screen, "title", "熔炉", "Furnace", {40, 730}, {520, 110}, 84, kGold));
    ui_local_text(screen, "subtitle", "熔炉越高，锻出好装备的机会越大", "A hotter furnace forges better gear", {90, 645},
            {560, 56}, 34, kInk);
    // `luzi` is a reference to the component on the screen node, so the callback captures the
    // component itself and stays valid after this function returns. The button is a child of that
    // same screen.
    close_button(screen, {420, 760}).bind([&luzi](int) { luzi.btnClose(); });

    Node& head = ui_node(screen, "head", {0, kHeadY}, {900, 80});
    ui_image(head, "bg", "", {0, 0}, {900, 80}, kInk);
    outlined(ui_local_text(head, "quality", "品质", "Quality", {kNameX, 0}, {240, 64}, 40, kCream));
    // Order matters: index 0 is the current level's heading and index 1 the next level's, matching
    // img_k0 and img_k1 in the rows.
    luzi.txt_level.push_back(&outlined(ui_text(head, "txt_level0", "", {kNowX, 0}, {270, 64}, 40, kCream)));
    luzi.txt_level.push_back(&outlined(ui_text(head, "txt_level1", "", {kNextX, 0}, {270, 64}, 40, kGold)));

    Node& rows = ui_node(screen, "rows", {0, 0}, {900, 900});
    // Rows are pushed in quality order, so an index into levelObj is the quality.
    for (int q = 0; q < kQualities; ++q) luzi.levelObj.push_back(&chance_row(rows, q));
    luzi.value_color = kCream;
    luzi.better_color = kGreen;

    const float below = kRowTop - kRowStep * static_cast<float>(kQualities - 1) - 130;
    luzi.need_obj = &cost_plate(screen, below, luzi.txt_need, luzi.txt_money);

    const Vec2 bsize{420, 170};
    Button& up = labelled_button(screen, "btn_up", "ui/button_primary", "ui/icon_coin", "升级", "Upgrade",
                                 {-220, below - 160}, bsize);
    up.bind([&luzi](int) { luzi.btnUp(); });
    Button& video = labelled_button(screen, "btn_video", "ui/button_secondary", "forge/icon_video",
                                    "视频升级", "Watch", {220, below - 160}, bsize);
    video.bind([&luzi](int) { luzi.btnVideo(); });
    // The component gets the buttons' nodes rather than the Buttons, so switching one off takes
    // its icon and caption with it.
    luzi.btn_up = &up.node();
    luzi.btn_video = &video.node();
    return luzi;
}

// ---- Promotion --------------------------------------------------------------------------------

namespace {

constexpr float kRankY = 170;
constexpr float kRankX = 240;

/// One rank: the badge with the stage's first level in it and the rank name under it.
Node& rank_card(Node& parent, const std::string& name, const char* zh, const char* en, float x, Text*& level,
                Text*& rank, Color caption_color) {
    // Child positions are relative to the card, so the badge at 30 appears at 170 + 30 = 200 on
    // the screen. The level and rank texts are returned through the reference parameters.
    Node& card = ui_node(parent, name, {x, kRankY}, {400, 560});
    ui_local_text(card, "caption", zh, en, {0, 230}, {400, 64}, 44, caption_color);
    ui_image(card, "badge", "forge/rank_badge", {0, 30}, {300, 300});
    level = &outlined(ui_text(card, "txt_level", "", {0, 40}, {220, 90}, 60, Color::white()));
    rank = &outlined(ui_text(card, "txt_name", "", {0, -190}, {400, 90}, 62, kGold));
    return card;
}

}  // namespace

Brandor::UI_Break& build_brandor_break(Node& canvas) {
    Node& screen = ui_screen(canvas, "ui_forge_break");
    dim(screen, 0.74f);
    ui_image(screen, "panel", "ui/panel", {0, 40}, {1000, 1320});
    auto& brk = screen.add_component<Brandor::UI_Break>();

    ui_image(screen, "icon", "forge/icon_promote", {-250, 590}, {110, 110});
    outlined(ui_local_text(screen, "title", "晋升", "Promotion", {30, 590}, {480, 110}, 84, kGold));
    close_button(screen, {420, 610}).bind([&brk](int) { brk.btnClose(); });

    // Temporary holders: rank_card fills them one card at a time, and they are then paired into
    // the component's lists by index, current rank first.
    Text *level0 = nullptr, *rank0 = nullptr, *level1 = nullptr, *rank1 = nullptr;
    rank_card(screen, "now", "当前段位", "Now", -kRankX, level0, rank0, kInk);
    // This node groups the arrow and the next rank's card so they can be hidden as one. It is
    // centred at the origin, so its children use the same coordinates as those placed directly on
    // the screen.
    Node& next = ui_node(screen, "next", {0, 0}, {kCanvasWidth, kCanvasHeight});
    ui_image(next, "arrow", "forge/arrow_next", {0, kRankY + 30}, {128, 96});
    rank_card(next, "card", "晋升后", "Next", kRankX, level1, rank1, kInk);
    brk.txt_name = {rank0, rank1};
    brk.txt_level = {level0, level1};
    brk.next_obj = &next;
    // Takes the place of the next rank's badge, at (240, 200). It hangs on the screen and not on
    // `next`, so it can stay visible while that group is hidden.
    brk.txt_top = &outlined(ui_text(screen, "txt_top", "", {kRankX, kRankY + 30}, {400, 220}, 60, kGold));

    ui_local_text(screen, "hint", "晋升后等级上限提高，经验重新积累",
                  "Promotion raises the level cap; experience builds up again", {0, -200}, {860, 100}, 38, kInk);
    brk.need_obj = &cost_plate(screen, -310, brk.txt_need, brk.txt_money);

    const Vec2 bsize{420, 170};
    Button& go = labelled_button(screen, "btn_break", "ui/button_primary", "ui/icon_coin", "晋升", "Promote",
                                 {-220, -470}, bsize);
    go.bind([&brk](int) { brk.btnBreak(); });
    Button& video = labelled_button(screen, "btn_video", "ui/button_secondary", "forge/icon_video",
                                    "视频晋升", "Watch", {220, -470}, bsize);
    video.bind([&brk](int) { brk.btnVideo(); });
    brk.btn_break = &go.node();
    brk.btn_video = &video.node();
    return brk;
}

}  // namespace content
