/*
 * Shows the cover and keeps the two faces of its sound switch in step with the shared flag, which
 * btnSet writes before dealSet reads it.
 */
#include "Brandor/UI/UI_Cover.h"

#include "Common/SharedFlags.h"

namespace Brandor {

void UI_Cover::show() {
    node().set_active(true);
    dealSet();
}

void UI_Cover::dealSet() {
    const bool on = SharedFlags::is_sound == 1;
    if (btn_set_on) btn_set_on->set_active(on);
    if (btn_set_off) btn_set_off->set_active(!on);
}

void UI_Cover::btnSet(int index) {
    if (index == 1) SharedFlags::is_sound = 1;
    else if (index == 0) SharedFlags::is_sound = 0;
    dealSet();
}

void UI_Cover::btnStart() {}

}  // namespace Brandor
