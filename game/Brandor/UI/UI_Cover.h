#pragma once
// The forge's own cover: a sound switch and a start button that does nothing. Unlike the main
// screen's switch it only stores the shared flag; it does not start or stop music.
//
// Builder wires: btn_set_on, btn_set_off (the switch's two faces); the buttons to btnSet(1 on,
// 0 off) and btnStart.
#include "engine/Node.h"

namespace Brandor {

class UI_Cover : public engine::Component {
public:
    engine::Node* btn_set_on = nullptr;   // shown while sound is on
    engine::Node* btn_set_off = nullptr;  // shown while sound is off

    /// Shows the cover, then dealSet.
    void show();
    /// Shows btn_set_on and hides btn_set_off while is_sound is 1; the reverse otherwise.
    void dealSet();
    /// 1 sets is_sound to 1, 0 to 0, any other number changes nothing; then dealSet.
    void btnSet(int index);
    /// Does nothing.
    void btnStart();
};

}  // namespace Brandor
