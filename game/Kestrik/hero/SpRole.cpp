#include "Kestrik/hero/SpRole.h"

#include <algorithm>

#include "Kestrik/battle/BulletGame.h"
#include "Kestrik/core/AppGame.h"
#include "Kestrik/enemies/EnemyGame.h"
#include "Kestrik/hero/HeroBattle.h"
#include "Kestrik/skills/SkillAll.h"
#include "Kestrik/skills/SkillEmitters.h"
#include "Kestrik/skills/SkillManager.h"
#include "engine/Audio.h"
#include "engine/Armature.h"
#include "engine/Scene.h"
#include "engine/Ui.h"

namespace {

void set_shown(engine::Node* n, bool on) {
    if (n) n->set_active(on);
}

}  // namespace

// ---- Per fixed step -------------------------------------------------------------------------------

void SpRole::on_collision_stay(engine::Node& other) {
    // As the enemy's own callback was: on the node of its collider or of its body.
    if (!other.compare_tag("game_enemy")) return;
    if (auto* enemy = other.get_component_in_parent<EnemyGame>()) enemy->touchRole();
}

void SpRole::fixed_update() {
    if (battle && battle->battleDecided()) {
        // The battle is decided: the hero stands still and idles until it is revived or cleared.
        makeEfxAct(ACT_IDLE);
        return;
    }
    const float dt = scene().time().fixed_delta;

    dealSkillAtk4();
    dealSkillAtk3();
    dealSkillEmitters();

    if (is_poision) {
        counter_poision += dt;
        if (counter_poision >= POISON_TIME) {
            counter_poision = 0;
            is_poision = false;
        }
    }

    dealMove(dt);

    if (counter_relive > 0) counter_relive -= dt;
}

void SpRole::dealMove(float dt) {
    // Held keys drive the stick's axes without a finger on it; they count as a drag.
    const bool dragging = joysk && (joysk->dragging() || joysk->axes().length_sq() > 0);
    if (!dragging) {
        makeEfxAct(ACT_IDLE);  // the facing stays as it was
        return;
    }
    const engine::Vec2 axes = joysk->axes();
    const float len = axes.length();
    // Full speed for any deflection: only the direction of the stick counts.
    const engine::Vec2 dir = len > 1e-5f ? axes / len : engine::Vec2{};
    const engine::Vec2 step = dir * (MOVE_SPEED * AppGame::base_move_add * dt);
    const engine::Vec3 p = node().position();
    node().set_position({p.x + step.x, p.y + step.y, p.z});
    turnLeft(axes.x < 0);  // a purely vertical drag faces right
    makeEfxAct(ACT_MOVE);
}

void SpRole::makeEfxAct(int index) {
    if (index == act_index) return;
    act_index = index;
    if (sp_efx) sp_efx->play(index == ACT_MOVE ? "game_xz" : "game_dj");
}

void SpRole::turnLeft(bool is_left) {
    if (sp_efx) sp_efx->set_flip_x(is_left);
}

bool SpRole::facing_left() const { return sp_efx && sp_efx->flip_x(); }

// ---- Hits, revive and effects -----------------------------------------------------------------------

void SpRole::beAttack(int t_atk, int type) {
    if (counter_relive > 0 || wudi_state == 1) return;  // immune: no damage, no effect, no poison
    if (type == 1) {
        is_poision = true;
        counter_poision = 0;
    }
    if (battle) battle->addRoleHit(node());
    const int damage = std::max(1, t_atk - AppGame::base_def_add);
    AppGame::game_del_hp = std::min(AppGame::game_del_hp + damage, AppGame::base_hp_add);
    if (battle) battle->dealUI();
    // Many hits can land in one step; the battle takes only the first that empties the health.
    if (AppGame::game_del_hp == AppGame::base_hp_add && battle) battle->roleDead();
}

void SpRole::makeRelive() {
    can_relive += 1;
    counter_relive = RELIVE_IMMUNE_TIME;
    if (battle) battle->roleRelive();
}

void SpRole::makeJiaxue() {
    if (!jiaxue_efx) return;
    engine::Armature* efx = jiaxue_efx;
    efx->node().set_active(true);
    efx->add_complete_listener_once(this, [efx](const std::string& name) {
        if (name == "jiaxue") efx->node().set_active(false);
    });
    efx->play("jiaxue", 1);
}

void SpRole::heal() {
    AppGame::game_del_hp = 0;
    if (battle) battle->dealUI();
    makeJiaxue();
}

void SpRole::makeWuDi(float time) {
    wudi_state = 1;
    wudi_time = time;
    counter_wudi = 0;
    set_shown(img_wudi, true);
}

void SpRole::makeEfxBuff5() {
    if (!efx_buff5) return;
    engine::Armature* efx = efx_buff5;
    efx->add_complete_listener_once(this, [efx](const std::string& name) {
        if (name == "gj") efx->play("dj");
    });
    efx->play("gj", 1);
}

// ---- Battle start -------------------------------------------------------------------------------------

void SpRole::init() {
    node().set_position({0, 0, 0});
    is_poision = false;
    counter_poision = 0;
    can_relive = 0;
    counter_relive = 0;

    act_index = ACT_IDLE;
    if (sp_efx) sp_efx->play("game_dj");
    turnLeft(false);

    wudi_state = 0;
    wudi_time = 0;
    counter_wudi = 0;
    set_shown(img_wudi, false);
    if (jiaxue_efx) {
        jiaxue_efx->stop();
        jiaxue_efx->node().set_active(false);
    }

    fire_roation = 0;
    if (fire_layer) {
        fire_layer->set_local_rotation(0);
        fire_layer->set_active(false);
    }
    atk4_state = 0;
    atk4_roation = 0;
    atk4_time = 0;
    if (atk4_layer) {
        atk4_layer->set_local_rotation(0);
        atk4_layer->set_active(false);
    }
    init_skill_atk4 = false;
    set_shown(atk7_layer, false);
    if (efx_buff5) efx_buff5->node().set_active(false);
    init_skill_atk6 = false;

    // The damage taken, the coins collected and every bonus start over; the skills apply on top.
    AppGame::resetBattleValues();
    applyBaseSkills();
    applyAtkSkillNodes();
}

void SpRole::initGameSkill() {
    AppGame::resetBonusValues();
    applyBaseSkills();
    applyAtkSkillNodes();
}

// ---- Skill steps --------------------------------------------------------------------------------------
// Every step looks the owned records up again, so a skill granted at a level-up works at once.

namespace {

SkillAll* owned_skill(int index) {
    SkillManager* skills = SkillManager::Instance();
    return skills ? skills->getGameSkillByIndex(index) : nullptr;
}

int whole(float v) { return static_cast<int>(v); }

void play_flame_sound() {
    if (AppGame::is_sound != 1) return;
    AppGame* app = AppGame::Instance();
    if (app && app->as_atk.size() > 3 && app->as_atk[3]) app->as_atk[3]->play();
}

}  // namespace

void SpRole::dealSkillAtk4() {
    const SkillAll* skill = owned_skill(4);
    if (!skill || !atk4_layer) return;
    const float dt = scene().time().fixed_delta;
    const float length = skill->skill_value[1];
    const float phase = length / AppGame::base_atk_speed;
    if (atk4_state == 0) {
        atk4_roation -= 3;  // clockwise
        atk4_layer->set_rotation(atk4_roation);
        if (length > 0) {
            atk4_time += dt;
            if (atk4_time >= phase) {
                atk4_time = 0;
                atk4_layer->set_active(false);
                atk4_state = 1;
            }
        }
    }
    // The off phase starts counting in the step the bullets vanish.
    if (atk4_state == 1) {
        atk4_time += dt;
        if (atk4_time >= phase) {
            atk4_time = 0;
            atk4_layer->set_active(true);
            atk4_roation = 0;
            atk4_layer->set_rotation(atk4_roation);
            atk4_state = 0;
        }
    }
}

void SpRole::dealSkillAtk3() {
    const SkillAll* skill = owned_skill(3);
    if (!skill || !fire_layer) return;
    if (skill->skill_value[2] != 1) {
        // The flames point where the hero faces.
        fire_layer->set_local_scale(engine::Vec2{facing_left() ? -1.0f : 1.0f, 1});
    } else {
        fire_layer->set_local_scale(engine::Vec2{1, 1});
        fire_roation -= 2;  // clockwise around the hero
        fire_layer->set_local_rotation(fire_roation);
    }
}

void SpRole::dealSkillEmitters() {
    if (!skill_emitters) return;
    SkillEmitters& emit = *skill_emitters;
    const engine::Vec3 pos = node().position();
    const int atk = AppGame::base_atk_add;
    const bool left = facing_left();
    if (SkillAll* s = owned_skill(0)) emit.addBullet_skill_atk0(*s, pos, atk, left);
    if (SkillAll* s = owned_skill(1)) emit.addBullet_skill_atk1(*s, pos, atk, left);
    if (SkillAll* s = owned_skill(2)) emit.addBullet_skill_atk2(*s, pos, atk);
    if (SkillAll* s = owned_skill(5); s && emit.addBullet_skill_atk5(*s, pos)) makeEfxBuff5();
    if (SkillAll* s = owned_skill(8)) {
        if (wudi_state == 1) {
            counter_wudi += scene().time().fixed_delta;
            if (counter_wudi >= wudi_time) {
                counter_wudi = 0;
                wudi_state = 0;
                wudi_time = 0;
                set_shown(img_wudi, false);
                emit.addBullet_skill_atk8_break(*s, node().position());
            }
        } else if (emit.addBullet_skill_atk8(*s)) {
            // The cooldown counts only while the shield is down; the shield's own time is not sped up.
            makeWuDi(s->skill_value[0]);
        }
    }
}

void SpRole::applyBaseSkills() {
    for (int i = SkillManager::BASE_SKILL_FIRST; i <= SkillManager::BASE_SKILL_LAST; ++i) {
        const SkillAll* skill = owned_skill(i);
        if (!skill) continue;
        const float v = skill->skill_value[0];
        switch (i) {
            case 100: AppGame::base_atk_speed = 1 + v / 100; break;
            case 101: AppGame::base_money_add = 1 + v / 100; break;
            case 102: AppGame::base_atk_add = AppGame::value_atk + whole(v); break;
            case 103: AppGame::base_move_add = 1 + v / 100; break;
            case 104: AppGame::base_exp_add = 1 + v / 100; break;
            case 105: AppGame::base_wide_add = 1 + v / 100; break;
            case 106: AppGame::base_drop_add = 1 + v / 100; break;
            case 107:
                AppGame::base_hp_add = AppGame::value_hp + whole(v);
                // The raised maximum shows at once.
                if (battle) battle->dealUI();
                break;
            case 108: AppGame::base_def_add = AppGame::value_def + whole(v); break;
            default: break;
        }
    }
}

void SpRole::applyAtkSkillNodes() {
    if (const SkillAll* s = owned_skill(7)) {
        set_shown(atk7_layer, true);
        const float size = s->skill_value[0] / 100;
        if (sp_area) sp_area->set_local_scale(engine::Vec2{size, size});
    }
    if (owned_skill(5) && efx_buff5 && !efx_buff5->node().active_self()) {
        efx_buff5->node().set_active(true);
        efx_buff5->play("dj");
    }
    if (const SkillAll* s = owned_skill(6); s && !init_skill_atk6) {
        // One drone per battle: an upgrade changes what it does, not how many there are.
        if (skill_emitters) skill_emitters->addBullet_skill_atk6(*s, node().position());
        init_skill_atk6 = true;
    }
    if (const SkillAll* s = owned_skill(4)) {
        if (!init_skill_atk4) {
            set_shown(atk4_layer, true);
            init_skill_atk4 = true;
        }
        for (engine::Node* b : sp_bullet_atk4) set_shown(b, false);
        const std::size_t n = std::min(sp_bullet_atk4.size(), static_cast<std::size_t>(std::max(0, whole(s->skill_value[0]))));
        // The shown bullets are spread evenly around the holder, on the radius the template gave
        // the first one; the angle and the phase of the orbit are left as they are.
        float radius = 0;
        if (!sp_bullet_atk4.empty() && sp_bullet_atk4[0]) radius = sp_bullet_atk4[0]->local_position().xy().length();
        for (std::size_t i = 0; i < n; ++i) {
            engine::Node* b = sp_bullet_atk4[i];
            if (!b) continue;
            const engine::Vec2 at = engine::direction_of(360.0f * static_cast<float>(i) / static_cast<float>(n)) * radius;
            b->set_local_position({at.x, at.y, 0});
            b->set_active(true);
            if (BulletGame* bullet = b->get_component<BulletGame>()) {
                bullet->init(true);
                bullet->bullet_atk = AppGame::base_atk_add;
            }
        }
    }
    if (const SkillAll* s = owned_skill(3)) {
        set_shown(fire_layer, true);
        for (engine::Node* f : sp_fire) set_shown(f, false);
        const std::size_t n = std::min(sp_fire.size(), static_cast<std::size_t>(std::max(0, whole(s->skill_value[0]))));
        for (std::size_t i = 0; i < n; ++i) {
            if (!sp_fire[i]) continue;
            sp_fire[i]->set_active(true);
            sp_fire[i]->set_local_scale(engine::Vec2{s->skill_value[1] / 100, 1});
        }
        play_flame_sound();
    }
}
