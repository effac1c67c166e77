/*
 * Draws the home screen from the stored game state and sends its buttons to the other screens.
 * show puts everything into a known state: clock running, panels closed, then values, sound
 * switch, badges and partners redrawn. The smaller deal methods each refresh one part, so a
 * purchase or a sound change can redraw just what it touched. btnMain prefers a wired screen, then
 * a hook where the button has one. The text, node and screen pointers may be null, and such a part
 * is skipped.
 */
#include "Kestrik/screens/UI_Main.h"

#include <cstddef>

#include "Brandor/App.h"
#include "Brandor/UI/UI_Main.h"
#include "Kestrik/core/AppGame.h"
#include "Kestrik/screens/UI_Get.h"
#include "Kestrik/screens/UI_Map.h"
#include "Kestrik/screens/UI_Partner.h"
#include "Kestrik/screens/UI_Sign.h"
#include "Kestrik/screens/UI_TS.h"
#include "Kestrik/screens/UI_Video.h"
#include "Kestrik/screens/UI_Weapon.h"
#include "engine/Audio.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Ui.h"

namespace {

void set_shown(engine::Node* n, bool on) {
    if (n) n->set_active(on);
}

void set_text(engine::Text* t, int value) {
    if (t) t->text = std::to_string(value);
}

}  // namespace

// A stored count of 7 gives 10 - 7 = 3 draws left. From 10 on there is nothing left to count, and
// the text announces the guaranteed draw as the next one.
std::string UI_Main::weaponInfoText(int count) {
    const bool en = AppGame::language_english;
    if (count < UI_Get::GUARANTEE_AFTER) {
        const std::string left = std::to_string(UI_Get::GUARANTEE_AFTER - count);
        return en ? left + " more mandatory 4-star equipment" : "还有" + left + "次必得4星武器";
    }
    return en ? "Next time, you must obtain 4-star equipment" : "下次必得4星武器";
}

std::string UI_Main::noMoneyText() {
    return AppGame::language_english ? "Not enough gold coins" : "金币不足";
}

void UI_Main::show() {
    // The day's rollover comes before the redraws below, so they read the state it leaves behind.
    AppGame::resetDay();
    scene().set_time_scale(1);  // back from a frozen battle
    node().set_active(true);
    if (ui_video) ui_video->node().set_active(false);
    if (ui_weapon) ui_weapon->node().set_active(false);
    if (ui_map) ui_map->node().set_active(false);
    set_shown(ui_warn, false);
    if (ui_sign) ui_sign->node().set_active(false);
    if (ui_partner) ui_partner->node().set_active(false);
    set_shown(ui_coming, false);
    set_shown(ui_settings, false);
    dealMain();
    dealSet();
    dealNewPoint();
    // The position in main_partner is the partner's number. Any state above 0 shows the figure.
    for (std::size_t i = 0; i < main_partner.size(); ++i) {
        set_shown(main_partner[i], false);
        if (AppGame::getPartnerState(static_cast<int>(i)) > 0) set_shown(main_partner[i], true);
    }
    engine::log("UI_Main.show");
}

void UI_Main::hide() {
    node().set_active(false);
    engine::log("UI_Main.hide");
}

void UI_Main::dealMain() {
    dealMoney();
    const int hp = AppGame::value_hp;
    // Health goes to two places, its own text and the first of the three stat texts, so both must
    // be updated together.
    set_text(txt_hp, hp);
    set_text(txt_main_value[0], hp);
    set_text(txt_main_value[1], AppGame::value_atk);
    set_text(txt_main_value[2], AppGame::value_def);
    if (txt_weapon_info) txt_weapon_info->text = weaponInfoText(AppGame::weapon_get_count);
}

void UI_Main::dealLanguage() {
    // A hidden screen can skip this, because show runs dealMain again before the player sees it.
    if (node().active_in_hierarchy()) dealMain();
}

void UI_Main::dealMoney() {
    set_text(txt_money, Brandor::App::total_money);
}

void UI_Main::dealSet() {
    const bool on = AppGame::is_sound == 1;
    set_shown(btn_set_on, on);
    set_shown(btn_set_off, !on);
}

// The partner badge is hidden on every refresh; only the sign-in dot depends on state.
void UI_Main::dealNewPoint() {
    set_shown(img_partner_new, false);
    set_shown(img_sign_new, UI_Sign::canSignToday());
}

// The setting changes even when there is no AppGame or background music to start or stop. The
// buttons are then redrawn from is_sound, not from the index, so an unknown number leaves the
// switch as it was.
void UI_Main::btnSet(int index) {
    AppGame* app = AppGame::Instance();
    engine::SoundSource* bg = app ? app->as_bg : nullptr;
    if (index == 1) {
        AppGame::is_sound = 1;
        if (bg) bg->play();
    } else if (index == 0) {
        AppGame::is_sound = 0;
        if (bg) bg->stop();
    }
    dealSet();
}

void UI_Main::btnMain(int index) {
    AppGame* app = AppGame::Instance();
    switch (index) {
        case 0:
            // Once the price is accepted, the purse text is refreshed before the reward screen
            // covers it. A refusal changes nothing and shows only the toast. The -1 fills the coin
            // amount, which a weapon draw has no use for.
            if (AppGame::checkMoney(DRAW_PRICE)) {
                dealMoney();
                if (app && app->ui_get) app->ui_get->init(UI_Get::Weapon, -1);
            } else if (app && app->ui_ts) {
                app->ui_ts->show(noMoneyText());
            }
            break;
        case 7:
            if (ui_sign) {
                ui_sign->show();
                break;
            }
            if (open_later)
                open_later(index);
            else
                engine::log("UI_Main.btnMain(7): no sign-in wired");
            break;
        case 1:
        case 2:
        case 3:
            if (ui_video) {
                ui_video->show(3 - index);  // buttons 1, 2, 3: prompts 2, 1, 0
                break;
            }
            // Without a video prompt, buttons 1 to 3 run on into case 6. The index test there
            // keeps them from opening the partner screen, so they reach the hook with their own
            // number.
            [[fallthrough]];
        case 6:
            if (index == 6 && ui_partner) {
                ui_partner->show();
                break;
            }
            if (open_later)
                open_later(index);
            else
                engine::log("UI_Main.btnMain(", index, "): no screen wired");
            break;
        case 4:
            // The map select wins over the hook; open_map is used only while ui_map is unset.
            if (ui_map)
                ui_map->show();
            else if (open_map)
                open_map();
            else
                engine::log("UI_Main.btnMain(4): no map select wired");
            break;
        case 5:
            if (ui_weapon) ui_weapon->show();
            break;
        default:
            break;
    }
}

void UI_Main::btnWarn() {
    set_shown(ui_warn, false);
}

void UI_Main::btnBack() {
    hide();
    const Brandor::App* forge = Brandor::App::Instance();
    if (forge && forge->ui_main) forge->ui_main->show();
}
