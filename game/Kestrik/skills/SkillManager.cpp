/*
 * Builds skill records from the two skill tables and keeps the battle's two lists. initGame fills
 * game_skill_list, makeSkill reads it to write lvup_skill_list, and addGameSkillList puts a
 * granted record back, which changes what the next makeSkill offers. An offer holds only a level
 * and an index, so the full record has to be built with getSkillAtkData or getSkillBaseData before
 * it can be granted. Both need a live CsvManager and throw std::runtime_error without one.
 */
#include "Kestrik/skills/SkillManager.h"

#include <charconv>
#include <stdexcept>

#include "Kestrik/core/AppGame.h"
#include "Kestrik/data/CsvManager.h"
#include "Common/table/CsvTable.h"
#include "Kestrik/data/WeaponManager.h"
#include "engine/Compat.h"
#include "engine/Log.h"

namespace {

// The search resumes after the inserted text, so a replacement that contains the pattern is not
// expanded again. The pattern must not be empty: it would match at every position and the loop
// would not end.
void replace_all(std::string& text, std::string_view what, std::string_view with) {
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
}

}  // namespace

// ---- Tables --------------------------------------------------------------------------------------

const CsvTable& SkillManager::atkTable() const {
    const CsvManager* csv = CsvManager::Instance();
    if (!csv)
        throw std::runtime_error(
            "SkillManager: the skill tables are not loaded (no CsvManager in the scene)");
    return csv->skill_atk_data;
}

const CsvTable& SkillManager::baseTable() const {
    const CsvManager* csv = CsvManager::Instance();
    if (!csv)
        throw std::runtime_error(
            "SkillManager: the skill tables are not loaded (no CsvManager in the scene)");
    return csv->skill_base_data;
}

std::string SkillManager::formatValue(float value) {
    // Shortest round-trip digits in plain notation: what a player expects to read ("10", "2.5").
    char buf[64];
    auto res = engine::to_chars_fixed(buf, buf + sizeof buf, value);
    if (res.ec != std::errc{}) return std::to_string(value);  // no float needs 64 characters
    return std::string(buf, res.ptr);
}

SkillAll SkillManager::getSkillAtkData(int t_index, int t_level) const {
    const CsvTable& table = atkTable();
    // Skill 2 at level 3 reads row 2 * 6 + 3 = 15. The level must stay below 6, or the row falls
    // in the next skill's block.
    const std::size_t row = static_cast<std::size_t>(t_index * ATK_ROWS_PER_SKILL + t_level);
    SkillAll data;
    data.sk_index = t_index;
    data.sk_level = t_level;
    data.skill_name = table.get(0, row);
    data.skill_info = table.get(1, row);
    // Columns 0 and 1 hold the texts, so value j comes from column j + 2.
    for (std::size_t j = 0; j < data.skill_value.size(); ++j)
        data.skill_value[j] = table.get_float(j + 2, row);
    return data;
}

SkillAll SkillManager::getSkillBaseData(int t_index, int t_level) const {
    const CsvTable& table = baseTable();
    // Base skills have one row each, so 103 reads row 3 whatever the level; the level only scales
    // the value.
    const std::size_t row = static_cast<std::size_t>(t_index - BASE_SKILL_FIRST);
    SkillAll data;
    data.sk_index = t_index;
    data.sk_level = t_level;
    data.skill_name = table.get(0, row);
    data.skill_value = {};
    // An amount of 10 gives 10 at level 0 and 30 at level 2. The other values stay zero.
    data.skill_value[0] = static_cast<float>(table.get_int(3, row) * (t_level + 1));
    data.skill_ad_index = table.get_int(5, row);
    data.skill_info = table.get(2, row);
    // Must follow both the value and the description, since it writes one into the other.
    replace_all(data.skill_info, "{0}", formatValue(data.skill_value[0]));
    if (t_level == 0 && t_index != BASE_SKILL_HEAL)
        data.skill_trigger =
            (AppGame::language_english ? std::string() : std::string("触发")) + table.get(4, row);
    return data;
}

void SkillManager::dealLanguage() {
    for (SkillAll& owned : game_skill_list) {
        // A fresh record is built at the same index and level, and only its texts are copied over.
        // A base skill above level 0 therefore ends with the default trigger line, as a newly
        // built one does.
        const SkillAll fresh = owned.is_base() ? getSkillBaseData(owned.sk_index, owned.sk_level)
                                               : getSkillAtkData(owned.sk_index, owned.sk_level);
        owned.skill_name = fresh.skill_name;
        owned.skill_info = fresh.skill_info;
        owned.skill_trigger = fresh.skill_trigger;
    }
}

// ---- Battle list -----------------------------------------------------------------------------------

void SkillManager::initGame(std::optional<int> start_weapon) {
    const AppGame* app = AppGame::Instance();
    // An explicit start_weapon wins over quick_battle_weapon. With no AppGame, a default-built
    // inventory stands in.
    initGame(app ? app->weaponManager : WeaponManager{}, start_weapon ? start_weapon : quick_battle_weapon);
}

void SkillManager::initGame(const WeaponManager& weapons, std::optional<int> start_weapon) {
    // Checked before the list is cleared, so a bad kind leaves the previous list untouched. It
    // throws even when an equipped weapon would have made the kind irrelevant.
    if (start_weapon && (*start_weapon < 0 || *start_weapon >= WEAPON_KIND_COUNT))
        throw std::invalid_argument("SkillManager.initGame: weapon kind " + std::to_string(*start_weapon) +
                                    " does not exist (kinds are 0 to 3)");
    game_skill_list.clear();
    for (const WeaponData& t_data : weapons.weapon_list) {
        if (!t_data.is_equip) continue;
        engine::log("t_data.weapon_name = ", t_data.weapon_name());
        engine::log("t_data.weapon_index = ", t_data.weapon_index);
        engine::log("t_data.weapon_level = ", t_data.weapon_level);
        game_skill_list.push_back(getSkillAtkData(t_data.weapon_index, t_data.weapon_level));
    }
    // The fallback weapon starts at level 0. With nothing equipped and no start weapon, the list
    // stays empty.
    if (game_skill_list.empty() && start_weapon) {
        engine::log("SkillManager.initGame: no weapon equipped; starting with weapon kind ", *start_weapon);
        game_skill_list.push_back(getSkillAtkData(*start_weapon, 0));
    }
}

// An unowned skill is offered at level 0 and an owned one at its level plus one. An attack skill
// at level 3 is offered level 4 only if isCanAdvance agrees, and at level 4 it drops out; base
// skills drop out at level 3.
void SkillManager::makeSkill() {
    lvup_skill_list.clear();
    for (int i = 0; i < ATK_SKILL_COUNT; ++i) {
        const SkillAll* owned = getGameSkillByIndex(i);
        if (!owned) {
            lvup_skill_list.push_back({0, i});
        } else if (owned->sk_level < ATK_MAX_LEVEL) {
            lvup_skill_list.push_back({owned->sk_level + 1, i});
        } else if (owned->sk_level == ATK_MAX_LEVEL && isCanAdvance(i)) {
            lvup_skill_list.push_back({ATK_ADVANCED_LEVEL, i});
        }
    }
    for (int i = BASE_SKILL_FIRST; i <= BASE_SKILL_LAST; ++i) {
        const SkillAll* owned = getGameSkillByIndex(i);
        if (!owned) {
            lvup_skill_list.push_back({0, i});
        } else if (owned->sk_level < BASE_MAX_LEVEL) {
            lvup_skill_list.push_back({owned->sk_level + 1, i});
        }
    }
    lvup_skill_list = AppGame::RandomSortList(lvup_skill_list);
    // Added only to an empty list, so the heal never competes with another offer.
    if (lvup_skill_list.empty()) lvup_skill_list.push_back({0, BASE_SKILL_HEAL});
}

// The base skill's level does not matter: owning it at level 0 is enough. Attack records are
// passed over by index because getSkillAtkData does not fill their skill_ad_index.
bool SkillManager::isCanAdvance(int t_index) const {
    for (const SkillAll& s : game_skill_list)
        if (s.sk_index >= BASE_SKILL_FIRST && s.skill_ad_index == t_index) return true;
    return false;
}

// The whole record is overwritten, start_time included, and keeps its place in the list. An append
// may move the vector's storage, so pointers from getGameSkillByIndex must be fetched again
// afterwards.
void SkillManager::addGameSkillList(const SkillAll& t_data) {
    bool replaced = false;
    for (SkillAll& s : game_skill_list) {
        if (s.sk_index == t_data.sk_index) {
            s = t_data;
            replaced = true;
        }
    }
    if (!replaced) game_skill_list.push_back(t_data);
}

SkillAll* SkillManager::getGameSkillByIndex(int t_index) {
    for (SkillAll& s : game_skill_list)
        if (s.sk_index == t_index) return &s;
    return nullptr;
}

const SkillAll* SkillManager::getGameSkillByIndex(int t_index) const {
    for (const SkillAll& s : game_skill_list)
        if (s.sk_index == t_index) return &s;
    return nullptr;
}
