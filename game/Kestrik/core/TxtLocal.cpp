/*
 * A wired txt_local wins; otherwise a call looks for a Text on this node.
 */
#include "Kestrik/core/TxtLocal.h"

#include "Kestrik/core/AppGame.h"
#include "engine/Ui.h"

void TxtLocal::start() { dealLocal(); }

void TxtLocal::dealLocal() {
    if (!txt_local) txt_local = node().get_component<engine::Text>();
    if (txt_local) txt_local->text = AppGame::language_english ? str_en : str_ch;
}
