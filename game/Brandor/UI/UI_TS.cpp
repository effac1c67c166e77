#include "Brandor/UI/UI_TS.h"

#include "engine/Ui.h"

namespace Brandor {

void UI_TS::show(const std::string& t_str) {
    if (txt_info) txt_info->text = t_str;
    node().set_active(true);
}

void UI_TS::btnClose() { node().set_active(false); }

}  // namespace Brandor
