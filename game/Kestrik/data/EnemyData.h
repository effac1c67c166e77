#pragma once
// One entry of a map's enemy table: base attack and hit points, the range of move speeds and
// the enemy kind it describes (0 to 9 enemies, 10 to 12 bosses).

class EnemyData {
public:
    int en_atk = 0;
    int en_hp = 0;
    float speed_min = 0;
    float speed_max = 0;
    int en_id = 0;

    /// A uniform random speed between speed_min and speed_max, both included.
    float getSpeed() const;
};
