#include "Kestrik/battle/SpItem.h"

#include "Kestrik/core/AppGame.h"
#include "Kestrik/battle/UI_Game.h"
#include "Kestrik/hero/SpRole.h"
#include "engine/Tween.h"

void SpItem::init(int index) {
    item_index = static_cast<ItemType>(index);
    for (engine::Node* n : img_item)
        if (n) n->set_active(false);
    if (img_item6_ch) img_item6_ch->set_active(false);
    engine::Node* shown = index >= 0 && index < static_cast<int>(img_item.size()) ? img_item[index] : nullptr;
    if (index == Book && !AppGame::language_english) shown = img_item6_ch;
    if (shown) shown->set_active(true);
}

void SpItem::moveTo(engine::Vec3 pos) {
    // Only the newest flight shows (it is applied last and ends last), so an older one is dropped.
    flight_.kill();
    flight_ = engine::tween_move(node(), engine::Vec3{pos.x, pos.y + 0.3f, pos.z}, 0.2f);
}

void SpItem::fixed_update() {
    UI_Game* game = UI_Game::Instance();
    if (!game || !game->sp_role) return;
    engine::Vec3 hero = game->sp_role->node().position();
    engine::Vec3 p = node().position();
    float d = engine::distance(p.xy(), hero.xy());
    if (d < AppGame::base_wide_add) moveTo(hero);
}
