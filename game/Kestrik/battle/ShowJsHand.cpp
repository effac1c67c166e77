#include "Kestrik/battle/ShowJsHand.h"

#include "Kestrik/battle/UI_Game.h"
#include "engine/Scene.h"

void ShowJsHand::init(int t_atk) {
    hand_atk = t_atk;
    counter_show = 0;
    show_state = 1;
}

void ShowJsHand::fixed_update() {
    if (show_state != 1) return;
    counter_show += scene().time().fixed_delta;
    if (counter_show >= 2.0f) {
        counter_show = 0;
        show_state = 0;  // the mark goes with this call; nothing more may come of it
        if (UI_Game* game = UI_Game::Instance()) game->addSpsHand(node().position(), hand_atk);
        node().destroy();
    }
}
