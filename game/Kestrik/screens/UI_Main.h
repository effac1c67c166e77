#pragma once
// The survival game's home screen, entered from the forge hub and after every battle: the coin
// purse (shared with the forge), the hero's three stats, how many draws remain until a
// guaranteed 4-star weapon, the sound switch and the partners owned. Its eight buttons
// (btnMain): 0 a weapon draw for DRAW_PRICE coins, 1 to 3 the reward-video prompts (a free
// draw, stat boosts, coins), 4 the map select, 5 the weapon screen, 6 the partner screen, 7 the
// daily sign-in; the back button returns to the forge hub.
//
// Builder wires: ui_weapon, ui_video, ui_map; txt_money, txt_hp, txt_main_value (health,
// attack, defence), txt_weapon_info; btn_set_on, btn_set_off (the "on" look's button calls
// btnSet(0), the "off" look's btnSet(1)); ui_warn (its button calls btnWarn); img_partner_new;
// main_partner (one node per partner); ui_sign (the daily sign-in; its button shows img_sign_new
// while a reward can be taken today); the panels ui_partner and ui_coming, which every opening
// closes with the others. The partner and sign-in buttons while their screen is unset, and the
// map and video buttons while ui_map or ui_video is unset, call the hooks below; an unset hook is
// logged and skipped.
#include <array>
#include <functional>
#include <string>

#include "Common/LanguageRedraw.h"
#include "engine/Node.h"

namespace engine {
class Text;
}

class UI_Map;
class UI_Partner;
class UI_Sign;
class UI_Video;
class UI_Weapon;

class UI_Main : public engine::Component, public LanguageRedraw {
public:
    static constexpr int DRAW_PRICE = 200;
    static constexpr int PARTNER_COUNT = 3;

    UI_Weapon* ui_weapon = nullptr;
    UI_Video* ui_video = nullptr;
    UI_Map* ui_map = nullptr;
    UI_Sign* ui_sign = nullptr;
    UI_Partner* ui_partner = nullptr;  // the partner screen (btnMain 6)
    engine::Node* ui_coming = nullptr;  // the box of the screens still to come
    engine::Node* ui_settings = nullptr;  // the settings box, opened by the top bar's gear
    engine::Text* txt_money = nullptr;
    engine::Text* txt_hp = nullptr;
    std::array<engine::Text*, 3> txt_main_value{};  // 0 health, 1 attack, 2 defence
    engine::Text* txt_weapon_info = nullptr;
    engine::Node* btn_set_on = nullptr;
    engine::Node* btn_set_off = nullptr;
    engine::Node* ui_warn = nullptr;
    engine::Node* img_partner_new = nullptr;
    engine::Node* img_sign_new = nullptr;  // the sign-in button's dot: a reward waits today
    std::array<engine::Node*, PARTNER_COUNT> main_partner{};

    // ---- Hooks wired by the scene builder -----------------------------------------------------
    /// The way into battle while no map select is wired (btnMain 4).
    std::function<void()> open_map;
    /// Opens a screen that is not built yet, by the button's index: 6 the partner screen, 7 the
    /// sign-in, and 1 to 3 (the reward-video prompts) while no prompt is wired.
    std::function<void(int)> open_later;

    /// Opens the home screen: the day's rollover, game speed 1, every panel closed, then
    /// dealMain, dealSet and dealNewPoint, and the owned partners shown.
    void show();
    /// Hides the home screen's node.
    void hide();
    /// Refreshes coins, stats and the draw counter text.
    void dealMain();
    /// The coin purse into txt_money.
    void dealMoney();
    /// Shows btn_set_on and hides btn_set_off while is_sound is 1; the reverse otherwise.
    void dealSet();
    /// Hides the partner button's "new" badge; shows the sign-in button's dot exactly while a
    /// sign-in reward can be taken today (UI_Sign::canSignToday).
    void dealNewPoint();
    /// While shown: dealMain, whose draw-counter line is in the language of the moment.
    void dealLanguage() override;
    /// Sound switch: 1 on (the music starts), 0 off (it stops); other numbers change nothing;
    /// then dealSet.
    void btnSet(int index);
    /// The eight main buttons (see the top of this file); other numbers do nothing. Buttons 1, 2
    /// and 3 open prompts 2 (a free weapon draw), 1 (stat boosts) and 0 (500 coins).
    void btnMain(int index);
    /// Hides the warning panel.
    void btnWarn();
    /// Hides the home screen and shows the forge hub.
    void btnBack();

    /// The draw counter text for stored count `count` in the current language: "还有{0}次必得4星武器"
    /// with 10 - count below 10, "下次必得4星武器" from 10 on (and their English forms).
    static std::string weaponInfoText(int count);
    /// The toast of a draw without enough coins: "金币不足" / "Not enough gold coins".
    static std::string noMoneyText();
};
