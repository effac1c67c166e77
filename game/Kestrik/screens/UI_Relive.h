#pragma once
// The revive box, offered once a battle when the hero falls; it freezes the battle. Refusing
// reports the loss. (The revive itself is bought with a reward video, which comes with the video
// bridge.)
#include "engine/Node.h"

class UI_Relive : public engine::Component {
public:
    void show();
    void hide();
    void btnNo();
};
