/*
 * Joins a value's name, looked up through a blank item, with the total over the worn items, which
 * reads as 0 without a forge root.
 */
#include "Brandor/Img/ImgAllValue.h"

#include "Brandor/App.h"
#include "Brandor/ForgeText.h"
#include "engine/Ui.h"

namespace Brandor {

std::string ImgAllValue::line(const std::string& name, int index, float total) {
    std::string text = ForgeText::value_line(name, total);
    // A total of 5 ends in "5" at index 3 and in "5%" at index 4.
    if (index >= 4) text += "%";
    return text;
}

void ImgAllValue::init(int index) {
    const App* app = App::Instance();
    const float total = app ? app->getTotalValue(index) : 0.0f;
    const EquipData probe;  // the value names do not depend on the item
    if (txt_value) txt_value->text = line(probe.getEquipValueName(index), index, total);
}

}  // namespace Brandor
