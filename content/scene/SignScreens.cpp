#include "scene/SignScreens.h"

#include <string>
#include <vector>

#include "Kestrik/core/AppGame.h"
#include "Kestrik/core/TxtLocal.h"
#include "Kestrik/data/WeaponData.h"
#include "Kestrik/screens/ImgDaySign.h"
#include "Kestrik/screens/UI_Sign.h"
#include "engine/Ui.h"
#include "scene/UiBuild.h"

namespace content {

using namespace engine;

namespace {

constexpr Color kInk = Color::hex(0x1d1a2b);
constexpr Color kGold = Color::hex(0xffd45a);
constexpr Color kCream = Color::hex(0xfff4d6);
constexpr Color kBrown = Color::hex(0x7a4a1c);
constexpr Color kDim{0.04f, 0.03f, 0.09f, 0.78f};

// ---- Geometry (canvas pixels, y up; card parts relative to the card's centre) -----------------
constexpr Vec2 kPanelSize{1000, 1500};
constexpr Vec2 kCardSize{440, 1060};
constexpr float kCardX = 232, kCardY = -60;
constexpr float kRewardY = 90;    // middle of the reward pictures
constexpr float kButtonY = -420;  // the claim buttons
constexpr float kStampTilt = -14;  // degrees: a stamp is never pressed on straight

Text& outlined(Text& t) {
    t.outline = kInk;
    return t;
}

/// A text that shows its Chinese or English form by the language switch.
Text& local_text(Node& parent, const std::string& name, const std::string& zh, const std::string& en, Vec2 pos,
                 Vec2 size, int font_size, Color color = Color::white()) {
    Text& t = ui_text(parent, name, AppGame::language_english ? en : zh, pos, size, font_size, color);
    auto& local = t.node().add_component<TxtLocal>();
    local.txt_local = &t;
    local.str_ch = zh;
    local.str_en = en;
    return t;
}

std::vector<std::string> frame_sprites() {
    std::vector<std::string> out;
    for (int level = 0; level < WeaponData::LEVEL_COUNT; ++level) out.push_back("home/card_" + std::to_string(level));
    return out;
}

/// The coin reward: a pile of coins over the amount.
void money_group(Node& card, ImgDaySign& c) {
    Node& money = ui_node(card, "img_money", {0, kRewardY}, {kCardSize.x, 480});
    ui_image(money, "coins", "pickups/money_10", {0, 40}, {280, 280});
    c.txt_money = &outlined(ui_text(money, "txt_money", "", {0, -170}, {400, 110}, 96, kGold));
    c.img_money = &money;
}

/// The weapon reward: the picture on a card tinted by level, its stars on the card's band, and
/// the name under it.
void weapon_group(Node& card, ImgDaySign& c) {
    Node& weapon = ui_node(card, "img_weapon", {0, kRewardY}, {kCardSize.x, 480});
    c.img_frame = &ui_image(weapon, "frame", "home/card_0", {0, 10}, {370, 336});
    c.frame_sprites = frame_sprites();
    c.img_wp = &ui_image(weapon, "img_wp", "", {0, 52}, {220, 220});
    Node& stars = ui_node(weapon, "stars", {0, -92}, {4 * 52, 46});
    for (int k = 0; k < 4; ++k) {
        const Vec2 at{(static_cast<float>(k) - 1.5f) * 52, 0};
        ui_image(stars, "frame_" + std::to_string(k), "ui/star_empty", at, {46, 46});
        c.img_wp_star.push_back(&ui_image(stars, "star_" + std::to_string(k), "ui/star", at, {46, 46}).node());
    }
    c.txt_weapon = &outlined(ui_text(weapon, "txt_weapon", "", {0, -210}, {420, 70}, 52));
    c.img_weapon = &weapon;
}

/// One card: `video` makes the video card (its own colours, prompt 10 behind its button).
ImgDaySign& day_card(Node& screen, bool video) {
    Node& card = ui_node(screen, video ? "card_video" : "card_normal", {video ? kCardX : -kCardX, kCardY}, kCardSize);
    auto& c = card.add_component<ImgDaySign>();
    c.sign_index = video ? ImgDaySign::VIDEO : ImgDaySign::NORMAL;
    ui_image(card, "bg", video ? "sign/card_video" : "sign/card_normal", {0, 0}, kCardSize);
    outlined(local_text(card, "title", video ? "视频奖励" : "免费奖励", video ? "Video bonus" : "Free gift",
                        {0, 456}, {400, 80}, 54));
    Node& day = ui_node(card, "img_day", {0, 316}, {220, 68});
    ui_image(day, "plate", "sign/day_plate", {0, 0}, {220, 68});
    c.txt_day = &ui_text(day, "txt_day", "", {0, 2}, {210, 60}, 46, kBrown);
    c.img_day = &day;

    money_group(card, c);
    weapon_group(card, c);

    Node& no = ui_node(card, "txt_no", {0, kRewardY}, {kCardSize.x, 480});
    ui_image(no, "icon", "sign/icon_empty", {0, 60}, {240, 240});
    local_text(no, "text", "奖励已领完", "No rewards left", {0, -150}, {400, 140}, 50, kBrown);
    c.txt_no = &no;

    // The stamp lies over the reward, turned like a hand-pressed seal; its label turns with it.
    Node& stamp = ui_node(card, "img_complete", {0, kRewardY + 40}, {270, 270});
    ui_image(stamp, "seal", "sign/stamp", {0, 0}, {270, 270});
    outlined(local_text(stamp, "label", "已领取", "Claimed", {0, -52}, {224, 64}, 44));
    stamp.set_local_rotation(kStampTilt);
    c.img_complete = &stamp;

    if (video) {
        Button& b = ui_button(card, "btn_video", "ui/button_secondary", "", {0, kButtonY}, {380, 156});
        ui_image(b.node(), "icon", "forge/icon_video", {-104, 6}, {92, 92});
        outlined(local_text(b.node(), "label", "领取", "Claim", {40, 6}, {220, 120}, 60));
        b.bind([&c](int) { c.btnSign(); });
        c.btn_video = &b.node();
    } else {
        Button& b = ui_button(card, "btn_get", "ui/button_primary", "", {0, kButtonY}, {380, 156});
        outlined(local_text(b.node(), "label", "领取", "Claim", {0, 6}, {360, 120}, 64));
        b.bind([&c](int) { c.btnSign(); });
        c.btn_get = &b.node();
    }
    return c;
}

}  // namespace

UI_Sign& build_sign_screen(Node& home) {
    Node& screen = ui_screen(home, "ui_sign");
    Image& dim = ui_image(screen, "dim", "", {0, 0}, {kCanvasWidth, kCanvasHeight}, kDim);
    dim.stretch = true;
    dim.raycast_target = true;
    auto& ui = screen.add_component<UI_Sign>();

    ui_image(screen, "panel", "sign/panel", {0, 0}, kPanelSize);
    ui_image(screen, "title_plate", "cover/title_plate", {0, 742}, {600, 206});
    outlined(local_text(screen, "title", "每日签到", "Daily Gift", {0, 756}, {520, 90}, 68, kGold));
    outlined(local_text(screen, "hint", "每天领取一次，共五天", "One gift a day, five days in all", {0, 570},
                        {900, 60}, 42, kCream));
    Button& close = ui_button(screen, "btn_close", "ui/button_round", "", {432, 690}, {130, 130});
    ui_image(close.node(), "icon", "ui/icon_close", {0, 2}, {78, 78});
    close.bind([&ui](int) { ui.btnClose(); });

    ui.img_day_sign.push_back(&day_card(screen, false));
    ui.img_day_sign.push_back(&day_card(screen, true));

    ui.txt_tomorrow = &local_text(screen, "txt_tomorrow", "明天再来，领取下一天的奖励",
                                  "Come back tomorrow for the next gifts", {0, -666}, {900, 60}, 40, kBrown)
                           .node();
    screen.set_active(false);
    return ui;
}

}  // namespace content
