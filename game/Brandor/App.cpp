/*
 * Carries the forge from start-up through its level, furnace and totals rules to the storing of
 * the inventory. start() hands control to the table loader, which calls back init(), so the
 * inventory is parsed when the number of equipment types is known. The rules read the stored
 * progress values afresh on each call and keep no copies. Items live in equipManager, which the
 * totals walk and SaveEquipData writes out as one text.
 */
#include "Brandor/App.h"

#include <algorithm>
#include <cmath>

#include "Brandor/Manager/CsvManager.h"
#include "Brandor/Manager/ForgeTableCheck.h"
#include "Brandor/UI/UI_Break.h"
#include "Brandor/UI/UI_Get.h"
#include "Brandor/UI/UI_Info.h"
#include "Brandor/UI/UI_Luzi.h"
#include "Brandor/UI/UI_Main.h"
#include "Brandor/UI/UI_TS.h"
#include "Brandor/UI/UI_Value.h"
#include "Brandor/UI/UI_Video.h"
#include "Common/Prefs.h"
#include "engine/Log.h"
#include "engine/Scene.h"

namespace Brandor {

namespace {

const CsvManager* tables() { return CsvManager::Instance(); }

void hide(engine::Component* screen) {
    if (screen) screen->node().set_active(false);
}

}  // namespace

// ---- Start-up ------------------------------------------------------------------------------

void App::awake() {
    SingletonComponent::awake();
    // The base class has to register first, since this test depends on it; a duplicate root leaves
    // the frame rate alone.
    if (!is_instance()) return;
    scene().set_target_frame_rate(60);
}

void App::start() {
    // Keeps a duplicate root from having the tables read a second time.
    if (!is_instance()) return;
    CsvManager* csv = CsvManager::Instance();
    if (!csv) {
        engine::log_error("Brandor::App: no Brandor::CsvManager in the scene; the forge cannot start");
        return;
    }
    csv->ReadData();  // calls init() once every table is read
}

void App::init() {
    LoadEquipData();
    hide(ui_main);
    hide(ui_get);
    hide(ui_info);
    hide(ui_break);
    hide(ui_video);
    hide(ui_ts);
    hide(ui_luzi);
    hide(ui_value);
    if (ui_hud) ui_hud->set_active(false);
}

bool App::isEnglish() {
    const App* app = Instance();
    return app && app->english_source && app->english_source();
}

void App::dealLocal() {
    // The names come first because the redraws below are meant to show the new language.
    if (CsvManager* csv = CsvManager::Instance()) csv->ReadNames();
    // A screen that is itself active under a hidden parent counts as closed.
    auto open = [](const engine::Component* screen) { return screen && screen->node().active_in_hierarchy(); };
    if (open(ui_main)) ui_main->dealMainItem();
    if (open(ui_luzi)) ui_luzi->dealLuzi();
    if (open(ui_break)) ui_break->dealBreak();
    if (open(ui_value)) ui_value->show();
    if (open(ui_video)) ui_video->dealLocal();
    if (open(ui_ts)) ui_ts->dealLocal();
}

// ---- Rules ---------------------------------------------------------------------------------

int App::getTotalLv() const { return total_level + break_level * 10; }

int App::getMaxBreakLv() const { return 10; }

// Stage 2 at level 3 needs 2 * 100 + 3 * 10 + 20 = 250.
int App::levelUpExp() const { return break_level * 100 + total_level * 10 + 20; }

int App::getRandomQuality() const {
    const CsvManager* csv = tables();
    if (!csv) return 0;
    const CsvTable& luzi = csv->luzi_data;
    // Column 0 and row 0 hold no chances, so level 0 reads column 1 and quality 0 reads row 1. A
    // stored level of -1 would wrap round to column 0 here, which is why the loop tests the sign
    // before it uses col.
    const std::size_t col = static_cast<std::size_t>(luzi_level) + 1;
    std::vector<int> list;
    list.reserve(brandor_tables::chance_total_weight);
    for (int q = 0; q < EquipData::QUALITY_COUNT; ++q) {
        float chance = 0;
        const std::size_t row = static_cast<std::size_t>(q) + 1;
        if (luzi_level < 0 || !luzi.has(col, row) || !parse_table_float(luzi.get(col, row), chance)) continue;
        const int w = brandor_tables::chance_weight(chance);
        // Each quality enters the list as often as its weight: weights 70 and 30 give 100 entries,
        // and the second quality is drawn 3 times in 10 on average. A missing or unreadable cell
        // adds no entry.
        for (int k = 0; k < w; ++k) list.push_back(q);
    }
    if (list.empty()) {
        engine::log_warn("Brandor::App: furnace level ", static_cast<int>(luzi_level), " has no chances; quality 0");
        return 0;
    }
    // The first element of a shuffled list is an even pick over its entries. The shuffle also
    // takes two numbers from the shared generator, so another way of picking would change what a
    // fixed seed replays.
    return RandomSortList(list).front();
}

float App::getTotalValue(int index) const {
    float sum = 0;
    for (const EquipData& item : equipManager.equip_list) {
        // An item with battle_index 2 adds to index 6, and one with buff_index 3 adds to index 13.
        const bool taken = (index >= 0 && index <= 3) || (index >= 4 && index <= 9 && item.battle_index + 4 == index) ||
                           (index >= 10 && index <= 15 && item.buff_index + 10 == index);
        if (taken) sum += item.getEquipValue(index);
    }
    // One decimal, halves away from zero, in double so that 12.25 stays 12.25 when scaled.
    const double rounded = std::round(static_cast<double>(sum) * 10.0) / 10.0;
    return static_cast<float>(rounded);
}

float App::getAllValue() const {
    float sum = 0;
    // Adds totals that are already rounded, so two raw totals of 0.25 count as 0.3 + 0.3 = 0.6 and
    // not as 0.5.
    for (int i = 0; i < EquipData::VALUE_COUNT; ++i) sum += getTotalValue(i);
    return sum;
}

int App::getQualityColor(int index, int t_quality) const {
    // The colour is looked up through a blank item that carries just the quality, so no owned item
    // is needed.
    EquipData probe;
    probe.equip_quality = t_quality;
    return probe.getNameColor(index);
}

std::string App::getRankName(int stage) const {
    const CsvManager* csv = tables();
    if (!csv || csv->level_name_data.rows() == 0 || csv->level_name_data.columns() == 0) return {};
    // The test for zero rows above keeps this subtraction from wrapping.
    const std::size_t last = csv->level_name_data.rows() - 1;
    // With 12 rows, stage 15 reads row 11, and a negative stage reads row 0.
    const std::size_t row = stage < 0 ? 0 : std::min(static_cast<std::size_t>(stage), last);
    return csv->level_name_data.get(0, row);
}

// ---- Inventory -----------------------------------------------------------------------------

void App::LoadEquipData() {
    const std::string text = Prefs::get_string(equip_key);
    const CsvManager* csv = tables();
    // Without tables the types cannot be checked; the items are kept rather than dropped.
    const int types = csv ? csv->type_count() : -1;
    EquipManager::ParseResult loaded = EquipManager::parse(text, types);

    // Starting from a fresh manager means that a failed parse leaves no items of an earlier load
    // behind.
    equipManager = EquipManager{};
    equipManager.init();

    if (loaded.damaged()) {
        // Keep the damaged text where nothing overwrites it, so the items can be recovered by
        // hand; a key already holding an earlier damaged text is left alone.
        std::string backup = equip_broken_key;
        // Stops at the first free key: with the plain key and the one ending in 1 both taken, the
        // text goes to the one ending in 2.
        for (int n = 1; Prefs::has_key(backup); ++n) backup = equip_broken_key + std::to_string(n);
        // Must come before either SaveEquipData below, which overwrites the damaged text under
        // equip_key.
        Prefs::set_string(backup, text);
        for (const std::string& why : loaded.problems)
            engine::log_warn("EquipManager: ", why, "; the stored text is kept under \"", backup, "\"");
    }
    if (!loaded.parsed) {
        if (loaded.damaged()) engine::log_warn("EquipManager could not be read; the forge starts with no equipment");
        engine::log("EquipManager 1 = ", text);
        SaveEquipData();
        return;
    }
    engine::log("EquipManager 2 = ", text);
    equipManager.equip_list = std::move(loaded.equip_list);
    if (loaded.damaged()) {
        engine::log_warn("EquipManager: ", equipManager.equip_list.size(), " sound item(s) kept");
        SaveEquipData();  // the next start finds only sound items
    }
}

void App::SaveEquipData() { Prefs::set_string(equip_key, equipManager.to_json_text()); }

// ---- Utilities -----------------------------------------------------------------------------

std::string App::getStr_num(long n) {
    // long has 32 bits on some platforms; the fixed width keeps the arithmetic the same on each.
    // Negative counts fall into the first case and show their plain digits.
    const std::int64_t v = n;
    if (v < 10000) return std::to_string(v);
    if (v < 100000000) {
        std::string out = std::to_string(v / 10000);
        // The decimal is cut, not rounded: 12345 leaves 2345, which gives ".2", while 10999 leaves
        // 999 and shows no decimal.
        if (v % 10000 >= 1000) out += "." + std::to_string(v % 10000 / 1000);
        return out + "万";
    }
    std::string out = std::to_string(v / 100000000);
    // 123456789 leaves 23456789, and dividing by 10000000 gives 2, so the text reads "1.2亿".
    if (v % 100000000 >= 10000000) out += "." + std::to_string(v % 100000000 / 10000000);
    return out + "亿";
}

}  // namespace Brandor
