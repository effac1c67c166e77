/*
 * Writes the inventory as JSON text and reads it back, keeping what is usable. Faults count at two
 * levels: a broken document yields no items, while a bad item is dropped with its reason in
 * problems and the others are kept. read_item checks field ranges and the quality rule, then parse
 * allows one item per type. parse returns its findings and leaves the manager's own equip_list
 * alone.
 */
#include "Brandor/Manager/EquipManager.h"

#include <cstdint>
#include <exception>
#include <limits>
#include <set>

namespace Brandor {

namespace {

// One int member with its stored name and inclusive bounds, so a single loop can check and fill
// every field.
struct FieldRange {
    const char* name;
    int EquipData::*field;
    std::int64_t low, high;
};

// One stored item, or the reason it cannot be kept.
bool read_item(const engine::Json& j, int type_count, EquipData& out, std::string& why) {
    if (!j.is_object()) {
        why = "not an object";
        return false;
    }
    // A negative type_count lifts the upper limit to the int range. A count of 0 makes the limit
    // -1, which refuses every type.
    const std::int64_t max_type = type_count >= 0 ? type_count - 1 : std::numeric_limits<int>::max();
    const FieldRange fields[] = {
        {"equip_lv", &EquipData::equip_lv, 1, std::numeric_limits<int>::max()},
        {"equip_type", &EquipData::equip_type, 0, max_type},
        {"equip_index", &EquipData::equip_index, 0, 1},
        {"battle_index", &EquipData::battle_index, -1, EquipData::BATTLE_COUNT - 1},
        {"buff_index", &EquipData::buff_index, -1, EquipData::BUFF_COUNT - 1},
        {"equip_quality", &EquipData::equip_quality, 0, EquipData::QUALITY_COUNT - 1},
        {"is_new_get", &EquipData::is_new_get, 0, 1},
    };
    // Stops at the first field that fails. `out` may be partly filled by then, so it is usable
    // only after a true return.
    for (const FieldRange& f : fields) {
        auto it = j.find(f.name);
        if (it == j.end()) {
            why = std::string("no ") + f.name;
            return false;
        }
        if (!it->is_number_integer()) {
            why = std::string(f.name) + " is not an integer: " + it->dump();
            return false;
        }
        // Unsigned values past the signed range cannot fit any field.
        if (it->is_number_unsigned() &&
            it->get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
            // Such a number would not survive the signed read below, so the message quotes its
            // stored text instead.
            why = std::string(f.name) + " " + it->dump() + " is out of range";
            return false;
        }
        // The bounds are compared in 64 bits, so a number too large for int is refused rather than
        // cut down by the later cast.
        const std::int64_t v = it->get<std::int64_t>();
        if (v < f.low || v > f.high) {
            why = std::string(f.name) + " " + std::to_string(v) + " is outside " + std::to_string(f.low) + " to " +
                  std::to_string(f.high);
            if (f.field == &EquipData::equip_type) why += " (the table has " + std::to_string(type_count) + " types)";
            return false;
        }
        out.*f.field = static_cast<int>(v);
    }
    // The values an item carries follow from its quality; an item that breaks that would show
    // a wrong line on its card and count in the wrong total.
    const bool wants_battle = out.equip_quality >= EquipData::BATTLE_QUALITY;
    const bool wants_buff = out.equip_quality >= EquipData::BUFF_QUALITY;
    // A mismatch fails in both directions: quality 3 needs a battle_index of 0 or more and a
    // buff_index of -1, while quality 1 needs -1 for both.
    if (wants_battle != (out.battle_index >= 0)) {
        why = "battle_index " + std::to_string(out.battle_index) + " does not fit quality " +
              std::to_string(out.equip_quality);
        return false;
    }
    if (wants_buff != (out.buff_index >= 0)) {
        why = "buff_index " + std::to_string(out.buff_index) + " does not fit quality " +
              std::to_string(out.equip_quality);
        return false;
    }
    return true;
}

}  // namespace

// Items keep their inventory order. An empty inventory still writes an equip_list, which parse
// accepts as a document with no items.
std::string EquipManager::to_json_text() const {
    engine::Json list = engine::Json::array();
    for (const EquipData& e : equip_list) list.push_back(e.to_json());
    engine::Json j = engine::Json::object();
    j["equip_list"] = std::move(list);
    return engine::json_text(j);
}

EquipManager::ParseResult EquipManager::parse(std::string_view text, int type_count) {
    ParseResult result;
    // Empty text is not reported as a problem; the result goes back as it was created.
    if (text.empty()) return result;
    try {
        // The reader refuses text nested deeper than max_depth before parsing it.
        std::string error;
        std::optional<engine::Json> j = engine::parse_json(text, error, max_depth);
        if (!j) {
            result.problems.push_back("not valid JSON: " + error);
            return result;
        }
        if (!j->is_object()) {
            result.problems.push_back("not a JSON object");
            return result;
        }
        auto list = j->find("equip_list");
        if (list == j->end()) {
            result.problems.push_back("no equip_list");
            return result;
        }
        if (!list->is_array()) {
            result.problems.push_back("equip_list is not a list");
            return result;
        }
        // From here on faults belong to single items, so this stays true even if every item is
        // refused.
        result.parsed = true;
        std::set<int> types;
        for (std::size_t i = 0; i < list->size(); ++i) {
            const engine::Json& item = (*list)[i];
            // Prefixes each problem with the item's position and stored text, so a dropped item
            // can still be found in the log of problems.
            const std::string where = "equip_list[" + std::to_string(i) + "] " + engine::json_text(item) + ": ";
            EquipData e;
            std::string why;
            // The type is claimed only after the item passes, so a bad item does not block a good
            // one of the same type further on.
            if (!read_item(item, type_count, e, why)) {
                result.problems.push_back(where + why);
            } else if (!types.insert(e.equip_type).second) {
                result.problems.push_back(where + "a second item of type " + std::to_string(e.equip_type) +
                                          " (the first is kept)");
            } else {
                result.equip_list.push_back(e);
            }
        }
    } catch (const std::exception& e) {
        // parse_json reports its own failures; anything else the reader raises lands here.
        result.parsed = false;
        // Items accepted before the exception are dropped too, so a failed read never returns half
        // an inventory; problems already noted stay.
        result.equip_list.clear();
        result.problems.push_back(std::string("not readable: ") + e.what());
    }
    return result;
}

}  // namespace Brandor
