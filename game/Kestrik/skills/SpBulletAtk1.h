#pragma once
// Laser bolt. It flies by the push it was given. On the arena's edge it goes; on an enemy it hits
// once and bursts into splinters, unless the enemy already carries this bolt's hit group, in
// which case it flies on through. Splinters share their parent's hit group, so they pass the
// enemy that split them; they are made with no splits left and end on the next enemy they hit.
//
// Template: tag "bullet", a Body and a trigger collider on the hero-shot layer; img_bolt and
// img_splinter, when set, are the two looks (the emitter sets can_jian before the first step).
#include "Kestrik/skills/SkillAll.h"
#include "engine/Node.h"

class SpBulletAtk1 : public engine::Component {
public:
    int bullet_atk = 0;
    /// Hit group: an enemy whose bullet_flash_index equals it is not hit again.
    int bullet_index = 0;
    bool bullet_is_left = false;
    /// Generations of splinters still allowed.
    int can_jian = 0;
    /// Optional pictures: the full bolt, and the thin splinter shown by a bolt that may not split.
    engine::Node* img_bolt = nullptr;
    engine::Node* img_splinter = nullptr;

    void init(const SkillAll& t_data, int t_atk, bool is_left);

    const SkillAll& skill() const { return skill_data; }
    /// The bolt has hit its enemy and is waiting for the end of the frame to go.
    bool used_up() const { return used_up_; }

    void start() override;
    void on_trigger_enter(engine::Node& other) override;

private:
    SkillAll skill_data;
    // Removal waits for the end of the frame; a bolt that has hit ignores the rest of its step,
    // so two enemies entered together cost one bolt one hit, not two bursts.
    bool used_up_ = false;
};
