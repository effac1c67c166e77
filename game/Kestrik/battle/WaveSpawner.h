#pragma once
// The wave table's rules: the row a wave step loads, the map's enemy list, how a spawn lane fires
// on its timer, and where in the spawn rectangle an enemy is born.
// The battle controller holds the state these work on (the step's row, the lanes' timers and
// counts, the enemy list, under the names the battle's parts read) and makes the births.
#include <array>
#include <vector>

#include "Kestrik/data/BattleData.h"
#include "Kestrik/data/EnemyData.h"
#include "engine/Math.h"

class CsvTable;

namespace engine {
class Node;
}  // namespace engine

class WaveSpawner {
public:
    /// One entry per data line of a map's enemy table, first line first (a later entry of the same
    /// kind wins when an enemy looks its kind up).
    static std::vector<EnemyData> enemyList(const CsvTable& table);
    /// Wave step `step` (0 to 9) of a map's wave table: its column step + 1.
    static BattleData stepData(const CsvTable& table, int step);
    /// One fixed step of a lane that makes `per` enemies every `interval` seconds until `total`
    /// are out; `counter` and `count` are the lane's timer and count. Returns how many enemies are
    /// born now (already counted). An idle lane (kind below 0) and a full one leave the timer.
    static int laneStep(int kind, int total, int interval, int per, float dt, float& counter, int& count);
    /// A uniform point of the rectangle the markers span: x from [0] to [1], then y from [2] to
    /// [1], both ends included. A missing marker stands at the origin.
    static engine::Vec3 randomPoint(const std::array<engine::Node*, 3>& add_point);
};
