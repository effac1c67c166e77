/*
 * Builds a card for each weapon of the inventory, keeps track of the pressed one and equips its
 * weapon. The shared state is press_weapon: dealWeapon sets it and btnEquip reads it. Opening and
 * closing clear it, because clearCards destroys the card it may point to.
 */
#include "Kestrik/screens/UI_Weapon.h"

#include <cmath>

#include "Kestrik/core/AppGame.h"
#include "Kestrik/screens/ImgWeapon.h"
#include "engine/Log.h"
#include "engine/Ui.h"

void UI_Weapon::show() {
    node().set_active(true);
    if (wp_scroll) {
        wp_scroll->offset = 0;
        wp_scroll->apply();
    } else if (wp_content) {
        wp_content->set_local_position({0, 0, 0});
    }
    dealUI();
    press_weapon = nullptr;
}

void UI_Weapon::clearCards() {
    if (!wp_content) return;
    for (std::size_t i = 0; i < wp_content->child_count(); ++i) {
        engine::Node& child = *wp_content->child_at(i);
        // Only children with an ImgWeapon go; other content of the scroll view survives a rebuild.
        if (child.get_component<ImgWeapon>()) child.destroy();
    }
}

void UI_Weapon::dealUI() {
    clearCards();
    AppGame* app = AppGame::Instance();
    std::vector<WeaponData>* list = app ? &app->weaponManager.weapon_list : nullptr;
    const std::size_t count = list ? list->size() : 0;
    if (wp_content && unitClone && list) {
        // At least one column, because cols is a divisor below.
        const int cols = columns > 0 ? columns : 1;
        for (std::size_t i = 0; i < count; ++i) {
            // With 2 columns, card 5 lands in column 1 of row 2, both counted from zero.
            const int col = static_cast<int>(i) % cols, row = static_cast<int>(i) / cols;
            const engine::Vec3 at{unit_origin.x + static_cast<float>(col) * unit_spacing.x,
                                  unit_origin.y - static_cast<float>(row) * unit_spacing.y, 0};
            engine::Node& card = scene().instantiate(unitClone, *wp_content, at);
            card.set_active(true);
            if (ImgWeapon* img = card.get_component<ImgWeapon>()) img->init((*list)[i]);
        }
        if (wp_scroll) {
            // From the top of the view to the bottom of the last row.
            const engine::Widget* view = wp_scroll->node().get_component<engine::Widget>();
            const float top = view ? view->size.y / 2 : 0;
            // Rounds up: 5 cards in 2 columns make (5 + 1) / 2 = 3 rows. With top and origin at 0,
            // a spacing of 420 and a padding of 40, the length is 840 + 210 + 40 = 1090.
            const auto rows = static_cast<float>((count + static_cast<std::size_t>(cols) - 1) / cols);
            wp_scroll->content_length = count == 0 ? 0
                                                   : top - unit_origin.y + (rows - 1) * unit_spacing.y +
                                                         unit_spacing.y / 2 + content_padding;
            wp_scroll->apply();
        }
    }
    if (txt_empty) txt_empty->set_active(count == 0);
    if (btn_equip) btn_equip->set_active(false);
}

std::vector<ImgWeapon*> UI_Weapon::cards() const {
    std::vector<ImgWeapon*> out;
    if (!wp_content) return out;
    for (std::size_t i = 0; i < wp_content->child_count(); ++i) {
        engine::Node& child = *wp_content->child_at(i);
        // After a rebuild the old cards can still be among the children; without this test they
        // would be listed beside the new ones.
        if (child.destroyed()) continue;
        if (ImgWeapon* img = child.get_component<ImgWeapon>()) out.push_back(img);
    }
    return out;
}

void UI_Weapon::dealWeapon(ImgWeapon* t_wp) {
    press_weapon = t_wp;
    for (ImgWeapon* card : cards()) card->dealPress();
    if (btn_equip) btn_equip->set_active(false);
}

void UI_Weapon::btnEquip() {
    if (!press_weapon || !press_weapon->wp_data) return;
    AppGame* app = AppGame::Instance();
    // Every weapon of the inventory, not only the carded ones: one equipped weapon at most.
    if (app)
        for (WeaponData& w : app->weaponManager.weapon_list) w.is_equip = false;
    // At this point the inventory has no equipped weapon, so the previous card loses its mark. The
    // pressed card is refreshed again once its own flag is set.
    for (ImgWeapon* card : cards()) card->dealPress();
    press_weapon->wp_data->is_equip = true;
    press_weapon->dealPress();
    engine::log("UI_Weapon: equipped ", press_weapon->wp_data->weapon_name(), " level ",
                press_weapon->wp_data->weapon_level);
    if (btn_equip) btn_equip->set_active(false);
    // Saved last, so the stored inventory has the new mark.
    if (app) app->saveWeaponData();
}

void UI_Weapon::btnClose() {
    clearCards();
    press_weapon = nullptr;
    node().set_active(false);
}
