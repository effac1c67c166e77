/*
 * Turns an index and a level into one offset in a flat sprite table. Every lookup ends in slot,
 * which checks the bounds, so an offset outside the table gives an empty name and a warning.
 */
#include "Kestrik/data/ResManager.h"

#include "Kestrik/skills/SkillAll.h"
#include "engine/Log.h"

namespace {

std::string slot(const std::vector<std::string>& table, int index, const char* table_name) {
    if (index >= 0 && static_cast<std::size_t>(index) < table.size())
        return table[static_cast<std::size_t>(index)];
    engine::log_warn("ResManager: ", table_name, " has no sprite ", index);
    return {};
}

}  // namespace

std::string ResManager::getSkillSprite(const SkillAll& t_data) const {
    return getSkillSprite(t_data.sk_index, t_data.sk_level);
}

std::string ResManager::getSkillSprite(int sk_index, int sk_level) const {
    if (sk_index >= 100) return slot(res_skill_base, sk_index - 100, "res_skill_base");
    // Must come before the offset rules: skill 2 at level 4 would give 2 * 4 + 4 = 12, the first
    // slot of skill 3.
    if (sk_level > 3) return slot(res_skill_atk_advance, sk_index, "res_skill_atk_advance");
    if (sk_index <= 3) return getWeaponSprite(sk_index, sk_level);
    return slot(res_skill_atk, sk_index * LEVELS + sk_level, "res_skill_atk");
}

std::string ResManager::getWeaponSprite(int weapon_index, int weapon_level) const {
    return slot(res_weapon, weapon_index * LEVELS + weapon_level, "res_weapon");
}
