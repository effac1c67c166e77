/*
 * Activates the panel, then gives each wired line its vector position; a null entry does not shift
 * later indexes.
 */
#include "Brandor/UI/UI_Value.h"

#include "Brandor/Img/ImgAllValue.h"

namespace Brandor {

void UI_Value::show() {
    node().set_active(true);
    for (std::size_t i = 0; i < img_all_value.size(); ++i)
        if (img_all_value[i]) img_all_value[i]->init(static_cast<int>(i));
}

void UI_Value::btnClose() { node().set_active(false); }

}  // namespace Brandor
