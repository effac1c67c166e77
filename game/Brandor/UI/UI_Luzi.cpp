/*
 * Compares the chances of two neighbouring furnace levels and raises the level. Both ways to
 * upgrade, coins and video, end in UpSuccess(), where App::luzi_level changes. dealLuzi() redraws
 * the screen from the shared App values and the luzi_data table, so it has to run after they
 * change. Levels count from zero in the code, and the texts add one.
 */
#include "Brandor/UI/UI_Luzi.h"

#include "Brandor/App.h"
#include "Brandor/Manager/CsvManager.h"
#include "Brandor/Manager/EquipData.h"
#include "Brandor/UI/ForgePrompts.h"
#include "Brandor/UI/UI_Main.h"
#include "Brandor/UI/UpgradeText.h"
#include "engine/Log.h"

namespace Brandor {

namespace {

// Keeps the low 8 bits and scales them to 0..1: 255 gives 1.0, 256 wraps to 0.
float channel(int component) { return static_cast<float>(component & 0xff) / 255.0f; }

void set_active(engine::Node* n, bool on) {
    if (n) n->set_active(on);
}

engine::Text* text_at(const engine::Node* row, std::string_view path) {
    const engine::Node* n = row ? row->find(path) : nullptr;
    return n ? n->get_component<engine::Text>() : nullptr;
}

}  // namespace

// With MAX_LV at 9 the last level is 8: 7 still passes, 8 does not.
bool UI_Luzi::below_top() { return App::luzi_level < MAX_LV - 1; }

int UI_Luzi::upgrade_cost(int level) {
    const CsvManager* csv = CsvManager::Instance();
    // Column 0 is skipped, so level 0 reads column 1. Row 0 holds the cost; the chances start at
    // row 1.
    const std::size_t col = static_cast<std::size_t>(level) + 1;
    int cost = 0;
    if (!csv || level < 0 || !csv->luzi_data.has(col, 0) || !parse_table_int(csv->luzi_data.get(col, 0), cost))
        return -1;
    return cost;
}

float UI_Luzi::chance(int level, int quality) {
    const CsvManager* csv = CsvManager::Instance();
    const std::size_t col = static_cast<std::size_t>(level) + 1;
    const std::size_t row = static_cast<std::size_t>(quality) + 1;
    float value = 0;
    // The sign checks come before the lookup, because the unsigned casts turn a negative number
    // into a wrong index.
    if (!csv || level < 0 || quality < 0 || !csv->luzi_data.has(col, row) ||
        !parse_table_float(csv->luzi_data.get(col, row), value))
        return 0;
    return value;
}

void UI_Luzi::show() {
    node().set_active(true);
    dealLuzi();
}

void UI_Luzi::dealLuzi() {
    const bool en = App::isEnglish();
    const int L = App::luzi_level;
    const bool more = below_top();
    if (!txt_level.empty() && txt_level[0]) txt_level[0]->text = UpgradeText::luzi_current(L + 1, en);
    if (txt_level.size() > 1 && txt_level[1])
        txt_level[1]->text = more ? UpgradeText::luzi_next(L + 2, en) : UpgradeText::luzi_top(en);

    for (std::size_t k = 0; k < levelObj.size(); ++k) {
        const engine::Node* row = levelObj[k];
        if (!row) continue;
        const int q = static_cast<int>(k);
        // The name and its colour as an item card of this quality shows them.
        EquipData probe;
        probe.equip_quality = q;
        if (engine::Text* name = text_at(row, "txt_name")) {
            name->text = probe.quality_name();
            name->color = engine::Color{channel(probe.getNameColor(0)), channel(probe.getNameColor(1)),
                                        channel(probe.getNameColor(2)), 1.0f};
        }
        const float now = chance(L, q);
        if (engine::Text* t = text_at(row, "img_k0/txt_value")) t->text = UpgradeText::chance(now);
        // At the top, next equals now, so the colour stays value_color and no further column is
        // read.
        const float next = more ? chance(L + 1, q) : now;
        if (engine::Text* t = text_at(row, "img_k1/txt_value")) {
            t->text = more ? UpgradeText::chance(next) : std::string{};
            t->color = next > now ? better_color : value_color;
        }
        // Equal chances hide both arrows: 12 to 15 shows up, 15 to 12 shows down, 12 to 12
        // neither.
        set_active(row->find("img_k1/img_up"), more && next > now);
        set_active(row->find("img_k1/img_down"), more && next < now);
    }

    set_active(btn_up, more);
    set_active(btn_video, more);
    set_active(need_obj, more);
    if (more && txt_need) txt_need->text = std::to_string(upgrade_cost(L));
    if (txt_money) txt_money->text = std::to_string(App::total_money);
}

void UI_Luzi::btnUp() {
    if (!below_top()) return;  // the buttons are hidden there; a stray press pays nothing
    const int cost = upgrade_cost(App::luzi_level);
    // Must come before the purse check: a cost of -1 would pass it, and the subtraction would then
    // add a coin.
    if (cost < 0) {
        engine::log_warn("Brandor::UI_Luzi: no upgrade cost for furnace level ", static_cast<int>(App::luzi_level));
        return;
    }
    if (App::total_money < cost) {
        ForgePrompts::offer_coins();
        return;
    }
    // An exact match is enough: 50 coins against a cost of 50 leaves 0. below_top() has already
    // passed, so the payment leads to a raise.
    App::total_money -= cost;
    UpSuccess();
}

void UI_Luzi::btnVideo() {
    // The action keeps a pointer to this screen, so the component must outlive it. The top level
    // is tested in UpSuccess(), when the reward arrives.
    ForgePrompts::offer_video(LocalText::of(UpgradeText::luzi_question), [this] { UpSuccess(); });
}

void UI_Luzi::UpSuccess() {
    // A video granted again after the top was reached (the bridge keeps its action) raises nothing:
    // the furnace table has no column past the top level.
    if (!below_top()) {
        engine::log_warn("Brandor::UI_Luzi: the furnace is at its top level; nothing to upgrade");
        dealLuzi();
        return;
    }
    App::luzi_level += 1;
    dealLuzi();
    // The hub's purse and furnace level show at the screen's edge: keep them current too.
    if (App* app = App::Instance(); app && app->ui_main) app->ui_main->dealMainValue();
    ForgePrompts::toast(LocalText::of(UpgradeText::luzi_toast));
}

void UI_Luzi::btnClose() {
    node().set_active(false);
    if (App* app = App::Instance(); app && app->ui_main) app->ui_main->dealMainValue();
}

}  // namespace Brandor
