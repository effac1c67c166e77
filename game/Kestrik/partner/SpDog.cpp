/*
 * Runs the dog as a small state machine in fixed_update: 0 looks for a target, 1 runs at it, 10
 * waits out a countdown. The three blocks are tested in that order, so a state set by one block is
 * acted on by the next within the same step. The bite comes from outside that loop, when
 * on_trigger_enter meets an enemy body during a chase, and makeAct moves the state to 10. The act
 * is tracked separately from the state, so the idle animation can return while the rest is still
 * counting.
 */
#include "Kestrik/partner/SpDog.h"

#include <cmath>
#include <vector>

#include "Kestrik/battle/UI_Game.h"
#include "Kestrik/core/AppGame.h"
#include "Kestrik/enemies/EnemyGame.h"
#include "Kestrik/skills/SpInfo.h"
#include "engine/Armature.h"
#include "engine/Log.h"
#include "engine/Scene.h"

namespace {

engine::Vec3 aim_point(const engine::Node& enemy) {
    engine::Vec3 p = enemy.position();
    p.y += SpDog::AIM_RAISE;
    return p;
}

float planar_distance(engine::Vec3 a, engine::Vec3 b) {
    const float dx = b.x - a.x, dy = b.y - a.y;
    return std::sqrt(dx * dx + dy * dy);
}

}  // namespace

void SpDog::init() {
    // Cleared first so that the idle request below is not dropped as a repeat; the animation
    // restarts even if the dog was already idling.
    act_index = none;
    makeAct(dj);
    target_enemy = nullptr;
    act_state = 0;
    counter_delay = 0;
}

void SpDog::makeAct(ACT index) {
    switch (index) {
        case gj:
            if (act_index == gj) return;
            // Leaving state 1 here is what limits a chase to one bite, since on_trigger_enter
            // ignores contacts in other states.
            act_state = 10;
            counter_delay = REST_TIME;
            if (sp_efx) {
                sp_efx->play("gj", 1);
                sp_efx->add_complete_listener_once(this, [this](const std::string& name) { onComplete(name); });
            }
            act_index = gj;
            break;
        case xz:
            if (act_index == xz) return;
            if (sp_efx) sp_efx->play("xz");
            act_index = xz;
            break;
        case dj:
            if (act_index == dj) return;
            if (sp_efx) sp_efx->play("dj");
            act_index = dj;
            break;
        case none:
            break;
    }
}

void SpDog::onComplete(const std::string& name) {
    if (name == "gj") makeAct(dj);
}

float SpDog::getValue(int index) {
    switch (index) {
        case 0: return static_cast<float>(AppGame::getPartnerAtk(0) * 10 + 10);
        case 1: return static_cast<float>(AppGame::getPartnerSpeed(0) * 5 + 30) / 10.0f;
        default: return 0;
    }
}

void SpDog::turnLeft(bool is_left) {
    if (sp_efx) sp_efx->set_flip_x(is_left);
}

void SpDog::fixed_update() {
    UI_Game* game = UI_Game::Instance();
    if (!game) return;
    if (game->game_is_win != UI_Game::None) {
        makeAct(dj);
        return;
    }
    const float dt = scene().time().fixed_delta;
    const engine::Vec3 here = node().position();

    if (act_state == 0 && game->sp_layer) {
        std::vector<SpInfo> seen;
        for (const auto& child : game->sp_layer->children()) {
            engine::Node* n = child.get();
            if (!n->compare_tag("game_enemy") || n->destroyed()) continue;
            const float d = planar_distance(here, aim_point(*n));
            // Strictly less, so an enemy at exactly 10 units is not seen.
            if (d < SEEK_RANGE) seen.emplace_back(n, d);
        }
        if (!seen.empty()) {
            SpInfo::sortByDistance(seen);
            target_enemy = seen.front().sp;
            act_state = 1;
        }
    }

    if (act_state == 1) {
        if (engine::Node* target = target_enemy.get()) {
            makeAct(xz);
            const engine::Vec3 to = aim_point(*target);
            const float dx = to.x - here.x, dy = to.y - here.y;
            const float len = std::sqrt(dx * dx + dy * dy);
            if (len > 1e-5f) {
                // The speed is divided by the length because dx and dy are not normalized. At
                // speed level 0 the speed is 30 / 10 = 3, so a step of 0.02 s moves the dog 0.06
                // units.
                const float step = getValue(1) * dt / len;
                node().set_position({here.x + dx * step, here.y + dy * step, here.z});
            }
            turnLeft(node().position().x > target->position().x);
        } else {
            // The block below runs in this same step, so the first dt comes off the rest at once.
            act_state = 10;
            counter_delay = REST_TIME;
            makeAct(dj);
        }
    }

    if (act_state == 10) {
        counter_delay -= dt;
        if (counter_delay <= 0) {
            act_state = 0;
            counter_delay = 0;
        }
    }
}

void SpDog::on_trigger_enter(engine::Node& other) {
    if (act_state != 1 || !other.compare_tag("enemy_body")) return;
    // The contact need not be with target_enemy. The rest starts before the enemy component is
    // looked up, so a body without one still ends the chase.
    makeAct(gj);
    if (EnemyGame* enemy = other.get_component_in_parent<EnemyGame>()) {
        popBite(enemy->node());
        // Attack level 3 gives 3 * 10 + 10 = 40.
        const int damage = static_cast<int>(std::floor(getValue(0)));
        // A line per bite: a scripted run checks in the log that the dog fought.
        engine::log_debug("SpDog: bite for ", damage);
        enemy->addHit(damage, 1);
    }
}

void SpDog::popBite(engine::Node& enemy) {
    if (!efx_bite) return;
    // The impact sits between the dog and the bitten body, where the jaws close.
    const engine::Vec3 a = node().position(), b = aim_point(enemy);
    // Keeps the dog's z rather than the enemy's, so only x and y are averaged.
    efx_bite->node().set_position({(a.x + b.x) / 2, (a.y + b.y) / 2, a.z});
    efx_bite->node().set_active(true);
    efx_bite->play("bite", 1);
    efx_bite->add_complete_listener_once(this, [this](const std::string& name) {
        if (name == "bite" && efx_bite) efx_bite->node().set_active(false);
    });
}
