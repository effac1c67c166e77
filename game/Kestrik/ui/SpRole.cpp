#include "Kestrik/ui/SpRole.h"

#include <algorithm>

#include "Kestrik/AppGame.h"
#include "Kestrik/Efx.h"
#include "Kestrik/UI_Game.h"
#include "engine/Armature.h"
#include "engine/Scene.h"
#include "engine/Ui.h"

namespace {

void set_shown(engine::Node* n, bool on) {
    if (n) n->set_active(on);
}

}  // namespace

// ---- Per fixed step -------------------------------------------------------------------------------

void SpRole::fixed_update() {
    UI_Game* game = UI_Game::Instance();
    if (game && game->game_is_win != UI_Game::None) {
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
    UI_Game* game = UI_Game::Instance();
    if (game && game->role_hit) {
        engine::Node& hit = scene().instantiate(game->role_hit, node(), {0, 0.3f, 0});
        if (Efx* efx = hit.get_component<Efx>()) efx->init();
    }
    const int damage = std::max(1, t_atk - AppGame::base_def_add);
    AppGame::game_del_hp = std::min(AppGame::game_del_hp + damage, AppGame::base_hp_add);
    if (game) game->dealUI();
    // Many hits can land in one step; only the first that empties the health decides the battle.
    if (AppGame::game_del_hp == AppGame::base_hp_add && game && game->game_is_win == UI_Game::None) {
        game->game_is_win = UI_Game::Lose;
        game->counter_win = 0;
    }
}

void SpRole::makeRelive() {
    can_relive += 1;
    counter_relive = RELIVE_IMMUNE_TIME;
    if (UI_Game* game = UI_Game::Instance()) game->roleRelive();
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

    initGameSkill();
}

void SpRole::initGameSkill() {
    AppGame::base_atk_speed = 1;
    AppGame::base_money_add = 1;
    AppGame::base_move_add = 1;
    AppGame::base_exp_add = 1;
    AppGame::base_wide_add = 1;
    AppGame::base_drop_add = 1;
    AppGame::base_atk_add = AppGame::value_atk;
    AppGame::base_hp_add = AppGame::value_hp;
    AppGame::base_def_add = AppGame::value_def;

    applyBaseSkills();
    applyAtkSkillNodes();
}

// ---- Skill steps --------------------------------------------------------------------------------------

// Driven by the battle's skills; with no owned skills there is nothing to run.
void SpRole::dealSkillAtk4() {}
void SpRole::dealSkillAtk3() {}
void SpRole::dealSkillEmitters() {}
void SpRole::applyBaseSkills() {}
void SpRole::applyAtkSkillNodes() {}
