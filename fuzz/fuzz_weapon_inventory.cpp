// The weapon inventory decoder on any stored text: it gives an inventory or an error, never
// both and never an escaping exception. An inventory holds, in their order, exactly the stored
// records whose kind and level have a table row (0 to 3, judged on the stored number: no silent
// wrap-around), with their stored values; each other record is reported as dropped. Its own
// stored text decodes to the same inventory.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzCheck.h"
#include "Kestrik/data/WeaponManager.h"
#include "engine/Json.h"

namespace {

// The stored member as a table row number: its value when it is an integer from 0 to 3, the
// default 0 when absent, -1 otherwise.
int row_of(const engine::Json& weapon, const char* name) {
    auto it = weapon.find(name);
    if (it == weapon.end()) return 0;
    if (it->is_number_unsigned()) return it->get<std::uint64_t>() <= 3 ? static_cast<int>(it->get<std::uint64_t>()) : -1;
    if (it->is_number_integer()) {
        const std::int64_t v = it->get<std::int64_t>();
        return v >= 0 && v <= 3 ? static_cast<int>(v) : -1;
    }
    return -1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    std::vector<std::string> dropped;
    const std::optional<WeaponManager> m = WeaponManager::parse(text, error, &dropped);
    if (!m) {
        FUZZ_CHECK(text.empty() == error.empty());
        return 0;
    }
    FUZZ_CHECK(error.empty());

    // Read the same text on its own to see what was stored; a text the decoder took must be JSON.
    std::optional<engine::Json> raw;
    try {
        raw = engine::Json::parse(text.begin(), text.end());
    } catch (const std::exception&) {
    }
    FUZZ_CHECK(raw.has_value() && raw->is_object());
    std::size_t kept = 0, out_of_table = 0;
    if (auto list = raw->find("weapon_list"); list != raw->end()) {
        FUZZ_CHECK(list->is_array());
        for (const engine::Json& stored : *list) {
            FUZZ_CHECK(stored.is_object());  // anything else is an error, not a dropped record
            const int kind = row_of(stored, "weapon_index"), level = row_of(stored, "weapon_level");
            if (kind < 0 || level < 0) {
                ++out_of_table;
                continue;
            }
            FUZZ_CHECK(kept < m->weapon_list.size());
            const WeaponData& w = m->weapon_list[kept++];
            FUZZ_CHECK(w.weapon_index == kind && w.weapon_level == level);
            const auto equip = stored.find("is_equip");
            FUZZ_CHECK(w.is_equip == (equip != stored.end() && equip->get<bool>()));
            FUZZ_CHECK(!w.weapon_name().empty() && w.weapon_name() != "?");
        }
    }
    FUZZ_CHECK(kept == m->weapon_list.size());
    FUZZ_CHECK(dropped.size() == out_of_table);

    const std::string text_again = m->to_json_text();
    const std::optional<WeaponManager> again = WeaponManager::parse(text_again, error, &dropped);
    FUZZ_CHECK(again.has_value() && error.empty());
    FUZZ_CHECK(again->weapon_list.size() == m->weapon_list.size());
    for (std::size_t i = 0; i < m->weapon_list.size(); ++i) {
        const WeaponData& a = m->weapon_list[i];
        const WeaponData& b = again->weapon_list[i];
        FUZZ_CHECK(a.weapon_index == b.weapon_index && a.weapon_level == b.weapon_level && a.is_equip == b.is_equip);
    }
    FUZZ_CHECK(again->to_json_text() == text_again);
    return 0;
}
