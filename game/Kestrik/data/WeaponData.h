#pragma once
// One owned weapon: its kind (0 to 3, also the attack skill it grants), its level (0 to 3, shown
// as level + 1 stars) and whether it is the equipped one.
#include <string>

#include "engine/Json.h"

struct WeaponData {
    static constexpr int KIND_COUNT = 4;   // kinds with a row in the tables: 0 to 3
    static constexpr int LEVEL_COUNT = 4;  // levels with a row in the tables: 0 to 3

    int weapon_index = 0;
    int weapon_level = 0;
    bool is_equip = false;

    /// The kind's display name in the current language.
    std::string weapon_name() const;

    /// The stored form: {"weapon_index":0,"weapon_level":0,"is_equip":false}, members in this order.
    engine::Json to_json() const;
    /// Reads the stored form. Absent members keep their defaults; a member of the wrong type, or
    /// something that is not an object, throws std::runtime_error saying which.
    static WeaponData from_json(const engine::Json& j);
    /// Why a stored record that reads names no weapon of the tables (a kind or level outside
    /// 0 to 3, judged on the stored number before it is narrowed to int), or empty text.
    static std::string table_problem(const engine::Json& j);
};
