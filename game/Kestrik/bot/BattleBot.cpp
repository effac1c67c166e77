/*
 * Plays a battle through the same buttons and joystick a person uses, making one decision per
 * update: answer a box, let go of the stick, or steer. To steer, look() copies the scene into a
 * plain field, bot::steer turns that into axes, and hold() turns the axes into pointer events. The
 * touch lives across frames in finger_down_ and finger_origin_, so each branch of update() that
 * does not steer calls release().
 */
#include "Kestrik/bot/BattleBot.h"

#include <algorithm>

#include "Kestrik/battle/BulletGame.h"
#include "Kestrik/battle/SpItem.h"
#include "Kestrik/battle/UI_Game.h"
#include "Kestrik/core/AppGame.h"
#include "Kestrik/enemies/EnemyGame.h"
#include "Kestrik/hero/SpRole.h"
#include "Kestrik/screens/UI_LevelUp.h"
#include "Kestrik/skills/SkillManager.h"
#include "engine/Input.h"
#include "engine/Scene.h"
#include "engine/Ui.h"

namespace {

engine::Vec2 flat(engine::Vec3 v) { return {v.x, v.y}; }

// What a pick-up is worth to the bot: gems and coins a little, power-ups more.
float worth(SpItem::ItemType t) {
    // The steering divides this worth by distance: a magnet 3 units away (6 / 3) ties with a
    // single gem half a unit away (1 / 0.5).
    switch (t) {
        case SpItem::Exp1: return 1;
        case SpItem::Exp10: return 3;
        case SpItem::Money1: return 1;
        case SpItem::Money10: return 3;
        case SpItem::Magnet: return 6;
        case SpItem::Bomb: return 5;
        case SpItem::Book: return 6;
    }
    return 1;
}

}  // namespace

// Seeding waits for start(), so a seed set on the component before then counts; changing the field
// later has no effect.
void BattleBot::start() { rng_.seed(seed); }

bot::Field BattleBot::look(const UI_Game& game) const {
    bot::Field f;
    if (!game.sp_role) return f;
    f.hero = flat(game.sp_role->node().position());
    f.facing_left = game.sp_role->facing_left();
    if (game.sp_layer)
        for (const auto& child : game.sp_layer->children()) {
            if (child->destroyed() || !child->active_self()) continue;
            // Hands are picked out by tag before the enemy test and count as hazards, which the
            // steering flees but does not chase.
            if (child->compare_tag("js_hand")) {
                f.hazards.push_back({flat(child->position()), 1});
                continue;
            }
            const EnemyGame* e = child->get_component<EnemyGame>();
            if (!e || !child->compare_tag("game_enemy")) continue;
            if (!e->can_be_attack) {  // a lurker (or the hospital's boss) waiting to be woken
                f.lurkers.push_back({flat(child->position()), 1});
                continue;
            }
            // Threat: what it has left to take, in tens, up to `max_threat`: a rammer weighs more
            // than a walker, but a boss of thousands of hit points must not push the hero out of
            // its skills' reach for good (the battle ends only with the boss).
            f.enemies.push_back({flat(child->position()),
                                 std::min(1.0f + static_cast<float>(e->enemy_hp) / 10.0f, max_threat)});
            // Such an enemy counts twice, in the enemies pushed above and as a charge. The
            // charge's direction is taken afresh at each look, towards where the hero stands now.
            if (e->get_in_attack() == 20) {
                const engine::Vec2 from = flat(child->position());
                f.charges.push_back({from, f.hero - from});
            }
        }
    if (game.bullet_layer)
        for (const auto& child : game.bullet_layer->children()) {
            if (child->destroyed() || !child->active_self()) continue;
            const BulletGame* b = child->get_component<BulletGame>();
            if (b && !b->bullet_us) f.hazards.push_back({flat(child->position()), 1});
        }
    if (game.hun_layer)
        for (const auto& child : game.hun_layer->children()) {
            if (child->destroyed() || !child->active_self()) continue;
            // This layer mixes things to flee with things to fetch, so the tag decides; an item
            // without an SpItem component is passed over.
            if (child->compare_tag("js_hand") || child->compare_tag("toward")) {
                f.hazards.push_back({flat(child->position()), 1});
            } else if (child->compare_tag("item")) {
                if (const SpItem* item = child->get_component<SpItem>())
                    f.pickups.push_back({flat(child->position()), worth(item->item_index)});
            }
        }
    if (const AppGame* app = AppGame::Instance(); app && !app->cConfiner.empty()) {
        // The arena is the box around the outline, started from its first point so that the origin
        // is not drawn in. Corners (2,1), (8,1) and (5,6) give x 2, y 1, width 6, height 5.
        float x0 = app->cConfiner[0].x, x1 = x0, y0 = app->cConfiner[0].y, y1 = y0;
        for (const engine::Vec2& p : app->cConfiner) {
            x0 = std::min(x0, p.x);
            x1 = std::max(x1, p.x);
            y0 = std::min(y0, p.y);
            y1 = std::max(y1, p.y);
        }
        f.arena = {x0, y0, x1 - x0, y1 - y0};
    }
    return f;
}

bool BattleBot::press(const char* path) {
    engine::Node* n = scene().find(path);
    // A false result means nothing was clicked, so update() can use press() both to test whether a
    // box is up and to answer it.
    if (!n || !n->active_in_hierarchy()) return false;
    engine::Button* b = n->get_component<engine::Button>();
    if (!b || !b->interactable || !b->enabled()) return false;
    b->click();
    return true;
}

void BattleBot::hold(engine::Vec2 axes) {
    UI_Game* game = UI_Game::Instance();
    engine::Joystick* stick = game && game->sp_role ? game->sp_role->joysk : nullptr;
    if (!stick || !stick->is_active_and_enabled()) return;
    engine::Input& in = scene().input();
    // Down is sent once, at the stick's centre, and later calls only move the same finger. Offsets
    // are measured from that stored centre: axes (1, 0) with radius 100 put the pointer 80 along x
    // from it.
    if (!finger_down_) {
        finger_origin_ = engine::UiSystem::layout_of(stick->node()).center;
        in.push_pointer({engine::PointerPhase::Down, finger_origin_});
        finger_down_ = true;
    }
    // Most of a full deflection: the hero walks at one speed whatever the deflection.
    in.push_pointer({engine::PointerPhase::Move, finger_origin_ + axes * (stick->radius * 0.8f)});
}

void BattleBot::release() {
    // The flag makes repeated calls harmless: one Up goes out for each Down, however many frames
    // the bot stays idle.
    if (!finger_down_) return;
    scene().input().push_pointer({engine::PointerPhase::Up, finger_origin_});
    finger_down_ = false;
}

void BattleBot::update() {
    UI_Game* game = UI_Game::Instance();
    if (!game || !game->node().active_in_hierarchy()) {
        release();
        return;
    }
    // The boxes first, one press a frame like a finger; the finger leaves the stick for them.
    if (press("ui/ui_teach/btn_close")) {
        release();
        return;
    }
    if (game->ui_levelup && game->ui_levelup->is_open()) {
        release();
        const SkillManager* skills = SkillManager::Instance();
        const int shown = game->ui_levelup->shown_choice_count();
        if (!skills || shown == 0) return;
        // The offers are cut to the cards on screen: with 5 in the list and 3 shown, the pick is 0
        // to 2 and is also the number in the button's path.
        std::vector<SkillGame> offers(skills->lvup_skill_list.begin(),
                                      skills->lvup_skill_list.begin() +
                                          std::min<std::ptrdiff_t>(shown, std::ssize(skills->lvup_skill_list)));
        const int pick = bot::choose_card(policy, offers, weights, rng_);
        const std::string path = "ui/ui_levelup/choice_" + std::to_string(pick);
        // A card whose button can't be pressed yet isn't counted; the screen stays open and the
        // next frame chooses again, with a new draw under the random policy.
        if (press(path.c_str())) ++cards_taken_;
        return;
    }
    if (press(take_revive ? "ui/ui_relive/btn_video" : "ui/ui_relive/btn_no")) {
        release();
        return;
    }
    // This test must follow the boxes: they can be up while time stands still or the battle is
    // lost, and testing first would leave them unanswered.
    if (scene().time_scale() <= 0 || game->battleDecided()) {
        release();
        return;
    }
    const engine::Vec2 axes = bot::steer(look(*game), tuning);
    // The steering returns exact zeros when it wants to stand, so comparing with 0 is enough and
    // lifting the finger stops the hero.
    if (axes.x == 0 && axes.y == 0) release();
    else hold(axes);
}
