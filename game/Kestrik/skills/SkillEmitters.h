#pragma once
// The skill emitters of a battle: they turn an owned skill into projectiles and effects in the
// battle's layers. Cooldowns live in the owned record (start_time, divided by base_atk_speed where
// the skill says so), laser hit groups in its flash_index; the emitters keep nothing of their own.
// The hero calls most of them once per fixed step; the laser bolts and the drone call the others
// through the battle controller, which forwards. Positions are world positions.
//
// What the hero does in answer (its strike aura, its shield) stays with the hero: the emitters
// only report that it is due.
//
// Builder wires (content/scene/BattleScreen): sp_layer and bullet_layer (the battle's layers) and
// the seven templates; the battle controller and the hero hold the component.
#include <string>
#include <vector>

#include "engine/Math.h"
#include "engine/Node.h"
#include "engine/Scene.h"

struct SkillAll;

class SkillEmitters : public engine::Component {
public:
    static constexpr float DART_FORCE = 400, LASER_FORCE = 800, SPLINTER_FORCE = 1000;
    static constexpr float DRONE_SHOT_FORCE = 1200, SHIELD_BURST_FORCE = 1000;
    static constexpr float STRIKE_RANGE = 8, DRONE_RANGE = 4, SHELL_SPREAD = 4;

    engine::Node* sp_layer = nullptr;
    engine::Node* bullet_layer = nullptr;
    engine::Template sp_bullet_atk0, sp_bullet_atk1, sp_bullet_atk6, sp_bullet_atk8;
    engine::Template efx_atk2, efx_atk5, sp_atk6;

    /// Darts from `pos` the way the hero faces: 2, 3 and 8 darts fan out, other counts fly ahead.
    void addBullet_skill_atk0(SkillAll& skill_data, engine::Vec3 pos, int t_atk, bool is_left);
    /// Laser bolts ahead, behind, then up and down; each bolt gets its own hit group.
    void addBullet_skill_atk1(SkillAll& skill_data, engine::Vec3 pos, int t_atk, bool is_left);
    /// Splinters of a bolt that hit, in a fan of +-45 degrees about the bolt's angle, sharing its
    /// hit group. No cooldown, no sound.
    void addBullet_skill_atk1_tan(const SkillAll& skill_data, engine::Vec3 pos, float t_angle, int t_atk,
                                  bool is_left, int t_index, int tan_count);
    /// Shells falling at random spots within 4 units of `pos` on each axis.
    void addBullet_skill_atk2(SkillAll& skill_data, engine::Vec3 pos, int t_atk);
    /// Strikes on random attackable enemies within 8 units of `hero`. True when at least one was
    /// struck: the hero's strike aura plays then.
    bool addBullet_skill_atk5(SkillAll& skill_data, engine::Vec3 hero);
    /// Launches the drone at `pos` (once per battle, by the hero).
    void addBullet_skill_atk6(const SkillAll& t_data, engine::Vec3 pos);
    /// A drone volley at the nearest enemies within 4 units of `pos`.
    void addBullet_skill_atk6_jg(const SkillAll& t_data, engine::Vec3 pos);
    /// Counts the shield's cooldown (the hero calls it only while the shield is down). True when
    /// it has run out: the shield goes up for value 0 seconds, not sped up by the attack speed.
    bool addBullet_skill_atk8(SkillAll& skill_data);
    /// The shield has dropped: eight bullets in a ring about `hero` when the skill bursts (value 2
    /// is 1), nothing otherwise.
    void addBullet_skill_atk8_break(const SkillAll& skill_data, engine::Vec3 hero);

    /// Appends the name of every field that is not wired to `missing`.
    void missing_wiring(std::vector<std::string>& missing) const;

private:
    engine::Node* instance(const engine::Template& t, engine::Node* layer, engine::Vec3 pos, float rot = 0);
};
