/*
 * Grants one reward, a weapon, stat points or coins, and shows it in a layer that pops into view.
 * init hides the three layers and runs the routine for the kind; that routine applies the reward
 * at once and ends with reveal, which arms the pop that update plays frame by frame. The confirm
 * button therefore grants nothing: it calls the home screen's dealMain and closes the panel.
 * Weapon draws share a count in AppGame, so a run of ordinary draws ends in a guaranteed top one.
 */
#include "Kestrik/screens/UI_Get.h"

#include <cstddef>

#include "Kestrik/core/AppGame.h"
#include "Kestrik/data/ResManager.h"
#include "Kestrik/screens/UI_Main.h"
#include "engine/Audio.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/Ui.h"

namespace {

void set_shown(engine::Node* n, bool on) {
    if (n) n->set_active(on);
}

/// 0 to 1 with a small overshoot past 1 on the way: a pop rather than a slide.
float ease_out_back(float t) {
    constexpr float c1 = 1.70158f, c3 = c1 + 1;
    // The result is 0 at t = 0, about 1.09 at t = 0.5 and exactly 1 at t = 1.
    const float u = t - 1;
    return 1 + c3 * u * u * u + c1 * u * u;
}

}  // namespace

// Ordinary draws take the lot and raise the count; once it reaches GUARANTEE_AFTER the lot is
// ignored, the top level is given and the count restarts from 0.
UI_Get::Draw UI_Get::drawLevel(int count, int bag_lot) {
    if (count < GUARANTEE_AFTER) return {bag_lot, count + 1};
    return {TOP_LEVEL, 0};
}

std::vector<int> UI_Get::levelBag() {
    std::vector<int> bag;
    bag.reserve(100);
    // The 100 entries act as percentages: after an even shuffle the front one is level 0 in 50,
    // level 1 in 40 and level 2 in 10 of 100 draws.
    bag.insert(bag.end(), 50, 0);
    bag.insert(bag.end(), 40, 1);
    bag.insert(bag.end(), 10, 2);
    return bag;
}

std::string UI_Get::valueText(int stat, int amount) {
    static const char* const en[] = {"Blood + ", "Attack + ", "Defense + "};
    static const char* const ch[] = {"生命 + ", "攻击 + ", "防御 + "};
    if (stat < 0 || stat > 2) return {};
    const auto s = static_cast<std::size_t>(stat);
    return (AppGame::language_english ? en[s] : ch[s]) + std::to_string(amount);
}

void UI_Get::init(int index, int num) {
    node().set_active(true);
    set_shown(weapon_layer, false);
    set_shown(value_layer, false);
    set_shown(money_layer, false);
    // Cleared so that an unknown index, which shows no layer, leaves update nothing to scale.
    reveal_layer = nullptr;
    switch (index) {
        case Weapon:
            dealWeapon();
            break;
        case Value:
            dealValue();
            break;
        case Money:
            dealMoney(num);
            break;
        default:
            break;
    }
}

void UI_Get::dealWeapon() {
    set_shown(weapon_layer, true);
    AppGame* app = AppGame::Instance();
    if (!app) return;
    engine::Random& rng = engine::shared_random();
    WeaponData t_data;
    t_data.weapon_index = rng.range(0, WeaponData::KIND_COUNT);
    const int count = AppGame::weapon_get_count;
    // The bag is shuffled only for a draw that uses it, as the guaranteed draw needs no lot.
    const int lot = count < GUARANTEE_AFTER ? AppGame::RandomSortList(levelBag()).front() : TOP_LEVEL;
    const Draw draw = drawLevel(count, lot);
    AppGame::weapon_get_count = draw.next_count;
    t_data.weapon_level = draw.level;
    t_data.is_equip = false;
    // The weapon joins the inventory before the save, so that the save can include it.
    app->weaponManager.weapon_list.push_back(t_data);
    app->saveWeaponData();
    engine::log("UI_Get: weapon ", t_data.weapon_index, " level ", t_data.weapon_level, ", draw count ",
                draw.next_count);

    if (img_weapon) {
        const ResManager* res = ResManager::Instance();
        img_weapon->sprite =
            res ? res->getWeaponSprite(t_data.weapon_index, t_data.weapon_level) : std::string();
    }
    if (img_weapon_frame && static_cast<std::size_t>(t_data.weapon_level) < frame_sprites.size())
        img_weapon_frame->sprite = frame_sprites[static_cast<std::size_t>(t_data.weapon_level)];
    if (txt_weapon) txt_weapon->text = t_data.weapon_name();
    for (std::size_t i = 0; i < img_wp_star.size(); ++i)
        set_shown(img_wp_star[i], static_cast<int>(i) <= t_data.weapon_level);
    reveal(weapon_layer);
}

void UI_Get::dealValue() {
    set_shown(value_layer, true);
    // Lines from an earlier opening may still be on, and this draw may not use them.
    for (std::size_t s = 0; s < txt_value.size(); ++s) {
        if (txt_value[s]) txt_value[s]->node().set_active(false);
        set_shown(value_line[s], false);
    }
    const std::vector<int> stats = AppGame::RandomSortList(std::vector<int>{0, 1, 2});
    engine::Random& rng = engine::shared_random();
    // The upper bound is excluded, so one to three stats are raised. Taking the first n of the
    // shuffled list keeps them distinct: {2, 0, 1} with n = 2 raises defense and blood.
    const int n = rng.range(1, 4);
    for (int k = 0; k < n; ++k) {
        const int s = stats[static_cast<std::size_t>(k)];
        const int a = rng.range(VALUE_MIN, VALUE_MAX + 1);
        if (engine::Text* t = txt_value[static_cast<std::size_t>(s)]) {
            t->node().set_active(true);
            t->text = valueText(s, a);
        }
        set_shown(value_line[static_cast<std::size_t>(s)], true);
        AppGame::addValue(s, a);
    }
    reveal(value_layer);
}

void UI_Get::dealMoney(int num) {
    set_shown(money_layer, true);
    if (txt_money) txt_money->text = "+ " + std::to_string(num);
    AppGame::AddMoney(num);
    reveal(money_layer);
}

void UI_Get::reveal(engine::Node* layer) {
    reveal_layer = layer;
    reveal_elapsed = 0;
    if (layer) layer->set_local_scale(0.0f);
    if (as_get && AppGame::is_sound == 1) as_get->play();
}

void UI_Get::update() {
    // Unscaled time keeps the rays and the pop moving even while the time scale is 0.
    if (img_rays && img_rays->active_in_hierarchy())
        img_rays->set_local_rotation(img_rays->local_rotation() + 40 * scene().time().unscaled_delta);
    if (!reveal_layer || reveal_elapsed >= REVEAL_TIME) return;
    reveal_elapsed += scene().time().unscaled_delta;
    const float t = reveal_elapsed >= REVEAL_TIME ? 1 : reveal_elapsed / REVEAL_TIME;
    reveal_layer->set_local_scale(t >= 1 ? 1 : ease_out_back(t));
}

void UI_Get::btnOK() {
    if (AppGame* app = AppGame::Instance(); app && app->ui_main) app->ui_main->dealMain();
    hide();
}

void UI_Get::hide() {
    // Closing in mid-pop would otherwise leave the layer at a partial size.
    if (reveal_layer) reveal_layer->set_local_scale(1.0f);
    reveal_layer = nullptr;
    node().set_active(false);
}
