#include "Brandor/UI/UI_Break.h"

#include <algorithm>

#include "Brandor/App.h"
#include "Brandor/Manager/CsvManager.h"
#include "Brandor/UI/ForgePrompts.h"
#include "Brandor/UI/UI_Main.h"
#include "Brandor/UI/UpgradeText.h"
#include "engine/Log.h"

namespace Brandor {

namespace {

void set_active(engine::Node* n, bool on) {
    if (n) n->set_active(on);
}

void set_text(const std::vector<engine::Text*>& texts, std::size_t i, std::string text) {
    if (i < texts.size() && texts[i]) texts[i]->text = std::move(text);
}

/// Cell `column` of stage `stage`'s line; a stage past the table reads as its last line (a save
/// from a longer table still shows its rank), and an empty table as empty text.
std::string stage_cell(std::size_t column, int stage) {
    const CsvManager* csv = CsvManager::Instance();
    if (!csv || csv->level_name_data.rows() == 0) return {};
    const std::size_t last = csv->level_name_data.rows() - 1;
    const std::size_t row = stage < 0 ? 0 : std::min(static_cast<std::size_t>(stage), last);
    return csv->level_name_data.has(column, row) ? csv->level_name_data.get(column, row) : std::string{};
}

}  // namespace

int UI_Break::stage_count() {
    const CsvManager* csv = CsvManager::Instance();
    return csv ? static_cast<int>(csv->level_name_data.rows()) : 0;
}

bool UI_Break::has_next_stage() { return App::break_level >= 0 && App::break_level + 1 < stage_count(); }

void UI_Break::show() {
    node().set_active(true);
    dealBreak();
}

void UI_Break::dealBreak() {
    const bool en = App::isEnglish();
    const int b = App::break_level;
    const bool more = has_next_stage();
    set_text(txt_name, 0, stage_cell(0, b));
    set_text(txt_level, 0, UpgradeText::stage_level(stage_cell(1, b), en));
    // The next stage is read only where the table has its line.
    set_text(txt_name, 1, more ? stage_cell(0, b + 1) : std::string{});
    set_text(txt_level, 1, more ? UpgradeText::stage_level(stage_cell(1, b + 1), en) : std::string{});
    if (txt_need) txt_need->text = more ? stage_cell(2, b) : std::string{};
    if (txt_top) txt_top->text = UpgradeText::break_top(en);
    set_active(next_obj, more);
    set_active(txt_top ? &txt_top->node() : nullptr, !more);
    set_active(need_obj, more);
    set_active(btn_break, more);
    set_active(btn_video, more);
    if (txt_money) txt_money->text = std::to_string(App::total_money);
}

void UI_Break::btnBreak() {
    if (!has_next_stage()) return;  // the buttons are hidden there; a stray press pays nothing
    int cost = 0;
    if (!parse_table_int(stage_cell(2, App::break_level), cost)) {
        engine::log_warn("Brandor::UI_Break: no promotion cost for stage ", static_cast<int>(App::break_level));
        return;
    }
    if (App::total_money < cost) {
        ForgePrompts::offer_coins();
        return;
    }
    App::total_money -= cost;
    breakSuccess();
}

void UI_Break::btnVideo() {
    ForgePrompts::offer_video(LocalText::of(UpgradeText::break_question), [this] { breakSuccess(); });
}

void UI_Break::breakSuccess() {
    // A video granted again at the last stage (the bridge keeps its action) promotes nothing: the
    // table holds no stage to promote into.
    if (!has_next_stage()) {
        engine::log_warn("Brandor::UI_Break: stage ", static_cast<int>(App::break_level),
                         " is the last the level table holds; nothing to promote into");
        if (node().active_self()) dealBreak();
        return;
    }
    App::break_level += 1;
    App::total_level = 0;
    if (App* app = App::Instance(); app && app->ui_main) app->ui_main->dealMainValue();
    node().set_active(false);
    ForgePrompts::toast(LocalText::of(UpgradeText::break_toast));
}

void UI_Break::btnClose() { node().set_active(false); }

}  // namespace Brandor
