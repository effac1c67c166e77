#include "scene/SignScreens.h"

#include <string>
#include <vector>

#include "Kestrik/screens/ImgDaySign.h"
#include "Kestrik/screens/UI_Sign.h"
#include "engine/Ui.h"
#include "scene/HouseLook.h"
#include "scene/UiBuild.h"

namespace content {

using namespace engine;

namespace {

constexpr Color kCardBrown = Color::hex(0x7a4a1c);  // warmer than the panels' brown, on the cards' plates

// ---- Geometry (canvas pixels, y up; card parts relative to the card's centre) -----------------
constexpr Vec2 kPanelSize{1000, 1500};
constexpr Vec2 kCardSize{440, 1060};
constexpr float kCardX = 232, kCardY = -60;
constexpr float kRewardY = 90;    // middle of the reward pictures
constexpr float kButtonY = -420;  // the claim buttons
constexpr float kStampTilt = -14;  // degrees: a stamp is never pressed on straight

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
    c.frame_sprites = card_sprites();
    c.img_wp = &ui_image(weapon, "img_wp", "", {0, 52}, {220, 220});
    star_row(weapon, {0, -92}, 46, c.img_wp_star);
    c.txt_weapon = &outlined(ui_text(weapon, "txt_weapon", "", {0, -210}, {420, 70}, 52));
    c.img_weapon = &weapon;
}

/// One card: `video` makes the video card (its own colours, prompt 10 behind its button).
ImgDaySign& day_card(Node& screen, bool video) {
    Node& card = ui_node(screen, video ? "card_video" : "card_normal", {video ? kCardX : -kCardX, kCardY}, kCardSize);
    auto& c = card.add_component<ImgDaySign>();
    c.sign_index = video ? ImgDaySign::VIDEO : ImgDaySign::NORMAL;
    ui_image(card, "bg", video ? "sign/card_video" : "sign/card_normal", {0, 0}, kCardSize);
    outlined(ui_local_text(card, "title", video ? "视频奖励" : "免费奖励", video ? "Video bonus" : "Free gift",
                           {0, 456}, {400, 80}, 54));
    Node& day = ui_node(card, "img_day", {0, 316}, {220, 68});
    ui_image(day, "plate", "sign/day_plate", {0, 0}, {220, 68});
    c.txt_day = &ui_text(day, "txt_day", "", {0, 2}, {210, 60}, 46, kCardBrown);
    c.img_day = &day;

    money_group(card, c);
    weapon_group(card, c);

    Node& no = ui_node(card, "txt_no", {0, kRewardY}, {kCardSize.x, 480});
    ui_image(no, "icon", "sign/icon_empty", {0, 60}, {240, 240});
    ui_local_text(no, "text", "奖励已领完", "No rewards left", {0, -150}, {400, 140}, 50, kCardBrown);
    c.txt_no = &no;

    // The stamp lies over the reward, turned like a hand-pressed seal; its label turns with it.
    Node& stamp = ui_node(card, "img_complete", {0, kRewardY + 40}, {270, 270});
    ui_image(stamp, "seal", "sign/stamp", {0, 0}, {270, 270});
    outlined(ui_local_text(stamp, "label", "已领取", "Claimed", {0, -52}, {224, 64}, 44));
    stamp.set_local_rotation(kStampTilt);
    c.img_complete = &stamp;

    if (video) {
        Button& b = ui_button(card, "btn_video", "ui/button_secondary", "", {0, kButtonY}, {380, 156});
        ui_image(b.node(), "icon", "forge/icon_video", {-104, 6}, {92, 92});
        outlined(ui_local_text(b.node(), "label", "领取", "Claim", {40, 6}, {220, 120}, 60));
        b.bind([&c](int) { c.btnSign(); });
        c.btn_video = &b.node();
    } else {
        Button& b = ui_button(card, "btn_get", "ui/button_primary", "", {0, kButtonY}, {380, 156});
        outlined(ui_local_text(b.node(), "label", "领取", "Claim", {0, 6}, {360, 120}, 64));
        b.bind([&c](int) { c.btnSign(); });
        c.btn_get = &b.node();
    }
    return c;
}

}  // namespace

UI_Sign& build_sign_screen(Node& home) {
    Node& screen = dimmed(home, "ui_sign");
    auto& ui = screen.add_component<UI_Sign>();

    ui_image(screen, "panel", "sign/panel", {0, 0}, kPanelSize);
    ui_image(screen, "title_plate", "cover/title_plate", {0, 742}, {600, 206});
    outlined(ui_local_text(screen, "title", "每日签到", "Daily Gift", {0, 756}, {520, 90}, 68, kGold));
    outlined(ui_local_text(screen, "hint", "每天领取一次，共五天", "One gift a day, five days in all", {0, 570},
                           {900, 60}, 42, kCream));
    Button& close = ui_button(screen, "btn_close", "ui/button_round", "", {432, 690}, {130, 130});
    ui_image(close.node(), "icon", "ui/icon_close", {0, 2}, {78, 78});
    close.bind([&ui](int) { ui.btnClose(); });

    ui.img_day_sign.push_back(&day_card(screen, false));
    ui.img_day_sign.push_back(&day_card(screen, true));

    ui.txt_tomorrow = &ui_local_text(screen, "txt_tomorrow", "明天再来，领取下一天的奖励",
                                     "Come back tomorrow for the next gifts", {0, -666}, {900, 60}, 40,
                                     kCardBrown)
                           .node();
    screen.set_active(false);
    return ui;
}

}  // namespace content
