/*
 * Derives an item's names, sprites, amounts and colour from its stored indices. Table reads pass
 * through text_at, which turns a missing manager or cell into empty text, and the number readers
 * turn text that does not parse into 0. Results are not cached, so tables read again for another
 * language show at the next call.
 */
#include "Brandor/Manager/EquipData.h"

#include "Brandor/Manager/CsvManager.h"
#include "Brandor/Manager/ResManager.h"

namespace Brandor {

namespace {

using TableOf = CsvTable CsvManager::*;

// `which` is a pointer to member, so callers can name a table without holding a CsvManager.
const CsvTable* table(TableOf which) {
    const CsvManager* csv = CsvManager::Instance();
    return csv ? &(csv->*which) : nullptr;
}

// Cells outside the table read as empty or 0: the start-up check and the inventory loader keep
// the game's own items inside the tables, and a stray one must not stop a screen.
std::string text_at(TableOf which, int col, int row) {
    const CsvTable* t = table(which);
    // Negative positions are refused before the casts, which would turn them into huge unsigned
    // ones.
    if (!t || col < 0 || row < 0 || !t->has(static_cast<std::size_t>(col), static_cast<std::size_t>(row)))
        return {};
    return t->get(static_cast<std::size_t>(col), static_cast<std::size_t>(row));
}

float float_at(TableOf which, int col, int row) {
    float v = 0;
    return parse_table_float(text_at(which, col, row), v) ? v : 0.0f;
}

int int_at(TableOf which, int col, int row) {
    int v = 0;
    return parse_table_int(text_at(which, col, row), v) ? v : 0;
}

}  // namespace

std::string EquipData::equip_name() const {
    // Each type has two rows: type 3, variant 1 reads row 7.
    return text_at(&CsvManager::equip_name_data, 1, equip_type * 2 + equip_index);
}

std::string EquipData::quality_name() const { return text_at(&CsvManager::equip_quality_data, 0, equip_quality); }

std::string EquipData::type_name() const { return text_at(&CsvManager::equip_value_data, 0, equip_type + 1); }

std::string EquipData::equip_sprite() const {
    const ResManager* res = ResManager::Instance();
    return res ? res->getEquipIcon(equip_type, equip_index) : std::string{};
}

std::string EquipData::quality_sprite() const {
    const ResManager* res = ResManager::Instance();
    return res ? res->getQualitySprite(equip_quality) : std::string{};
}

float EquipData::getEquipValue(int index) const {
    if (index < 0 || index >= VALUE_COUNT) return 0.0f;
    // Row 0 and column 0 hold names, so both positions shift by one: index 4 of type 2 is column
    // 5, row 3.
    const float base = float_at(&CsvManager::equip_value_data, index + 1, equip_type + 1);
    const int group_col = index < 4 ? 1 : (index <= 9 ? 2 : 3);
    const float multiplier = float_at(&CsvManager::equip_quality_data, group_col, equip_quality);
    // Each level above the first adds a tenth: at level 6 the factor is 1.5, so a base of 20 with
    // multiplier 2 gives 60. Battle and buff values do not grow.
    const float level_factor = index <= 3 ? static_cast<float>(equip_lv - 1) * 0.1f + 1.0f : 1.0f;
    return base * multiplier * level_factor;
}

std::string EquipData::getEquipValueName(int index) const {
    return text_at(&CsvManager::equip_value_data, index + 1, 0);
}

int EquipData::getNameColor(int index) const {
    if (index < 0 || index > 2) return 0;
    // The name and three multipliers fill columns 0 to 3, so red is column 4.
    return int_at(&CsvManager::equip_quality_data, index + 4, equip_quality);
}

engine::Json EquipData::to_json() const {
    // The keys must match those in EquipManager's read_item, which refuses an item lacking one.
    engine::Json j = engine::Json::object();
    j["equip_lv"] = equip_lv;
    j["equip_type"] = equip_type;
    j["equip_index"] = equip_index;
    j["battle_index"] = battle_index;
    j["buff_index"] = buff_index;
    j["equip_quality"] = equip_quality;
    j["is_new_get"] = is_new_get;
    return j;
}

}  // namespace Brandor
