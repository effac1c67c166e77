/*
 * Finds the inventory item whose type matches the slot and draws either that item or the empty
 * label. init writes the label and runs dealItem, which records the item's inventory position.
 * btnPress uses that position later, so dealItem has to run again after the inventory changes.
 */
#include "Brandor/Img/ImgItem.h"

#include "Brandor/App.h"
#include "Brandor/ForgeText.h"
#include "Brandor/Manager/ResManager.h"
#include "Brandor/UI/UI_Info.h"
#include "engine/Log.h"
#include "engine/Ui.h"

namespace Brandor {

namespace {

void set_active(engine::Component* c, bool on) {
    if (c) c->node().set_active(on);
}

}  // namespace

void ImgItem::init() {
    if (txt_name) {
        const ResManager* res = ResManager::Instance();
        txt_name->text = res ? res->getKuangName(item_index) : std::string{};
    }
    dealItem();
}

void ImgItem::dealItem() {
    // Start from the empty state, so that leaving early or finding no match keeps the label
    // visible and the button idle.
    set_active(txt_name, true);
    set_active(img_icon, false);
    set_active(img_equip, false);
    set_active(txt_equip_lv, false);
    equip_index_ = -1;
    App* app = App::Instance();
    if (!app) return;
    std::vector<EquipData>& list = app->equipManager.equip_list;
    // The loop does not stop at a match: if two items shared the type, the later one would be
    // shown.
    for (std::size_t i = 0; i < list.size(); ++i) {
        EquipData& item = list[i];
        if (item.equip_type != item_index) continue;
        equip_index_ = static_cast<int>(i);
        set_active(txt_name, false);
        set_active(img_icon, true);
        set_active(img_equip, true);
        set_active(txt_equip_lv, true);
        if (img_icon) img_icon->sprite = item.quality_sprite();
        if (img_equip) img_equip->sprite = item.equip_sprite();
        if (txt_equip_lv) txt_equip_lv->text = ForgeText::item_level(item.equip_lv, App::isEnglish());
        // The mark is cleared before saving, so later refreshes of the same item do not save
        // again.
        if (item.is_new_get == 1) {
            item.is_new_get = 0;
            app->SaveEquipData();
        }
    }
}

void ImgItem::btnPress() {
    if (equip_index_ < 0) return;
    App* app = App::Instance();
    if (!app) return;
    const auto& list = app->equipManager.equip_list;
    if (static_cast<std::size_t>(equip_index_) >= list.size()) return;  // the inventory changed since the refresh
    if (!app->ui_info) {
        engine::log_warn("Brandor::ImgItem: no detail panel to open");
        return;
    }
    app->ui_info->show(list[static_cast<std::size_t>(equip_index_)]);
}

}  // namespace Brandor
