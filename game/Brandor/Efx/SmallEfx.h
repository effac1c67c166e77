#pragma once
// The forge's smallest effect components.
//
//   SpBullet    a marker with no behaviour.
//   ParEfx      runs its action and hides its node when the node's particle effect stops; the
//               engine reports that as the completion of the node's armature, or a caller calls
//               OnParticleSystemStopped.
//   SpPartner   shows one partner picture of several at a scale.
//
// Builder wires: ParEfx's armature (found on the node when unset); SpPartner's partner.
#include <functional>
#include <vector>

#include "engine/Node.h"

namespace engine {
class Armature;
}

namespace Brandor {

class SpBullet : public engine::Component {};

class ParEfx : public engine::Component {
public:
    std::function<void()> action;          // run when the effect stops
    engine::Armature* armature = nullptr;  // the effect; its completion is the stop

    void start() override;
    /// Keeps `t_act` as action.
    void init(std::function<void()> t_act);
    /// The effect stopped: runs action if set, then hides the node.
    void OnParticleSystemStopped();
};

class SpPartner : public engine::Component {
public:
    std::vector<engine::Node*> partner;  // one picture per partner

    /// Hides every picture, shows partner[index] and sets its local scale to t_scale. An index
    /// out of range shows none.
    void init(int index, float t_scale);
};

}  // namespace Brandor
