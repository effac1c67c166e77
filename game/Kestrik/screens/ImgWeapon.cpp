/*
 * Draws one inventory weapon as a card and reports a press to the weapon screen. init stores a
 * pointer to the caller's record, not a copy. The language and mark refreshes read through it
 * later, so the record must stay in place while the card is in use.
 */
#include "Kestrik/screens/ImgWeapon.h"

#include <cstddef>

#include "Kestrik/core/AppGame.h"
#include "Kestrik/data/ResManager.h"
#include "Kestrik/data/WeaponData.h"
#include "Kestrik/screens/UI_Main.h"
#include "Kestrik/screens/UI_Weapon.h"
#include "engine/Ui.h"

void ImgWeapon::init(WeaponData& t_data) {
    wp_data = &t_data;
    if (img_wp) {
        const ResManager* res = ResManager::Instance();
        img_wp->sprite = res ? res->getWeaponSprite(t_data.weapon_index, t_data.weapon_level) : std::string();
    }
    dealLanguage();
    for (std::size_t i = 0; i < img_star.size(); ++i)
        if (img_star[i]) img_star[i]->set_active(static_cast<int>(i) <= t_data.weapon_level);
    // A level with no matching sprite leaves the backing as it was.
    if (img_frame && t_data.weapon_level >= 0 &&
        static_cast<std::size_t>(t_data.weapon_level) < frame_sprites.size())
        img_frame->sprite = frame_sprites[static_cast<std::size_t>(t_data.weapon_level)];
    dealPress();
}

void ImgWeapon::dealLanguage() {
    if (txt_wp && wp_data) txt_wp->text = wp_data->weapon_name();
}

void ImgWeapon::dealPress() {
    if (img_select) img_select->set_active(false);
    if (img_equip) img_equip->set_active(wp_data && wp_data->is_equip);
}

void ImgWeapon::btnPress() {
    AppGame* app = AppGame::Instance();
    UI_Weapon* screen = app && app->ui_main ? app->ui_main->ui_weapon : nullptr;
    if (screen) screen->dealWeapon(this);
    // Shown after dealWeapon, so a dealPress on this card during that call cannot leave the frame
    // hidden.
    if (img_select) img_select->set_active(true);
    if (screen && screen->btn_equip && wp_data && !wp_data->is_equip) screen->btn_equip->set_active(true);
}
