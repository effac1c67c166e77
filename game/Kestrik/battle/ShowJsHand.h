#pragma once
// Warning mark of a ground hand: after 2 s it calls the hand up at its own position and goes.
#include "engine/Node.h"

class ShowJsHand : public engine::Component {
public:
    float counter_show = 0;
    int show_state = 0;  // 1 while counting
    int hand_atk = 0;

    void init(int t_atk);
    void fixed_update() override;
};
