#pragma once
// What the hero asks of the battle it fights in: the outcome, the head-up display and the hit
// effect. The battle controller implements it and the battle screen's builder hands it to the
// hero (SpRole::battle), so the hero depends on this header and not on the controller, which
// depends on the hero.
namespace engine {
class Node;
}  // namespace engine

class HeroBattle {
public:
    /// The battle has an outcome (won, lost or handed over to a box): the hero stands idle.
    virtual bool battleDecided() const = 0;
    /// The hero's health is gone: the battle turns into a loss unless it has an outcome already.
    virtual void roleDead() = 0;
    /// The hero has revived: the battle runs on, with the damage taken back to 0.
    virtual void roleRelive() = 0;
    /// Coins collected, hit points or their maximum changed: the head-up texts follow.
    virtual void dealUI() = 0;
    /// Plays the hit effect on the hero's node.
    virtual void addRoleHit(engine::Node& role) = 0;

protected:
    ~HeroBattle() = default;
};
