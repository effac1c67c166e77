#pragma once
// The forge inventory: the worn items in the order they were first equipped (a replaced item
// takes the place of the one it replaces), at most one per equipment type. Stored whole as JSON:
//   {"equip_list":[{"equip_lv":3,"equip_type":1,"equip_index":0,"battle_index":2,"buff_index":-1,
//                   "equip_quality":2,"is_new_get":0}]}
//
// Reading a stored text never throws and never loses what can be kept: a text that is not an
// inventory (broken JSON, numbers out of range, nesting deeper than max_depth, another shape)
// gives an empty inventory, and an item that does not fit the tables (type, quality or indices
// outside them, a second item of a type) is left out; the result says what was wrong so the
// caller can keep the text aside.
#include <string>
#include <string_view>
#include <vector>

#include "Brandor/Manager/EquipData.h"

namespace Brandor {

struct EquipManager {
    std::vector<EquipData> equip_list;

    /// Empties the inventory.
    void init() { equip_list.clear(); }

    /// The stored text: compact, members in declared order.
    std::string to_json_text() const;

    /// Deepest nesting of arrays and objects a stored text may have (a sound one has 3).
    static constexpr std::size_t max_depth = engine::json_max_depth;

    struct ParseResult {
        /// False for empty text and for text that is not an inventory at all.
        bool parsed = false;
        /// The sound items, in stored order (empty unless parsed).
        std::vector<EquipData> equip_list;
        /// Why the text, or an item of it, was not taken as it stands; empty when every item was
        /// kept (or the text was empty).
        std::vector<std::string> problems;
        bool damaged() const { return !problems.empty(); }
    };
    /// Reads a stored text for a table of `type_count` equipment types.
    static ParseResult parse(std::string_view text, int type_count);
};

}  // namespace Brandor
