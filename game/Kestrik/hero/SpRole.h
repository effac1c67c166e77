#pragma once
// The hero of a battle. Each fixed step it walks by the virtual joystick, picks its act (idle or
// moving), runs the skills that work from the hero and counts down its short-lived states
// (poison, the immunity after a revive). It takes every hit from the enemy side, turns the battle
// into a loss when its health runs out, and carries the revive, the heal effect and the shield.
//
// Health lives outside the hero: the maximum is AppGame::base_hp_add, the damage taken in this
// battle AppGame::game_del_hp, and the battle display shows the difference.
//
// Builder wires (HeroTemplate): sp_efx (the body's armature, "game_dj"/"game_xz"; its flip is the
// facing, flipped = facing left), jiaxue_efx ("jiaxue"), img_wudi, and the skill holders
// fire_layer, efx_buff5 ("dj"/"gj"), atk4_layer, atk7_layer, sp_area, sp_fire, sp_bullet_atk4.
// The battle screen wires joysk, the on-screen stick in the head-up display, battle (the battle
// controller, as far as the hero needs it) and skill_emitters. Without a battle the hero walks and
// takes hits, and nothing else hears of them.
#include <vector>

#include "engine/Node.h"

namespace engine {
class Armature;
class Joystick;
}  // namespace engine

class HeroBattle;
class SkillEmitters;

class SpRole : public engine::Component {
public:
    /// Acts of the body's armature.
    static constexpr int ACT_IDLE = 10;
    static constexpr int ACT_MOVE = 0;
    /// World units per second at base_move_add 1, whatever the stick's deflection.
    static constexpr float MOVE_SPEED = 3.5f;
    /// Seconds of immunity after a revive, and of poison after a poisoning hit.
    static constexpr float RELIVE_IMMUNE_TIME = 2.0f;
    static constexpr float POISON_TIME = 1.0f;

    // ---- Fields, in the editor's order ----------------------------------------------------------
    HeroBattle* battle = nullptr;
    SkillEmitters* skill_emitters = nullptr;
    engine::Joystick* joysk = nullptr;
    engine::Armature* sp_efx = nullptr;
    engine::Armature* jiaxue_efx = nullptr;

private:
    int act_index = ACT_IDLE;

public:
    engine::Node* img_wudi = nullptr;
    engine::Node* fire_layer = nullptr;
    engine::Armature* efx_buff5 = nullptr;

private:
    int wudi_state = 0;
    float wudi_time = 0;
    float counter_wudi = 0;

public:
    int can_relive = 0;

private:
    float counter_relive = 0;
    float fire_roation = 0;

public:
    std::vector<engine::Node*> sp_fire;

private:
    float atk4_roation = 0;
    float atk4_time = 0;
    float atk4_state = 0;

public:
    engine::Node* atk4_layer = nullptr;
    std::vector<engine::Node*> sp_bullet_atk4;
    engine::Node* atk7_layer = nullptr;
    engine::Node* sp_area = nullptr;
    bool is_poision = false;

private:
    float counter_poision = 0;
    bool init_skill_atk6 = false;
    bool init_skill_atk4 = false;

public:
    // ---- Operations -------------------------------------------------------------------------------
    void fixed_update() override;
    /// An enemy's solid body touching the hero's: the enemy strikes (EnemyGame::touchRole). Taken
    /// on the hero's side, the only side where it acts.
    void on_collision_stay(engine::Node& other) override;

    /// Battle start: back to the origin with every state cleared, the battle values reset
    /// (AppGame::resetBattleValues), then the owned skills on top as initGameSkill applies them.
    void init();
    /// Bonus values back to their defaults from the stored stats (AppGame::resetBonusValues),
    /// then the owned skills on top.
    void initGameSkill();
    /// One hit of `t_atk` raw damage; `type` 1 poisons, 0 is any other hit.
    void beAttack(int t_atk, int type);
    /// Revive: counts the revive, 2 seconds of immunity, and the battle goes on at full health.
    void makeRelive();
    /// Plays the heal effect once and hides it when it ends.
    void makeJiaxue();
    /// Full health: the damage taken back to 0, the display redrawn, the heal effect played.
    void heal();
    /// Raises the shield for `time` seconds.
    void makeWuDi(float time);
    /// Plays the strike aura's attack once, then its idle again.
    void makeEfxBuff5();
    void turnLeft(bool is_left);
    /// ACT_IDLE or ACT_MOVE; the armature restarts only when the act changes.
    void makeEfxAct(int index);

    // ---- Read-only views for the battle display and tests ----------------------------------------
    int act() const { return act_index; }
    bool facing_left() const;
    bool shield_up() const { return wudi_state == 1; }
    float relive_time_left() const { return counter_relive; }

private:
    // The skill steps of the fixed step and of initGameSkill, over the battle's owned skills
    // (SkillManager); a skill not owned does nothing.
    void dealSkillAtk4();        // the orbiting bullets and their on/off phases
    void dealSkillAtk3();        // the flames ahead of or around the hero
    void dealSkillEmitters();    // darts, laser, shells, strike, and the shield's cycle
    void applyBaseSkills();      // base skills 100 to 108 onto the bonus values
    void applyAtkSkillNodes();   // aura, strike aura, drone, orbit and flame nodes

    void dealMove(float dt);
};
