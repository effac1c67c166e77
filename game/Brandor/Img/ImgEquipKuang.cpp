/*
 * Fills an item card from one item and, when given, a second one to compare with. init keeps
 * copies of both, writes the header texts and pictures, then shows just the value lines the item
 * carries. dealLanguage feeds the kept copies through init again, so a redraw does not depend on
 * the caller's items still existing.
 */
#include "Brandor/Img/ImgEquipKuang.h"

#include "Brandor/App.h"
#include "Brandor/ForgeText.h"
#include "Brandor/Img/ImgInfoValue.h"
#include "engine/Log.h"
#include "engine/Ui.h"

namespace Brandor {

namespace {

// Keeps the low eight bits and scales them to 0 to 1, so 51 becomes 0.2 and 255 becomes 1.
float channel(int component) { return static_cast<float>(component & 0xff) / 255.0f; }

}  // namespace

void ImgEquipKuang::init(const EquipData& t_data, const EquipData* currentData) {
    equipData_ = t_data;
    if (currentData) compared_ = *currentData;
    else compared_.reset();
    const bool en = App::isEnglish();
    if (img_icon) img_icon->sprite = t_data.quality_sprite();
    if (img_equip) img_equip->sprite = t_data.equip_sprite();
    if (txt_equip_lv) txt_equip_lv->text = ForgeText::item_level(t_data.equip_lv, en);
    if (txt_equip_name) {
        txt_equip_name->text = ForgeText::equip_title(t_data.quality_name(), t_data.equip_name(), en);
        txt_equip_name->color = engine::Color{channel(t_data.getNameColor(0)), channel(t_data.getNameColor(1)),
                                              channel(t_data.getNameColor(2)), 1.0f};
    }
    if (txt_equip_type) txt_equip_type->text = t_data.type_name();

    // A card may be filled again, so lines left from an item with more values are hidden first.
    for (ImgInfoValue* line : img_info_value)
        if (line) line->node().set_active(false);
    auto fill = [&](std::size_t line, int index) {
        if (line >= img_info_value.size() || !img_info_value[line]) {
            engine::log_warn("Brandor::ImgEquipKuang: no value line ", line, " for value ", index);
            return;
        }
        img_info_value[line]->node().set_active(true);
        img_info_value[line]->init(t_data, index, currentData);
    };
    for (int i = 0; i < 4; ++i) fill(static_cast<std::size_t>(i), i);
    if (t_data.equip_quality >= EquipData::BATTLE_QUALITY) fill(4, t_data.battle_index + 4);
    if (t_data.equip_quality >= EquipData::BUFF_QUALITY) fill(5, t_data.buff_index + 10);
}

void ImgEquipKuang::dealLanguage() {
    if (!node().active_in_hierarchy()) return;
    // Copies: init overwrites the kept items.
    const EquipData shown = equipData_;
    const std::optional<EquipData> compared = compared_;
    init(shown, compared ? &*compared : nullptr);
}

}  // namespace Brandor
