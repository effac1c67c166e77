/*
 * Converts one weapon between its fields and JSON, and supplies its display name. Loading has two
 * separate checks: from_json rejects wrong types by throwing, while table_problem looks at the
 * same JSON for integers outside the tables and returns a reason. A record can pass the first and
 * still fail the second.
 */
#include "Kestrik/data/WeaponData.h"

#include <cstdint>
#include <stdexcept>

#include "Kestrik/core/AppGame.h"

namespace {
// Display names per kind; not part of the stored form.
const char* const kNameEn[] = {"NINJA DARTS", "LASER", "HOWITER", "FLAMETHROWER"};
const char* const kNameCh[] = {"忍者镖", "激光枪", "榴弹炮", "喷火器"};
}  // namespace

// The bounds check guards the array lookup, because from_json accepts integers outside 0 to 3.
std::string WeaponData::weapon_name() const {
    if (weapon_index < 0 || weapon_index > 3) return "?";
    return AppGame::language_english ? kNameEn[weapon_index] : kNameCh[weapon_index];
}

engine::Json WeaponData::to_json() const {
    engine::Json j = engine::Json::object();
    j["weapon_index"] = weapon_index;
    j["weapon_level"] = weapon_level;
    j["is_equip"] = is_equip;
    return j;
}

WeaponData WeaponData::from_json(const engine::Json& j) {
    if (!j.is_object()) throw std::runtime_error("a weapon is not an object");
    WeaponData d;
    // A member that is absent leaves its default untouched; a number written as 1.0 is a float to
    // the JSON library and throws.
    auto read_int = [&](const char* name, int& out) {
        auto it = j.find(name);
        if (it == j.end()) return;
        if (!it->is_number_integer()) throw std::runtime_error(std::string(name) + " is not an integer");
        out = it->get<int>();
    };
    read_int("weapon_index", d.weapon_index);
    read_int("weapon_level", d.weapon_level);
    if (auto it = j.find("is_equip"); it != j.end()) {
        if (!it->is_boolean()) throw std::runtime_error("is_equip is not true or false");
        d.is_equip = it->get<bool>();
    }
    return d;
}

std::string WeaponData::table_problem(const engine::Json& j) {
    if (!j.is_object()) return {};
    // Compares at 64 bits: 4294967297 could narrow to a valid-looking 1 as an int, but is reported
    // here. Absent or non-integer members give empty text, since types are from_json's concern.
    auto outside = [&](const char* name, std::int64_t count) -> std::string {
        auto it = j.find(name);
        if (it == j.end() || !it->is_number_integer()) return {};
        const bool inside = it->is_number_unsigned() ? it->get<std::uint64_t>() < static_cast<std::uint64_t>(count)
                                                     : it->get<std::int64_t>() >= 0 && it->get<std::int64_t>() < count;
        if (inside) return {};
        return std::string(name) + " " + it->dump() + " is outside 0 to " + std::to_string(count - 1);
    };
    std::string why = outside("weapon_index", KIND_COUNT);
    if (why.empty()) why = outside("weapon_level", LEVEL_COUNT);
    return why;
}
