/*
 * Turns a touched pick-up into its effect on the running battle: experience, coins, a pull of the
 * other pick-ups or a blast. Whatever the type, the touched node is destroyed last.
 */
#include "Kestrik/battle/RoleGetWide.h"

#include "Kestrik/core/AppGame.h"
#include "Kestrik/battle/UI_Game.h"
#include "Kestrik/battle/SpItem.h"
#include "engine/Audio.h"

namespace {

// Takes a pointer to member, so the clip is looked up on the current AppGame; with sound off, no
// AppGame or an unset clip nothing plays.
void playIf(engine::SoundSource* AppGame::*clip) {
    if (AppGame::is_sound != 1) return;
    AppGame* app = AppGame::Instance();
    if (app && app->*clip) (app->*clip)->play();
}

}  // namespace

void RoleGetWide::on_trigger_enter(engine::Node& other) {
    // A pick-up already marked destroyed must not be applied a second time.
    if (!other.compare_tag("item") || other.destroyed()) return;
    SpItem* item = other.get_component<SpItem>();
    UI_Game* game = UI_Game::Instance();
    if (!item || !game) return;
    switch (item->item_index) {
        case SpItem::Exp1:
            game->dealExp(1, static_cast<int>(AppGame::base_exp_add));
            playIf(&AppGame::as_get_exp);
            break;
        case SpItem::Exp10:
            game->dealExp(1, static_cast<int>(AppGame::base_exp_add * 10));
            playIf(&AppGame::as_get_exp);
            break;
        case SpItem::Money1:
            // The cast drops the fraction: a base_money_add of 1.25 gives 1 here and 12 for the
            // big coin.
            AppGame::game_get_money += static_cast<int>(AppGame::base_money_add);
            game->dealUI();
            playIf(&AppGame::as_get_money);
            break;
        case SpItem::Money10:
            AppGame::game_get_money += static_cast<int>(AppGame::base_money_add * 10);
            game->dealUI();
            playIf(&AppGame::as_get_money);
            break;
        case SpItem::Magnet: game->dealPullItem(); break;
        case SpItem::Bomb: game->addDanBomb(node().position(), AppGame::base_atk_add, 2.5f); break;
        case SpItem::Book: game->dealExp(1, static_cast<int>(AppGame::base_exp_add * 80)); break;
    }
    other.destroy();
}
