/*
 * Fills ResManager's sprite name tables, which are flat lists read by computed index, so the order
 * of the pushes is the data format. Only names are built; no picture is loaded here.
 */
#include "scene/ResTables.h"

#include <string>

#include "Kestrik/data/ResManager.h"
#include "engine/Node.h"

namespace content {

void fill_res_manager(ResManager& res) {
    constexpr int weapon_kinds = 4, attack_skills = 9, base_skills = 10;
    // Clearing first lets the tables be filled again without doubling them.
    res.res_weapon.clear();
    res.res_skill_atk.clear();
    res.res_skill_atk_advance.clear();
    res.res_skill_base.clear();
    // Level runs fastest: a weapon is at kind * LEVELS + level. The attack table below copies from
    // this one, so this loop must come first.
    for (int kind = 0; kind < weapon_kinds; ++kind)
        for (int level = 0; level < ResManager::LEVELS; ++level)
            res.res_weapon.push_back("weapons/weapon_" + std::to_string(kind) + "_" + std::to_string(level));
    // Attack skills 0 to 3 are the weapons: their slots repeat the weapon art.
    for (int index = 0; index < attack_skills; ++index)
        for (int level = 0; level < ResManager::LEVELS; ++level)
            res.res_skill_atk.push_back(
                index < weapon_kinds
                    ? res.res_weapon[static_cast<std::size_t>(index * ResManager::LEVELS + level)]
                    : "skills/atk_" + std::to_string(index) + "_" + std::to_string(level));
    // One entry per skill, with no levels.
    for (int index = 0; index < attack_skills; ++index)
        res.res_skill_atk_advance.push_back("skills/adv_" + std::to_string(index));
    // Names start at 100 but positions at 0: entry 9 is skills/base_109.
    for (int index = 0; index < base_skills; ++index)
        res.res_skill_base.push_back("skills/base_" + std::to_string(100 + index));
}

ResManager& build_res_manager(engine::Node& parent) {
    ResManager& res = parent.add_child("res_manager").add_component<ResManager>();
    fill_res_manager(res);
    return res;
}

}  // namespace content
