#pragma once
// The small icon that flies across the forge main screen and raises total_haoshi when it lands.
// The main screen instances it (UI_Main::addHaoshi); it has no fields of its own.
#include "engine/Node.h"

namespace Brandor {

class ImgHaoshi : public engine::Component {
public:
    /// Moves this node's local position to that of `moveTo` in 0.5 s with the default ease, then
    /// moveOver. A null `moveTo` lands at once.
    void init(engine::Node* moveTo);
    /// Adds 1 to total_haoshi, refreshes the main screen's texts and destroys this node.
    void moveOver();
};

}  // namespace Brandor
