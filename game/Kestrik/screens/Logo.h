#pragma once
// The consent screen, shown over the cover until the player accepts once. Accepting stores the
// consent and starts the host's advertising service; declining quits.
// Builder wires: the accept button to btnPress(1), the decline button to btnPress(0).
#include "engine/Node.h"

class Logo : public engine::Component {
public:
    void btnPress(int index);
};
