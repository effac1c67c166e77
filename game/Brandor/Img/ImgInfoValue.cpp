/*
 * Writes one value line from an item's table lookup and marks whether it beats the same index of a
 * second item, when one is given.
 */
#include "Brandor/Img/ImgInfoValue.h"

#include "Brandor/ForgeText.h"
#include "engine/Ui.h"

namespace Brandor {

void ImgInfoValue::init(const EquipData& t_data, int index, const EquipData* currentData) {
    // Both arrows are cleared first, so a reused line keeps none from its previous item.
    if (img_up) img_up->set_active(false);
    if (img_down) img_down->set_active(false);
    equipData_ = t_data;
    const float value = t_data.getEquipValue(index);
    if (txt_value) txt_value->text = ForgeText::value_line(t_data.getEquipValueName(index), value);
    if (!currentData) return;
    const float worn = currentData->getEquipValue(index);
    if (value > worn && img_up) img_up->set_active(true);
    if (value < worn && img_down) img_down->set_active(true);
}

}  // namespace Brandor
