#pragma once
// The pause box: freezes the battle; continue or leave. Leaving pays nothing and records no result.
#include "engine/Node.h"

class UI_Pause : public engine::Component {
public:
    void show();
    void hide();
    void btnContinue();
    void btnExit();
};
