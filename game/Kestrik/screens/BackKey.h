#pragma once
// The back key (Esc on a desktop, the back button of a phone) outside a battle: it closes the
// top-most open box of a list, the way that box's own close button does. While the battle is
// shown the key belongs to the battle controller, which pauses and continues with it.
//
// Builder wires: battle (the battle's node), boxes from the bottom to the top of the screen, each
// with its node and its close action.
#include <functional>
#include <vector>

#include "engine/Node.h"

class BackKey : public engine::Component {
public:
    struct Box {
        engine::Node* node = nullptr;
        std::function<void()> close;
    };

    engine::Node* battle = nullptr;
    std::vector<Box> boxes;

    void update() override;
    /// Closes the top-most shown box of the list; false when none is shown or the battle is.
    bool back();
};
