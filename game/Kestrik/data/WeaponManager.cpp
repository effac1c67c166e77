#include "Kestrik/data/WeaponManager.h"

#include <exception>

#include "engine/Json.h"

std::string WeaponManager::to_json_text() const {
    engine::Json list = engine::Json::array();
    for (const WeaponData& w : weapon_list) list.push_back(w.to_json());
    engine::Json j = engine::Json::object();
    j["weapon_list"] = std::move(list);
    return engine::json_text(j);
}

std::optional<WeaponManager> WeaponManager::parse(std::string_view text, std::string& error) {
    error.clear();
    if (text.empty()) return std::nullopt;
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
        try {
            m.weapon_list.push_back(WeaponData::from_json((*it)[i]));
        } catch (const std::exception& e) {
            error = "weapon_list[" + std::to_string(i) + "]: " + e.what();
            return std::nullopt;
        }
    }
    return m;
}
