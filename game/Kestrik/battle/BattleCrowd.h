#pragma once
// A crowded battle for measuring frames: keeps a number of ordinary enemies alive on the field,
// gives the hero every attack skill at its top ordinary level and a health no crowd wears down,
// and keeps the next level out of reach of ordinary gems, so that level-up boxes (which stop the
// battle) come only from the rare gem that raises a level by itself.
// kestrik --crowd adds it; a played battle never has one.
#include "engine/Node.h"
#include "engine/Random.h"

class BattleCrowd : public engine::Component {
public:
    /// Live enemies to keep on the field while the battle runs.
    int count = 1000;
    /// Enemies added in one frame at most, so the field fills over a few frames as waves do.
    int per_frame = 100;

    void update() override;

private:
    bool armed_ = false;
    engine::Random rng_{7};
};
