#pragma once
// The skills of the current battle: the list the hero owns, and the offer list of each level-up.
// Records come from the two skill tables (CsvManager::skill_atk_data and skill_base_data, in the
// language of the moment).
//
// Attack skills (table skill_atk_data, data line index * 6 + level; the sixth line of a block is
// reserved). Cooldowns are divided by AppGame::base_atk_speed unless noted.
//   0 darts      v0 count (2, 3 and 8 pick spreads)  v1 pierce flag        v2 cooldown
//   1 laser      v0 bolts, 1 to 4                    v1 splinters per hit  v2 cooldown
//   2 shells     v0 shells per volley                v1 blast size, %      v2 cooldown
//   3 flames     v0 flame nodes, 0 to 2              v1 length, %          v2 1 = spin, else face
//   4 orbit      v0 bullets                          v1 on/off phase length (<= 0: always on)
//   5 strikes    v0 most enemies per volley          v1 cooldown
//   6 drone      v0 most targets per volley          v1 1 = every kind     v2 damage multiplier
//                v3 seconds between volleys (not divided)
//   7 aura       v0 size, %
//   8 shield     v0 seconds up (not divided)         v1 cooldown while down  v2 1 = burst on end
// Weapon kinds 0 to 3 are attack skills 0 to 3: the equipped weapon is the battle's first skill.
//
// Base skills (table skill_base_data, data line index - 100): value = amount * (level + 1).
//   100 attack speed, 101 coins, 102 attack, 103 move speed, 104 experience, 105 pickup range,
//   106 coin drop chance, 107 max health, 108 defence (the hero applies them, SpRole), and
//   109 the full heal, which is never owned. Each of 100 to 108 names, in its table, the attack
//   skill whose level 4 it unlocks.
//
// Users look skills up by index every time (getGameSkillByIndex), so a granted upgrade takes
// effect at once.
#include <optional>
#include <string>
#include <vector>

#include "Common/SingletonComponent.h"
#include "Kestrik/skills/SkillAll.h"
#include "Kestrik/skills/SkillGame.h"

class CsvTable;
struct WeaponManager;

class SkillManager : public SingletonComponent<SkillManager> {
public:
    static constexpr int ATK_SKILL_COUNT = 9;     // attack skills 0 to 8
    static constexpr int ATK_ROWS_PER_SKILL = 6;  // data lines per attack skill in its table
    static constexpr int ATK_MAX_LEVEL = 3;       // the last ordinary level
    static constexpr int ATK_ADVANCED_LEVEL = 4;  // the advanced form
    static constexpr int BASE_SKILL_FIRST = 100;
    static constexpr int BASE_SKILL_LAST = 108;  // the last one that can be owned
    static constexpr int BASE_SKILL_HEAL = 109;  // the full heal
    static constexpr int BASE_MAX_LEVEL = 3;
    static constexpr int WEAPON_KIND_COUNT = 4;  // weapon kinds are attack skills 0 to 3

    /// Skills owned in this battle, at most one record per index, in the order gained.
    std::vector<SkillAll> game_skill_list;
    /// The offers built by the last makeSkill, shuffled.
    std::vector<SkillGame> lvup_skill_list;

    /// Attack skill `t_index` at `t_level`. Throws TableError (file, line, column) when the table
    /// lacks the row or a value is not a number.
    SkillAll getSkillAtkData(int t_index, int t_level) const;
    /// Base skill `t_index` (100 to 109) at `t_level`: the value is the table's amount times
    /// level + 1, and "{0}" in the description receives it in its shortest form (10, 2.5). The
    /// first offer (level 0) of 100 to 108 carries the trigger line in skill_trigger.
    SkillAll getSkillBaseData(int t_index, int t_level) const;

    /// Starts the battle's list from the equipped weapon(s) of the root's inventory.
    /// `start_weapon` (a weapon kind, 0 to 3) is used only when no weapon is equipped, as quick
    /// battles started from the command line need; it is kept nowhere. Throws
    /// std::invalid_argument for a kind outside 0 to 3.
    void initGame(std::optional<int> start_weapon = std::nullopt);
    /// Starting weapon kind for battles opened from the command line, used when initGame gets
    /// none and no weapon is equipped. Kept in memory only.
    std::optional<int> quick_battle_weapon;
    /// The same with the inventory given.
    void initGame(const WeaponManager& weapons, std::optional<int> start_weapon = std::nullopt);

    /// Rebuilds lvup_skill_list: every skill that can still grow, at its next level, shuffled;
    /// the full heal alone when nothing can.
    void makeSkill();
    /// Whether attack skill `t_index` may take its advanced form: an owned base skill unlocks it.
    bool isCanAdvance(int t_index) const;
    /// Grants a skill: replaces the owned record of the same index (timers start again), or
    /// appends it.
    void addGameSkillList(const SkillAll& t_data);
    /// The owned record with that index, or null. The pointer stays valid until the list next
    /// changes; callers that fire the skill update its timer through it.
    SkillAll* getGameSkillByIndex(int t_index);
    const SkillAll* getGameSkillByIndex(int t_index) const;

    /// After a change of language (the tables were read again): every owned record takes its
    /// name, description and trigger line from the tables; level, values and timers stay.
    void dealLanguage();

    /// A float in its shortest plain form: 10 -> "10", 2.5 -> "2.5", 0.1 -> "0.1".
    static std::string formatValue(float value);

private:
    const CsvTable& atkTable() const;
    const CsvTable& baseTable() const;
};
