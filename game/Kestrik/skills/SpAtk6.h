#pragma once
// The drone: flies diagonally at 6 units a second on each axis and turns back on the four
// screen-edge walls, remembering the last wall it turned on so that one wall turns it once. On
// its own timer (the skill's fourth value, in seconds, not sped up by attack speed) it fires a
// volley at the nearest enemies. It reads the owned drone record every step, so an upgrade
// changes the next volley at once and restarts the timer.
//
// Template: tag "bullet", a Body and a trigger collider on the hero-shot layer (the walls are on
// the wall layer).
#include "Kestrik/skills/SkillAll.h"
#include "engine/Node.h"

class SpAtk6 : public engine::Component {
public:
    static constexpr float SPEED = 6.0f;  // units per second along each axis

    void init(const SkillAll& t_data);

    void fixed_update() override;
    void on_trigger_enter(engine::Node& other) override;

    float direction_x() const { return move_x; }
    float direction_y() const { return move_y; }
    int last_wall() const { return coll_wide_index; }
    const SkillAll& skill() const { return skill_data; }

private:
    float move_x = 1;
    float move_y = 1;
    int coll_wide_index = -1;
    SkillAll skill_data;
};
