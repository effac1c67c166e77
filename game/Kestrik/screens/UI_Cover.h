#pragma once
// The cover: the sound switch and the start button. Start leads through the transition to the
// one-time intro, or straight to the forge hub once the intro has been seen.
// Builder wires: btn_set_on, btn_set_off (the switch's two looks: the "on" look's button calls
// btnSet(0), the "off" look's btnSet(1)); the start button to btnStart. The music is
// AppGame::as_bg.
#include "engine/Node.h"

class UI_Cover : public engine::Component {
public:
    engine::Node* btn_set_on = nullptr;
    engine::Node* btn_set_off = nullptr;

    void show();
    void dealSet();
    /// 1 turns sound and music on, 0 off.
    void btnSet(int index);
    void btnStart();
};
