#include "Kestrik/data/WeaponManager.h"

#include <stdexcept>

#include "engine/Json.h"

std::string WeaponManager::to_json_text() const {
    engine::Json list = engine::Json::array();
    for (const WeaponData& w : weapon_list) list.push_back(w.to_json());
    engine::Json j = engine::Json::object();
    j["weapon_list"] = std::move(list);
    return engine::json_text(j);
}

std::optional<WeaponManager> WeaponManager::parse(std::string_view text, std::string& error,
                                                  std::vector<std::string>* dropped) {
    error.clear();
    if (dropped) dropped->clear();
    if (text.empty()) return std::nullopt;
    // Any failure of the JSON reader (a syntax error, but also a number too large to hold, which
    // it reports as out of range) makes the text unreadable rather than ending the app.
    try {
        auto j = engine::parse_json(text, error);
        if (!j) return std::nullopt;
        if (!j->is_object()) {
            error = "not a JSON object";
            return std::nullopt;
        }
        WeaponManager m;
        auto it = j->find("weapon_list");
        if (it == j->end()) return m;  // a record without the list is an empty inventory
        if (!it->is_array()) {
            error = "weapon_list is not a list";
            return std::nullopt;
        }
        for (std::size_t i = 0; i < it->size(); ++i) {
            const engine::Json& record = (*it)[i];
            const std::string place = "weapon_list[" + std::to_string(i) + "]";
            WeaponData d;
            try {
                d = WeaponData::from_json(record);
            } catch (const std::runtime_error& e) {
                error = place + ": " + e.what();
                return std::nullopt;
            }
            // A kind or level without a row would read the wrong skill row, or none, at every
            // battle start; the weapon is left out and the rest of the inventory kept.
            if (std::string why = WeaponData::table_problem(record); !why.empty()) {
                if (dropped) dropped->push_back(place + " " + engine::json_text(record) + ": " + why);
                continue;
            }
            m.weapon_list.push_back(d);
        }
        return m;
    } catch (const engine::Json::exception& e) {
        error = e.what();
        return std::nullopt;
    }
}
