#pragma once
// The current wave step of a map, as its column of the wave table reads (overwritten at every
// step). The lane texts are "kind|count" and "interval|per spawn", or "x" for an idle lane.
#include <string>

class BattleData {
public:
    int step_time = 0;
    std::string enemy_add_str0;
    std::string enemy_add_str1;
    float hp_bs = 0;
    float atk_bs = 0;
    std::string enemy_add_time0;
    std::string enemy_add_time1;
    std::string big_bo_num;

    /// Lane 0: index 0 the enemy kind, index 1 the total count of the step.
    int getAddEnemyStep0(int index) const;
    /// Lane 0: index 0 the interval in seconds, index 1 the enemies per spawn.
    int getAddEnemyTime0(int index) const;
    int getAddEnemyStep1(int index) const;
    int getAddEnemyTime1(int index) const;

    /// Part `index` (0 or 1) of a "a|b" text as an integer; -1 for "x" or any other index.
    static int pairPart(const std::string& text, int index);
};
