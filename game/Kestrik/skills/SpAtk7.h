#pragma once
// The aura around the hero: stays on the hero and hurts every enemy body inside it, as often as
// the enemy's own area lockout lets it.
#include "engine/Node.h"

class SpAtk7 : public engine::Component {
public:
    void fixed_update() override;
    void on_trigger_stay(engine::Node& other) override;
};
