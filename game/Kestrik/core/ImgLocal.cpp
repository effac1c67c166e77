/*
 * Keeps the widget once found; with no Image to fill, a call changes nothing.
 */
#include "Kestrik/core/ImgLocal.h"

#include "Kestrik/core/AppGame.h"
#include "engine/Ui.h"

void ImgLocal::start() { dealLocal(); }

void ImgLocal::dealLocal() {
    if (!img_local) img_local = node().get_component<engine::Image>();
    if (img_local) img_local->sprite = AppGame::language_english ? res_en : res_ch;
}
