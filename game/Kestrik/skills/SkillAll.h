#pragma once
// One skill of a battle, as the hero owns it or as a level-up offers it. Records are built fresh
// from the skill tables for every level (SkillManager::getSkillAtkData / getSkillBaseData) and
// never shared between battles, so an upgrade starts its timers from zero.
//
// Indices: attack skills 0 to 8 (levels 0 to 3, and 4 for the advanced form), base skills 100 to
// 109 (levels 0 to 3; 109 is the full heal, offered only when nothing else can grow).
#include <array>
#include <string>

struct SkillAll {
    int sk_index = 0;
    int sk_level = 0;
    std::string skill_name;
    /// The description as the screen shows it.
    std::string skill_info;
    /// The yellow second line of a base skill's first offer: what the skill unlocks
    /// ("触发..." in Chinese). Empty on every other record. Kept apart from `skill_info` because
    /// the screen draws it as its own yellow text.
    std::string skill_trigger;
    /// Meaning by skill: see SkillManager.h. Base skills fill only [0].
    std::array<float, 4> skill_value{};
    /// Base skills: the attack skill whose advanced form this one unlocks; 0 on attack skills.
    int skill_ad_index = 0;
    /// Seconds counted toward the next firing.
    float start_time = 0;
    /// Running hit-group number handed to each laser bolt.
    int flash_index = 0;

    bool is_base() const { return sk_index >= 100; }
    /// The description with the trigger line under it, for logs and plain-text readers.
    std::string full_info() const {
        return skill_trigger.empty() ? skill_info : skill_info + "\n" + skill_trigger;
    }
};
