/*
 * Opens a panel of value totals with the game stopped, and sets it going again on close. The
 * totals are read once in show, so an open panel does not follow later changes.
 */
#include "Brandor/UI/InfoLayer.h"

#include "Brandor/App.h"
#include "Brandor/ForgeText.h"
#include "engine/Scene.h"
#include "engine/Ui.h"

namespace Brandor {

void InfoLayer::show() {
    scene().set_time_scale(0);
    node().set_active(true);
    const App* app = App::Instance();
    const EquipData probe;  // the value names do not depend on the item
    for (std::size_t i = 0; i < txt_info_role.size(); ++i) {
        // A null entry skips its own line only; the others keep their value index.
        if (!txt_info_role[i]) continue;
        const int index = static_cast<int>(i);
        txt_info_role[i]->text =
            ForgeText::value_line(probe.getEquipValueName(index), app ? app->getTotalValue(index) : 0.0f);
    }
}

void InfoLayer::btnClose() {
    scene().set_time_scale(1);
    node().set_active(false);
}

}  // namespace Brandor
