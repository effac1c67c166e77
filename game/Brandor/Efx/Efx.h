#pragma once
// A one-shot animation that removes itself: init plays str_efx once on sp_efx and destroys the
// node when the armature reports that animation complete.
//
// Builder wires: sp_efx (found in the node's children when unset), str_efx.
#include <string>

#include "engine/Node.h"

namespace engine {
class Armature;
}

namespace Brandor {

class Efx : public engine::Component {
public:
    engine::Armature* sp_efx = nullptr;  // the animated armature
    std::string str_efx;                 // the animation to play

    /// Plays str_efx once; its completion destroys this node.
    void init();
};

}  // namespace Brandor
