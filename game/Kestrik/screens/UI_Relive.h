#pragma once
// The revive offer: when the hero falls for the first time in a battle, the battle freezes and
// this box offers one revival for a reward video. Refusing reports the loss (the end screen
// follows); a watched video revives the hero and the battle goes on. Until the host reports the
// video as watched, the box stays open and the battle frozen.
//
// Builder wires: the buttons to btnVideo (watch) and btnNo (give up).
#include "engine/Node.h"

class UI_Relive : public engine::Component {
public:
    /// Shows the box and freezes the battle.
    void show();
    void hide();
    /// Gives up: the box closes and the battle is lost.
    void btnNo();
    /// Asks for the revive video (video code 0).
    void btnVideo();
    /// The video was watched: the box closes and the hero revives. Ignored while the box is closed.
    void videoSuccess();
};
