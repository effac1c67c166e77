/*
 * Runs one enemy from set-up to death. init comes first, since it fills the stats that the
 * per-step update and the hit methods work on. fixed_update is a state machine on in_attack: at 0
 * the enemy picks an action from its distance to the hero and may walk, at 2 it waits out
 * counter_delay, and at 20 it winds up and dashes. Damage arrives through addHit, directly or by
 * way of the fire, area and flash variants, and fixed_update times out the flags these leave
 * behind. makeEfxAct ties the animation to that state.
 */
#include "Kestrik/enemies/EnemyGame.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "Kestrik/battle/BulletGame.h"
#include "Kestrik/battle/UI_Game.h"
#include "Kestrik/hero/SpRole.h"
#include "engine/Armature.h"
#include "engine/Physics.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/Ui.h"

namespace {

// A step towards a point closer than this has no direction and the enemy stays put. Looser than
// Vec2::normalized's default bound: the enemies' walk and dash have always stopped at 1e-5.
constexpr float kMinStepLength = 1e-5f;

}  // namespace

engine::Collider* EnemyGame::root_collider() const { return node().get_component<engine::Collider>(); }

engine::Collider* EnemyGame::body_collider() const {
    return en_body ? en_body->get_component<engine::Collider>() : nullptr;
}

void EnemyGame::setColliders(bool on) {
    if (auto* c = root_collider()) c->set_enabled(on);
    if (auto* c = body_collider()) c->set_enabled(on);
}

// The table row is copied first because speed, health and attack all derive from it. With no
// matching row en_data stays as it was; with duplicates the last one wins.
void EnemyGame::init() {
    UI_Game* game = UI_Game::Instance();
    baozou_state = 0;
    can_be_attack = true;
    if (game) {
        for (const EnemyData& row : game->enemyDataList)
            if (row.en_id == enemy_index) en_data = row;
    }
    move_speed = en_data.getSpeed();
    float hp_bs = game ? game->battleData.hp_bs : 1.0f;
    float atk_bs = game ? game->battleData.atk_bs : 1.0f;
    // The cast drops the fraction: a scale of 1.5 on a base of 5 gives 7, not 7.5.
    enemy_hp = enemy_max_hp = static_cast<int>(hp_bs * static_cast<float>(en_data.en_hp));
    enemy_atk = static_cast<int>(atk_bs * static_cast<float>(en_data.en_atk));

    in_attack = 0;
    counter_delay = 0;
    counter_hand = 0;
    // Resetting to -1 makes the idle request below count as a change; otherwise makeEfxAct would
    // return early on an enemy already at 0.
    act_index = -1;
    makeEfxAct(0);

    dealHp();
    bullet_flash_index = -1;
    dealColor(engine::Color::white());
    is_be_hit = false;
    is_atking = false;
    atking_delay = 1;
    counter_atking = 1;

    // The arrow is created in the battle's hun_layer and not under this enemy, so addHit has to
    // destroy it separately when the enemy dies.
    if (enemy_index == Enemy2 && game && game->hun_layer) {
        engine::Node& arrow = scene().instantiate(game->enemy_toward, *game->hun_layer, node().position(), 0);
        en_toawrd = &arrow;
        arrow.set_active(false);
    }

    if (en_canvas) en_canvas->set_active(true);
    if (enemy_index == Enemy4) {
        if (en_canvas) en_canvas->set_active(false);
        turnLeft(engine::shared_random().range(0, 2) == 1);
    }
    if (enemy_index >= Boss0) {
        if (en_canvas) en_canvas->set_active(false);
        if (enemy_index == Boss1) turnLeft(engine::shared_random().range(0, 2) == 1);
        // The child bullets receive a copy of enemy_atk, so this must come after the attack has
        // been scaled.
        if (enemy_index == Boss2) {
            std::vector<BulletGame*> shots;
            node().get_components_in_children<BulletGame>(shots, true);
            for (BulletGame* b : shots) {
                b->init(false);
                b->bullet_atk = enemy_atk;
            }
        }
    }
}

// Regular enemies fill their own bar, for example 30 of 40 gives 0.75, and a maximum of 0 gives an
// empty bar instead of a division by zero. Bosses have the battle draw theirs.
void EnemyGame::dealHp() {
    if (enemy_index < Boss0) {
        if (img_hp)
            img_hp->fill_amount =
                enemy_max_hp != 0 ? static_cast<float>(enemy_hp) / static_cast<float>(enemy_max_hp) : 0.0f;
    } else if (UI_Game* game = UI_Game::Instance()) {
        game->dealBossHp(this);
    }
}

void EnemyGame::dealColor(engine::Color color) {
    // Only the body's art under the armature: the shadow and other parts beside it keep their
    // own colours (a white or red shadow would lose its transparency).
    if (!sp_efx) return;
    std::vector<engine::SpriteRenderer*> renderers;
    sp_efx->node().get_components_in_children<engine::SpriteRenderer>(renderers, true);
    for (auto* r : renderers) r->color = color;
}

// The flag is the horizontal flip itself; fixed_update passes true when the hero's x is greater
// than the enemy's.
void EnemyGame::turnLeft(bool is_left) {
    if (sp_efx) sp_efx->set_flip_x(is_left);
}

void EnemyGame::makeEfxAct(int index) {
    // fixed_update asks for the walk on every moving step, so a repeated request must not restart
    // the animation.
    if (act_index == index) return;
    act_index = index;
    if (!sp_efx) {
        if (index == 10) in_attack = 2;
        return;
    }
    switch (index) {
        case 0: sp_efx->play("dj"); break;
        case 1: sp_efx->play("xz"); break;
        // A single attack also puts the enemy on hold. The caller sets counter_delay, which
        // decides how long the hold lasts independently of the animation's length.
        case 10:
            sp_efx->play("gj", 1);
            in_attack = 2;
            sp_efx->add_complete_listener_once(this, [this](const std::string& name) { onComplete(name); });
            break;
        case 20: sp_efx->play("gj"); break;
        default: break;
    }
}

// Returning to idle changes act_index away from 10, which lets the next attack request get past
// the repeat check. It does not end the hold.
void EnemyGame::onComplete(const std::string& name) {
    if (name == "gj") makeEfxAct(0);
}

void EnemyGame::fixed_update() {
    UI_Game* game = UI_Game::Instance();
    if (!game) return;
    const float dt = scene().time().fixed_delta;

    // The contact cooldown runs even once the battle is decided: contact damage is not gated by
    // the outcome, so a hero still touching an idle enemy keeps being hurt once a second.
    if (is_atking) {
        counter_atking += dt;
        if (counter_atking >= atking_delay) {
            counter_atking = 0;
            is_atking = false;
        }
    }
    // Once there is an outcome, nothing below runs: no movement, no attacks and no countdown of
    // the hit flags.
    if (game->game_is_win != UI_Game::None) {
        makeEfxAct(0);
        return;
    }
    // While is_fire is set, addHit_fire ignores further hits, so fire hurts at most once per half
    // second. is_area below works the same way for the aura and also halves the walking speed.
    if (is_fire) {
        fire_time += dt;
        if (fire_time >= 0.5f) {
            fire_time = 0;
            is_fire = false;
        }
    }
    if (is_area) {
        area_time += dt;
        if (area_time >= 0.5f) {
            area_time = 0;
            is_area = false;
        }
    }
    if (is_be_hit) {
        hit_time += dt;
        if (hit_time >= 0.2f) {
            hit_time = 0;
            is_be_hit = false;
            dealColor(engine::Color::white());
        }
    }

    const engine::Vec3 P = node().position();
    const engine::Vec3 H = game->sp_role ? game->sp_role->node().position() : engine::Vec3{};

    if (in_attack == 0) {
        const engine::Vec2 v{H.x - P.x, H.y - P.y};
        const float d = v.length();
        const bool right = P.x < H.x;
        bool move = true;

        // The direction is fixed when the wind-up begins, so a hero who moves during those two
        // seconds can leave the dash's path.
        if (enemy_index == Enemy2 && d < 5) {
            makeEfxAct(0);
            chongjiDir = engine::Vec3{v, 0};
            chongji_state = 1;
            chongji_time = 0;
            in_attack = 20;
            turnLeft(right);
            if (engine::Node* arrow = en_toawrd.get()) {
                arrow->set_active(true);
                arrow->set_position(P);
                const float a = static_cast<float>(engine::angle_from_up(v.x, v.y));
                arrow->set_rotation(right ? -a : a);
            }
            move = false;
        }
        if (enemy_index == Enemy3 && d < 5) {
            game->addBullet_enemy3(P, enemy_atk);
            makeEfxAct(10);
            counter_delay = 2;
            turnLeft(right);
            move = false;
        }
        // These two kinds lie in wait. Beyond 3 units, or 4 for Boss1, they stand idle with both
        // colliders off and can_be_attack false; within it everything is switched back on and they
        // chase.
        if (enemy_index == Enemy4 || enemy_index == Boss1) {
            const float radius = enemy_index == Enemy4 ? 3.0f : 4.0f;
            if (d < radius) {
                setColliders(true);
                if (enemy_index == Enemy4 && en_canvas) en_canvas->set_active(true);
                can_be_attack = true;
                move = true;
            } else {
                setColliders(false);
                if (enemy_index == Enemy4 && en_canvas) en_canvas->set_active(false);
                makeEfxAct(0);
                can_be_attack = false;
                move = false;
            }
        }
        // The timed attacks of Enemy5, Boss0 and Boss2 leave move set, so they attack while
        // walking. Their counters advance only in state 0, so a hold postpones the next attack.
        if (enemy_index == Enemy5) {
            counter_delay += dt;
            if (counter_delay >= 2) {
                counter_delay = 0;
                game->addBullet_enemy5(P, enemy_atk);
            }
        }
        if (enemy_index == Boss0) {
            counter_hand += dt;
            if (counter_hand >= 6) {
                counter_hand = 0;
                game->addShowJsHand(enemy_atk);
            }
        }
        if (enemy_index == Boss2) {
            counter_delay += dt;
            if (counter_delay >= 1) {
                counter_delay = 0;
                game->addBullet_enemy12(P, enemy_atk);
            }
        }
        if (move) {
            makeEfxAct(1);
            float speed = is_area ? move_speed * 0.5f : move_speed;
            // Scaling by the step time keeps speed independent of the step rate: speed 2 with a
            // step of 0.02 moves 0.04 units, or 0.02 inside the aura.
            engine::Vec2 step = v.normalized(kMinStepLength) * (speed * dt);
            node().set_position(engine::Vec3{P.x + step.x, P.y + step.y, P.z});
            turnLeft(right);
        }
    }

    // This is a separate check and not an else, so a hold begun above already loses one step here.
    // The charge below likewise starts counting in the step that triggers it.
    if (in_attack == 2) {
        counter_delay -= dt;
        if (counter_delay <= 0) {
            in_attack = 0;
            counter_delay = 0;
        }
    }

    // The charge is a 2 second wind-up followed by a 1 second dash at 10 units per second, so it
    // covers about 10 units.
    if (in_attack == 20) {
        if (chongji_state == 1) {
            chongji_time += dt;
            if (chongji_time >= 2) {
                chongji_state = 2;
                chongji_time = 0;
                makeEfxAct(20);
                if (engine::Node* arrow = en_toawrd.get()) arrow->set_active(false);
                // With the solid collider off during the dash, the contact behind touchRole is
                // gone; on_trigger_enter handles this kind's hit. The collider returns when the
                // dash ends.
                if (auto* c = root_collider()) c->set_enabled(false);
            }
        }
        if (chongji_state == 2) {
            chongji_time += dt;
            if (chongji_time >= 1) {
                chongji_state = 0;
                chongji_time = 0;
                in_attack = 0;
                makeEfxAct(0);
                if (auto* c = root_collider()) c->set_enabled(true);
            }
            engine::Vec2 step = chongjiDir.xy().normalized(kMinStepLength) * (10.0f * dt);
            engine::Vec3 now = node().position();
            node().set_position(engine::Vec3{now.x + step.x, now.y + step.y, now.z});
        }
    }
}

// Each strike starts the cooldown that fixed_update counts down. Boss0 also plays its attack and
// stands still for a second.
void EnemyGame::touchRole() {
    if (is_atking) return;
    UI_Game* game = UI_Game::Instance();
    if (game && game->sp_role) game->sp_role->beAttack(enemy_atk, 0);
    is_atking = true;
    counter_atking = 0;
    if (enemy_index == Boss0) {
        makeEfxAct(10);
        counter_delay = 1;
    }
}

// This hit neither checks nor starts the contact cooldown.
void EnemyGame::on_trigger_enter(engine::Node& other) {
    if (!other.compare_tag("game_role") || enemy_index != Enemy2) return;
    UI_Game* game = UI_Game::Instance();
    if (game && game->sp_role) game->sp_role->beAttack(enemy_atk, 0);
}

void EnemyGame::addHit(int del_hp, int is_big, int sk_index) {
    // A dashing enemy takes no damage at all, and no number is shown.
    if (chongji_state == 2) return;
    UI_Game* game = UI_Game::Instance();
    // Only health actually removed is counted: a hit of 20 on an enemy with 5 left adds 5, though
    // the floating number shows 20.
    if (game && !node().destroyed()) game->battle_stats.addDamage(sk_index, std::min(del_hp, std::max(enemy_hp, 0)));
    enemy_hp -= del_hp;
    // baozou_state makes the doubling happen once per init. The half is an integer division, so a
    // maximum of 101 triggers at 50.
    if (enemy_index >= Boss0 && baozou_state == 0 && enemy_hp <= enemy_max_hp / 2) {
        baozou_state = 1;
        enemy_atk *= 2;
        move_speed *= 2;
    }
    const engine::Vec3 P = node().position();
    if (game) {
        if (is_big == 1)
            game->addGameBigNum(P, del_hp);
        else
            game->addGameNum(P, del_hp, 0);
    }
    if (enemy_hp <= 0) {
        if (node().destroyed()) return;  // a second killing hit in the same frame
        // The battle must receive the enemy before its node is destroyed. Enemy5 also releases one
        // last bullet where it died.
        if (game) {
            if (enemy_index >= Boss0 && game->img_boss_hp) game->img_boss_hp->set_active(false);
            game->addDead(this, enemy_index < Boss0 ? 1.0f : 3.0f);
            if (enemy_index == Enemy5) game->addBullet_enemy5(P, enemy_atk);
            if (enemy_index >= Boss0) game->boss_is_dead = 1;
        }
        if (engine::Node* arrow = en_toawrd.get()) arrow->destroy();
        node().destroy();
        return;
    }
    dealHp();
    dealColor(engine::Color::red());
    is_be_hit = true;
    hit_time = 0;
}

// The flag is set before addHit, so the half-second window starts even when a dash makes the hit
// do nothing.
void EnemyGame::addHit_fire(int del_hp) {
    if (is_fire) return;
    is_fire = true;
    fire_time = 0;
    addHit(del_hp, 0, 3);  // the flamethrower
}

void EnemyGame::addHit_area(int del_hp) {
    if (is_area) return;
    is_area = true;
    area_time = 0;
    addHit(del_hp, 0, 7);  // the aura
}

// Unlike fire and area hits this has no waiting window; the index is stored even if addHit ignores
// the damage.
void EnemyGame::addHit_flash(int del_hp, int index) {
    bullet_flash_index = index;
    addHit(del_hp, 0, 1);  // the laser
}
