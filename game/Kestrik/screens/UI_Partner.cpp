/*
 * Pages through the partners and sells upgrades for watched videos. select_index says which
 * partner is drawn and upgraded, and value_index which of its values was asked for. btnInfoPress
 * stores the choice and hands the prompt a callback; videoSuccess later reads both fields, raises
 * the stored level and refills the information panel.
 */
#include "Kestrik/screens/UI_Partner.h"

#include "Kestrik/core/AppGame.h"
#include "Kestrik/screens/UI_TS.h"
#include "Kestrik/screens/UI_Video.h"
#include "engine/Log.h"
#include "engine/Ui.h"

namespace {

void set_shown(engine::Node* n, bool on) {
    if (n) n->set_active(on);
}

}  // namespace

std::string UI_Partner::notOwnedText(int index) {
    const bool en = AppGame::language_english;
    if (index == 0) return en ? "Open country can be obtained" : "通关庇护所外可获得";
    return en ? "Unopened" : "未开启";
}

void UI_Partner::show() {
    node().set_active(true);
    select_index = 0;
    dealUI();
}

// Uses select_index as an array position without a check, so it must stay within 0 to 2. show and
// btnLR, which set it, keep to that range.
void UI_Partner::dealUI() {
    set_shown(btn_left, select_index > 0);
    set_shown(btn_right, select_index < PARTNER_COUNT - 1);
    if (txt_info) txt_info->node().set_active(false);
    set_shown(btn_info, false);
    for (engine::Node* p : partner_obj) set_shown(p, false);
    set_shown(partner_obj[static_cast<std::size_t>(select_index)], true);
    const int state = AppGame::getPartnerState(select_index);
    // State 0 shows the hint and state 1 the information button; any other state shows neither.
    if (state == 0) {
        if (txt_info) {
            txt_info->node().set_active(true);
            txt_info->text = notOwnedText(select_index);
        }
    } else if (state == 1) {
        set_shown(btn_info, true);
    }
    // Closed on every redraw, so paging never leaves the previous partner's values on screen.
    set_shown(info_layer, false);
}

void UI_Partner::btnLR(int index) {
    if (index == 0 && select_index > 0) --select_index;
    if (index == 1 && select_index < PARTNER_COUNT - 1) ++select_index;
    dealUI();
}

void UI_Partner::btnInfo() {
    set_shown(info_layer, true);
    dealInfo();
}

void UI_Partner::dealInfo() {
    // Stored levels are turned into display values: level 2 gives attack 10 + 20 = 30 and speed 30
    // + 10 = 40.
    if (txt_value[0]) txt_value[0]->text = std::to_string(shownAttack(AppGame::getPartnerAtk(select_index)));
    if (txt_value[1]) txt_value[1]->text = std::to_string(shownSpeed(AppGame::getPartnerSpeed(select_index)));
}

void UI_Partner::btnInfoPress(int index) {
    if (index == 0) {
        set_shown(info_layer, false);
        return;
    }
    if (index != 1 && index != 2) return;
    // Must be set before the prompt opens, because videoSuccess takes no argument and learns the
    // choice from this field.
    value_index = index - 1;
    if (!ui_video) {
        engine::log("UI_Partner: no reward prompt wired; the upgrade is not offered");
        return;
    }
    ui_video->showEx(index == 1 ? 11 : 12, [this] { videoSuccess(); });
}

void UI_Partner::videoSuccess() {
    const bool en = AppGame::language_english;
    AppGame* app = AppGame::Instance();
    UI_TS* ts = app ? app->ui_ts : nullptr;
    if (value_index == 0) {
        if (ts) ts->show(en ? "Successfully increased partner attack" : "伙伴攻击提升成功");
        AppGame::setPartnerAtk(select_index, AppGame::getPartnerAtk(select_index) + 1);
    } else if (value_index == 1) {
        if (ts) ts->show(en ? "Successfully increased partner speed" : "伙伴速度提升成功");
        AppGame::setPartnerSpeed(select_index, AppGame::getPartnerSpeed(select_index) + 1);
    }
    // Comes after the new level is stored, so the panel shows the raised value.
    dealInfo();
}

void UI_Partner::btnClose() { node().set_active(false); }

void UI_Partner::dealLanguage() {
    // Only the hint depends on the language here; the values are plain numbers. A hidden hint is
    // written anew by dealUI when it is next needed.
    if (!node().active_in_hierarchy() || !txt_info || !txt_info->node().active_self()) return;
    txt_info->text = notOwnedText(select_index);
}
