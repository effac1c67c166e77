#pragma once
// One forge item. Its sixteen values come from the forge tables (Brandor::CsvManager): value
// indices 0 to 3 are the base values (0 attack, 1 hit points, 2 defence, 3 crit) that every item
// has and that grow with its level; 4 to 9 are the battle values, of which an item of quality 2
// or more carries exactly one (battle_index + 4); 10 to 15 the buff values, of which an item of
// quality 4 or more carries exactly one (buff_index + 10).
//
// Stored form, members in this order:
//   {"equip_lv":3,"equip_type":1,"equip_index":0,"battle_index":2,"buff_index":-1,
//    "equip_quality":2,"is_new_get":0}
//
// The read-only properties and the values read the tables and sprite tables of the registered
// Brandor::CsvManager and Brandor::ResManager at each call; a cell they lack (no loader, an item
// outside the tables) reads as an empty text or 0, so a screen never stops on a bad item.
#include <string>

#include "engine/Json.h"

namespace Brandor {

struct EquipData {
    static constexpr int QUALITY_COUNT = 9;    // qualities 0 to 8
    static constexpr int VALUE_COUNT = 16;     // value indices 0 to 15
    static constexpr int BATTLE_COUNT = 6;     // battle_index 0 to 5
    static constexpr int BUFF_COUNT = 6;       // buff_index 0 to 5
    static constexpr int BATTLE_QUALITY = 2;   // from this quality on an item carries a battle value
    static constexpr int BUFF_QUALITY = 4;     // from this quality on an item carries a buff value

    int equip_lv = 1;        // item level, 1 or more
    int equip_type = 0;      // equipment type, 0 to T - 1 (one slot per type)
    int equip_index = 0;     // variant 0 or 1: picks the name and the picture
    int battle_index = -1;   // battle value carried (value index + 4), or -1
    int buff_index = -1;     // buff value carried (value index + 10), or -1
    int equip_quality = 0;   // quality 0 to 8
    int is_new_get = 0;      // 1 from equipping until the main screen's slots are refreshed

    // ---- Read-only properties (computed at each read, not stored) ---------------------------
    /// Name of this type's variant: equipment name table, column 1, row equip_type * 2 + equip_index.
    std::string equip_name() const;
    /// Quality table, column 0, row equip_quality.
    std::string quality_name() const;
    /// Equipment value table, column 0, row equip_type + 1.
    std::string type_name() const;
    /// res_equip_icon[equip_type * 2 + equip_index] of the ResManager.
    std::string equip_sprite() const;
    /// res_equip_quality[equip_quality] of the ResManager.
    std::string quality_sprite() const;

    // ---- Operations --------------------------------------------------------------------------
    /// The value of index 0 to 15, whether or not the item carries it: base amount of the type
    /// times the quality's multiplier of the index's group times the level factor
    /// ((equip_lv - 1) * 0.1 + 1 for indices 0 to 3, else 1), in single precision.
    float getEquipValue(int index) const;
    /// Name of value index `index`: equipment value table, column index + 1, row 0.
    std::string getEquipValueName(int index) const;
    /// Component `index` (0 red, 1 green, 2 blue) of the quality colour, as written in the table
    /// (readers use its low eight bits).
    int getNameColor(int index) const;

    /// The stored form, members in declared order.
    engine::Json to_json() const;

    bool operator==(const EquipData&) const = default;
};

}  // namespace Brandor
