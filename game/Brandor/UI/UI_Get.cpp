/*
 * Rolls one equipment offer at a time and settles it by a button press. show() builds the item,
 * keeps it in get_equip_data_ and finds the worn item of the same type; btnGet() then updates and
 * saves the inventory unless the item is dismantled, and grants experience. has_offer_ links the
 * two: show() sets it and the first valid press clears it, so one offer is settled once.
 */
#include "Brandor/UI/UI_Get.h"

#include <algorithm>

#include "Brandor/App.h"
#include "Brandor/Img/ImgEquipKuang.h"
#include "Brandor/Manager/CsvManager.h"
#include "Brandor/UI/UI_Main.h"
#include "Common/SharedFlags.h"
#include "engine/Audio.h"
#include "engine/Log.h"
#include "engine/Random.h"

namespace Brandor {

namespace {

void set_active(engine::Node* n, bool on) {
    if (n) n->set_active(on);
}

}  // namespace

void UI_Get::show() {
    App* app = App::Instance();
    const CsvManager* csv = CsvManager::Instance();
    if (!app || !csv) {
        engine::log_warn("Brandor::UI_Get: the forge has not started; no offer");
        return;
    }
    node().set_active(true);
    set_active(btn_change, false);
    set_active(btn_equip, false);
    ImgEquipKuang* offered = imgEquipK.size() > 0 ? imgEquipK[0] : nullptr;
    ImgEquipKuang* worn = imgEquipK.size() > 1 ? imgEquipK[1] : nullptr;
    if (worn) worn->node().set_active(false);

    // Drawn in this order from the shared generator, so that a seed replays the same offers.
    engine::Random& rng = engine::shared_random();
    EquipData item;
    item.equip_type = rng.range(0, csv->type_count());
    item.equip_index = rng.range(0, 2);
    const int level = app->getTotalLv();
    // getTotalLv() counts from zero, so the final +1 gives the level as shown. The lower bound is
    // clamped: at level 1 it is 0 rather than -1, which keeps the item's level from falling below
    // 1.
    item.equip_lv = rng.range(std::max(0, level - 2), level + 1) + 1;
    item.equip_quality = app->getRandomQuality();
    item.battle_index = -1;
    item.buff_index = -1;
    if (item.equip_quality >= EquipData::BATTLE_QUALITY) {
        // The buff draw sits inside the battle branch, so a buff needs both thresholds; -1 stays
        // where nothing was drawn.
        item.battle_index = rng.range(0, EquipData::BATTLE_COUNT);
        if (item.equip_quality >= EquipData::BUFF_QUALITY) item.buff_index = rng.range(0, EquipData::BUFF_COUNT);
    }
    item.is_new_get = 0;
    get_equip_data_ = item;
    has_offer_ = true;

    const auto& list = app->equipManager.equip_list;
    auto it = std::find_if(list.begin(), list.end(), [&](const EquipData& e) { return e.equip_type == item.equip_type; });
    // btnGet() uses this position later, so the order of equip_list must hold while the offer is
    // open.
    hasEquipIndex_ = it == list.end() ? -1 : static_cast<int>(it - list.begin());

    const EquipData* current = hasEquipIndex_ >= 0 ? &list[static_cast<std::size_t>(hasEquipIndex_)] : nullptr;
    if (offered) offered->init(get_equip_data_, current);
    set_active(btn_equip, true);
    if (current) {
        if (worn) {
            worn->node().set_active(true);
            worn->init(*current, nullptr);
        }
        set_active(btn_equip, false);
        set_active(btn_change, true);
    }
}

void UI_Get::btnGet(int index) {
    App* app = App::Instance();
    if (!app || index < 0 || index > 2) return;
    if (!has_offer_) return;  // a second press after the choice: the offer is gone
    // Cleared before the switch but after the range check: an out-of-range index leaves the offer
    // open.
    has_offer_ = false;
    auto& list = app->equipManager.equip_list;
    // The inventory holds one item per type: equipping over a worn one replaces it.
    if (index == 2 && hasEquipIndex_ >= 0) index = 1;
    // A press of 2 over a worn type arrives here as 1, so it overwrites that entry and earns 10
    // experience, not 1.
    switch (index) {
        case 2:  // equip: a type not worn yet
            if (app->as_equip && SharedFlags::is_sound == 1) app->as_equip->play();
            // Set before push_back, which stores a copy.
            get_equip_data_.is_new_get = 1;
            node().set_active(false);
            list.push_back(get_equip_data_);
            app->SaveEquipData();
            if (app->ui_main) app->ui_main->dealMainItem();
            if (app->ui_main) app->ui_main->getExp(1);
            break;
        case 1:  // replace the worn item of the type, keeping its place
            get_equip_data_.is_new_get = 1;
            node().set_active(false);
            if (hasEquipIndex_ >= 0 && static_cast<std::size_t>(hasEquipIndex_) < list.size()) {
                list[static_cast<std::size_t>(hasEquipIndex_)] = get_equip_data_;
            } else {
                engine::log_warn("Brandor::UI_Get: nothing worn to replace; the item is equipped");
                list.push_back(get_equip_data_);
            }
            // Saved once the list has changed; dealMainItem() then redraws the slots, which
            // getExp() does not do.
            app->SaveEquipData();
            if (app->ui_main) app->ui_main->dealMainItem();
            if (app->ui_main) app->ui_main->getExp(10);
            break;
        case 0:  // dismantle: the offer is dropped
            node().set_active(false);
            if (app->ui_main) app->ui_main->getExp(10);
            break;
        default:
            break;
    }
}

}  // namespace Brandor
