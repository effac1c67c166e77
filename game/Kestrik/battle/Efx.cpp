/*
 * Plays one named animation and acts when it completes. str_efx must be set before init(), while
 * born_index is only read on completion.
 */
#include "Kestrik/battle/Efx.h"

#include "Kestrik/battle/UI_Game.h"
#include "engine/Armature.h"

void Efx::init() {
    if (!sp_efx) sp_efx = node().get_component_in_children<engine::Armature>(true);
    if (!sp_efx) return;
    sp_efx->play(str_efx, 1);
    sp_efx->add_complete_listener_once(this, [this](const std::string& name) { onComplete(name); });
}

void Efx::onComplete(const std::string& name) {
    if (name != str_efx) return;
    // An effect already removed by the battle clean-up does nothing more.
    if (node().destroyed()) return;
    // These duties come before destroy(), because a birth still reads this node's position.
    if (UI_Game* game = UI_Game::Instance()) {
        if (str_efx == "efx_dead") game->dealWin();
        if (str_efx == "efx_born") game->addGameEnemy(born_index, node().position());
    }
    node().destroy();
}
