#pragma once
// The reward screen.
// PLACEHOLDER: the screen itself is filled in later. Until then show() and hide() only switch the
// screen's node on and off and log it, so that the start-up and the screen flow can run.
#include "engine/Node.h"

class UI_Get : public engine::Component {
public:
    void show();
    void hide();
};
