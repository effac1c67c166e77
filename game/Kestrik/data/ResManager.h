#pragma once
// The sprite tables the level-up, weapon, reward and sign-in screens show for skills and
// weapons. The tables are content: the scene builder fills them (content/scene/ResTables).
//
//   res_weapon             kind * 4 + level (kinds 0 to 3, levels 0 to 3): weapons, and attack
//                          skills 0 to 3 at levels 0 to 3
//   res_skill_atk          index * 4 + level: attack skills 4 to 8 at levels 0 to 3 (the slots of
//                          0 to 3 repeat the weapon sprites and are not read by the rule)
//   res_skill_atk_advance  attack skill index: every attack skill at level 4
//   res_skill_base         base skill index - 100
#include <string>
#include <vector>

#include "Common/SingletonComponent.h"

struct SkillAll;

class ResManager : public SingletonComponent<ResManager> {
public:
    static constexpr int LEVELS = 4;  // sprites per weapon kind and per attack skill

    std::vector<std::string> res_weapon;
    std::vector<std::string> res_skill_atk;
    std::vector<std::string> res_skill_atk_advance;
    std::vector<std::string> res_skill_base;

    /// The icon of a skill record: base skill -> res_skill_base; attack skill above level 3 ->
    /// its advanced sprite; attack skills 0 to 3 -> the weapon sprite of that level; others ->
    /// res_skill_atk. Empty (and logged) when the table has no such slot.
    std::string getSkillSprite(const SkillAll& t_data) const;
    std::string getSkillSprite(int sk_index, int sk_level) const;
    /// The sprite of a weapon of kind `weapon_index` at `weapon_level`.
    std::string getWeaponSprite(int weapon_index, int weapon_level) const;
};
