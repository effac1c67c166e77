/*
 * Keeps the message as a LocalText, so dealLocal() can write it again after a language change;
 * both show() overloads share that path.
 */
#include "Brandor/UI/UI_TS.h"

#include "Brandor/App.h"
#include "engine/Ui.h"

namespace Brandor {

void UI_TS::show(const std::string& t_str) { show(LocalText::same(t_str)); }

void UI_TS::show(const LocalText& message) {
    message_ = message;
    dealLocal();
    node().set_active(true);
}

void UI_TS::dealLocal() {
    if (txt_info) txt_info->text = message_.in(App::isEnglish());
}

void UI_TS::btnClose() { node().set_active(false); }

}  // namespace Brandor
