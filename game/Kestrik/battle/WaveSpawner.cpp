/*
 * Turns parsed table cells into enemy entries and wave-step records, and works out lane births and
 * birth points. Nothing is kept between calls: a lane's timer and count belong to the caller and
 * are changed through references.
 */
#include "Kestrik/battle/WaveSpawner.h"

#include "Common/table/CsvTable.h"
#include "engine/Node.h"
#include "engine/Random.h"

std::vector<EnemyData> WaveSpawner::enemyList(const CsvTable& table) {
    std::vector<EnemyData> list;
    for (std::size_t r = 0; r < table.rows(); ++r) {
        EnemyData d;
        d.en_hp = table.get_int(1, r);
        d.en_atk = table.get_int(2, r);
        d.speed_min = table.get_float(3, r);
        d.speed_max = table.get_float(4, r);
        d.en_id = table.get_int(5, r);
        list.push_back(d);
    }
    return list;
}

BattleData WaveSpawner::stepData(const CsvTable& table, int step) {
    // The wave table lies on its side compared with the enemy table: a step is a column and the
    // rows are its fields, so step 0 reads column 1.
    const std::size_t c = static_cast<std::size_t>(step) + 1;
    BattleData b;
    b.step_time = table.get_int(c, 0);
    b.enemy_add_str0 = table.get(c, 1);
    b.enemy_add_str1 = table.get(c, 2);
    b.hp_bs = table.get_float(c, 3);
    b.atk_bs = table.get_float(c, 4);
    b.enemy_add_time0 = table.get(c, 5);
    b.enemy_add_time1 = table.get(c, 6);
    b.big_bo_num = table.get(c, 7);
    return b;
}

int WaveSpawner::laneStep(int kind, int total, int interval, int per, float dt, float& counter, int& count) {
    // The total is tested before a batch, not within it: with total 10 and per 4 the count goes 4,
    // 8, 12, and only then does the lane stop.
    if (kind < 0 || count >= total) return 0;
    counter += dt;
    if (counter < static_cast<float>(interval)) return 0;
    counter = 0;  // the overshoot is dropped
    // "x" timing reads as -1 per spawn: the timer fires on every step and nobody is born.
    const int born = per > 0 ? per : 0;
    count += born;
    return born;
}

engine::Vec3 WaveSpawner::randomPoint(const std::array<engine::Node*, 3>& add_point) {
    engine::Random& rng = engine::shared_random();
    const engine::Vec3 p0 = add_point[0] ? add_point[0]->position() : engine::Vec3{};
    const engine::Vec3 p1 = add_point[1] ? add_point[1]->position() : engine::Vec3{};
    const engine::Vec3 p2 = add_point[2] ? add_point[2]->position() : engine::Vec3{};
    // Both draws advance the shared generator, so swapping them would change the points a given
    // seed produces.
    const float x = rng.range(p0.x, p1.x);
    const float y = rng.range(p2.y, p1.y);
    return {x, y, 0};
}
