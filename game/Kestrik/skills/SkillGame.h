#pragma once
// One entry of the level-up offer list: the skill and the level it would be granted at.
struct SkillGame {
    int skill_level = 0;
    int skill_index = 0;

    bool operator==(const SkillGame&) const = default;
};
