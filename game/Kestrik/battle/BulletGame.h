#pragma once
// The projectile of both sides. Its kind (bullet_index, set on the template) decides whom it
// hurts, whether the first enemy uses it up, whether it spins and whether it lingers as a poison
// puddle. Removal is deferred to the end of the frame, so a used-up projectile sets can_deal and
// ignores every further contact of the same step.
//
//   kind       side   "side"        "enemy_body"                       "role_body"
//   0, 3, 4    hero   destroyed     addHit(atk, 0), flies on           -
//   1          hero   passes        addHit(atk, 0), flies on           -
//   5, 12      hero   destroyed     addHit(atk, 1), used up            -
//   10         hero   destroyed     addHit(atk, 0), used up unless can_through (spins)
//   11, 13     hero   destroyed     addHit(atk, 0), flies on (11 spins)
//   103        enemy  destroyed     -                                  beAttack(atk, 0), used up
//   105, 112   enemy  destroyed     -                                  beAttack(atk, 1) while touching
//                                                                      and not poisoned; live 3 s / 4 s
#include "engine/Node.h"

class BulletGame : public engine::Component {
public:
    bool bullet_us = true;
    int bullet_index = 0;
    int bullet_atk = 0;
    int can_through = 0;
private:
    int can_deal = 0;
public:
    engine::Node* img_bullet = nullptr;
private:
    float bullet_angle = 0;
    float counter_bullet = 0;

public:
    /// Resets the projectile for a side; clears can_through, so callers set it afterwards.
    void init(bool is_us);

    bool used_up() const { return can_deal == 1; }
    /// The attack skill a hero projectile kind belongs to (10 darts, 1 the orbit, 5 the drone,
    /// 11 the shield's burst), -1 for kinds that no skill fires.
    static int skillOfKind(int kind);
    float spin_angle() const { return bullet_angle; }
    float seconds_alive() const { return counter_bullet; }

    void fixed_update() override;
    void on_trigger_enter(engine::Node& other) override;
    void on_trigger_stay(engine::Node& other) override;
};
