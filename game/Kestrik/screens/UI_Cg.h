#pragma once
// The one-time intro: shown for three seconds of game time on the first start, then marked as
// seen and replaced, through the transition, by the forge hub. The pictures are the screen's own
// art; this only times it. Builder wires nothing.
#include "engine/Node.h"

class UI_Cg : public engine::Component {
public:
    static constexpr float show_seconds = 3.0f;

    void show();
    void fixed_update() override;

private:
    float counter_cg = 0;
    int cg_state = 0;  // 0 running, 1 done
};
