#pragma once
// One flame of the hero: burns every enemy body it touches, as often as the enemy's own fire
// lockout lets it.
#include "engine/Node.h"

class SpFire : public engine::Component {
public:
    void on_trigger_stay(engine::Node& other) override;
};
