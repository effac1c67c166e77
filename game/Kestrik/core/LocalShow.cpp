/*
 * With two nodes wired, each call turns one on and the other off.
 */
#include "Kestrik/core/LocalShow.h"

#include "Kestrik/core/AppGame.h"

void LocalShow::start() { dealLocal(); }

void LocalShow::dealLocal() {
    const bool english = AppGame::language_english;
    if (obj_ch) obj_ch->set_active(!english);
    if (obj_en) obj_en->set_active(english);
}
