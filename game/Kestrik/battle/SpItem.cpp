#include "Kestrik/battle/SpItem.h"

#include "Kestrik/core/AppGame.h"
#include "Kestrik/battle/UI_Game.h"
#include "Kestrik/hero/SpRole.h"
#include "engine/Tween.h"

void SpItem::init(int index) {
    item_index = static_cast<ItemType>(index);
    int want = index >= Exp1 && index <= Book ? index : -1;
    if (index == Book && !AppGame::language_english) want = kBookChinese;
    if (img_item && want == picture_) return;
    if (img_item) {
        img_item->set_active(false);
        img_item->destroy();
        img_item = nullptr;
    }
    picture_ = -1;
    if (want < 0 || !build_picture) return;
    img_item = &build_picture(node(), want);
    picture_ = want;
    // Shown the way a hidden picture is: its sprite and armature wake now.
    img_item->set_active(true);
}

void SpItem::moveTo(engine::Vec3 pos) {
    const engine::Vec3 to{pos.x, pos.y + 0.3f, pos.z};
    // Only the newest flight shows (it is applied last and ends last), so an older one is dropped.
    // One not yet started (this step's: every magnet the hero takes pulls every pick-up) just
    // takes the new end, so a step keeps one flight a pick-up rather than one a call.
    if (flight_.retarget(to)) return;
    flight_.kill();
    flight_ = engine::tween_move(node(), to, 0.2f);
}

void SpItem::fixed_update() {
    UI_Game* game = UI_Game::Instance();
    if (!game || !game->sp_role) return;
    engine::Vec3 hero = game->sp_role->node().position();
    engine::Vec3 p = node().position();
    float d = engine::distance(p.xy(), hero.xy());
    if (d < AppGame::base_wide_add) moveTo(hero);
}
