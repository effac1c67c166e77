#pragma once
// What one battle's end screen tells about the run: how long it lasted, how many enemies fell
// and how much damage each attack skill dealt. The battle controller resets it when a battle
// opens and counts into it; the level reached and the coins are the controller's and the root's.
#include <array>

struct BattleStats {
    static constexpr int SKILL_COUNT = 9;  // attack skills 0 to 8

    /// Game-time seconds the battle ran before its outcome (pauses and boxes do not count).
    float time_alive = 0;
    /// Enemies and bosses killed.
    int kills = 0;
    /// Hit points taken off enemies by each attack skill (overkill not counted).
    std::array<long long, SKILL_COUNT> skill_damage{};

    /// Adds `amount` to skill `sk_index`; other indices (bombs from pick-ups) are not counted.
    void addDamage(int sk_index, int amount) {
        if (sk_index < 0 || sk_index >= SKILL_COUNT || amount <= 0) return;
        skill_damage[static_cast<std::size_t>(sk_index)] += amount;
    }
    /// The largest damage of any skill (0 when none dealt any).
    long long maxDamage() const {
        long long m = 0;
        for (long long d : skill_damage) m = d > m ? d : m;
        return m;
    }
};
