#pragma once
// A totals panel that stops the game while it is open: every game-speed motion rests until it
// closes, and closing sets the speed to exactly 1 whatever it was before.
//
// Builder wires: txt_info_role (one text per value index, in order), txt_info_enemy (not
// written); the close button to btnClose.
#include <vector>

#include "engine/Node.h"

namespace engine {
class Text;
}

namespace Brandor {

class InfoLayer : public engine::Component {
public:
    std::vector<engine::Text*> txt_info_role;   // line i: "name: total" of value index i
    std::vector<engine::Text*> txt_info_enemy;  // not written by the panel

    /// Sets the game speed to 0, shows the panel and writes every line.
    void show();
    /// Button: sets the game speed to 1 and hides the panel.
    void btnClose();
};

}  // namespace Brandor
