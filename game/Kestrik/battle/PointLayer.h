#pragma once
// A node that stays on the hero: whatever is placed under it keeps its offset from the hero.
#include "engine/Node.h"

class PointLayer : public engine::Component {
public:
    void fixed_update() override;
};
