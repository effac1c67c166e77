#pragma once
// The weapon inventory, in the order the weapons were gained. Stored whole as JSON:
//   {"weapon_list":[{"weapon_index":1,"weapon_level":0,"is_equip":true}]}
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Kestrik/data/WeaponData.h"

struct WeaponManager {
    std::vector<WeaponData> weapon_list;

    /// Empties the inventory.
    void init() { weapon_list.clear(); }

    /// The stored text: compact, members in declared order.
    std::string to_json_text() const;
    /// Parses a stored text. Empty text gives nothing and no error; text that is not a stored
    /// inventory gives nothing and sets `error` (with the line and column where it goes wrong
    /// when the JSON itself is broken; a number past what the JSON reader holds is such a text
    /// too). A record that reads but names a kind or level without a table row is left out of
    /// the result, and `dropped` (when given) gets one line for it: its place, text and why.
    static std::optional<WeaponManager> parse(std::string_view text, std::string& error,
                                              std::vector<std::string>* dropped = nullptr);
};
