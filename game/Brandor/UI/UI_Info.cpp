/*
 * Opens a one-item panel: the node is activated, then the card is filled with no item to compare.
 */
#include "Brandor/UI/UI_Info.h"

#include "Brandor/Img/ImgEquipKuang.h"

namespace Brandor {

void UI_Info::show(const EquipData& equipData) {
    node().set_active(true);
    if (img_hun_kuang) img_hun_kuang->set_active(false);
    if (imgEquipK) imgEquipK->init(equipData, nullptr);
}

void UI_Info::btnClose() { node().set_active(false); }

}  // namespace Brandor
