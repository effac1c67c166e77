#pragma once
// The partner dog of a battle. It is not tied to the hero: while seeking it picks the nearest
// enemy within SEEK_RANGE, runs to it, bites the first enemy body it meets for a big hit, rests
// REST_TIME and seeks again. A target that vanishes on the way (killed by anything) also makes it
// rest. Its bite and speed come from partner 0's stored upgrade levels. Once the battle is
// decided it only idles.
//
// Template layout: the root (tag "partner") carries this component, a static body and a trigger
// circle on the hero's contact layer, which meets the enemies' hit boxes ("enemy_body"); sp_efx
// plays "dj" (idle), "xz" (running) and "gj" (the bite, once); efx_bite, when set, is the small
// impact that pops at the mouth with each bite.
#include <string>

#include "engine/Node.h"

namespace engine {
class Armature;
}

class SpDog : public engine::Component {
public:
    enum ACT : int { dj = 0, xz = 1, gj = 2, none = 3 };

    /// Enemies farther than this (to their position raised by AIM_RAISE) are not seen.
    static constexpr float SEEK_RANGE = 10.0f;
    /// The dog aims this far above an enemy's position, at its body rather than its feet.
    static constexpr float AIM_RAISE = 0.3f;
    /// Seconds of rest after a bite or a vanished target.
    static constexpr float REST_TIME = 1.0f;

    /// The dog's animation; its horizontal flip is the facing (flipped = facing left).
    engine::Armature* sp_efx = nullptr;
    /// The bite's impact effect (optional): shown and played once per bite, hidden when done.
    engine::Armature* efx_bite = nullptr;

    /// Act none then idle, no target, seeking, no rest.
    void init();
    /// Switches the act: the bite starts the rest and plays "gj" once; a request for the act
    /// already playing does nothing; none does nothing.
    void makeAct(ACT index);
    /// 0: bite damage, attack level * 10 + 10. 1: running speed in units per second,
    /// (speed level * 5 + 30) / 10. Other indices: 0. Levels are partner 0's stored ones.
    static float getValue(int index);
    /// Sets the facing: true faces left.
    void turnLeft(bool is_left);

    void fixed_update() override;
    void on_trigger_enter(engine::Node& other) override;

    // Read-only views of the private state, for the battle's readouts and for tests.
    ACT get_act_index() const { return act_index; }
    int get_act_state() const { return act_state; }
    float get_counter_delay() const { return counter_delay; }
    engine::Node* get_target_enemy() const { return target_enemy.get(); }

private:
    void onComplete(const std::string& name);
    void popBite(engine::Node& enemy);

    ACT act_index = none;
    int act_state = 0;  // 0 seeking, 1 chasing, 10 resting
    float counter_delay = 0;
    engine::NodeRef target_enemy;
};
