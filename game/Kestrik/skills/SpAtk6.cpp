/*
 * Moves the drone by a sign per axis and times its volleys. Each fixed step moves the node, then
 * advances start_time in the owned record of skill 6 and, when due, hands a copy of that record to
 * UI_Game to fire. Wall contacts only flip a sign, which the next step's move picks up.
 */
#include "Kestrik/skills/SpAtk6.h"

#include "Kestrik/battle/UI_Game.h"
#include "Kestrik/battle/BulletWide.h"
#include "Kestrik/skills/SkillManager.h"
#include "engine/Random.h"
#include "engine/Scene.h"

void SpAtk6::init(const SkillAll& t_data) {
    skill_data = t_data;
    engine::Random& rng = engine::shared_random();
    move_x = 1;
    // Each axis has its own draw, so all four diagonals can occur.
    if (rng.range(0, 2) == 0) move_x = -1;
    move_y = 1;
    if (rng.range(0, 2) == 0) move_y = -1;
    coll_wide_index = -1;
}

void SpAtk6::fixed_update() {
    const float dt = scene().time().fixed_delta;
    const engine::Vec3 p = node().position();
    node().set_position({p.x + move_x * SPEED * dt, p.y + move_y * SPEED * dt, p.z});

    SkillManager* skills = SkillManager::Instance();
    SkillAll* owned = skills ? skills->getGameSkillByIndex(6) : nullptr;
    // Without an owned record the drone keeps flying but does not fire.
    if (!owned) return;
    skill_data = *owned;
    // The timer lives in the owned record, so a granted upgrade starts it again from zero.
    owned->start_time += dt;
    if (owned->start_time >= owned->skill_value[3]) {
        // Time past the interval is dropped, not carried into the next volley.
        owned->start_time = 0;
        skill_data.start_time = 0;
        if (UI_Game* game = UI_Game::Instance()) game->addBullet_skill_atk6_jg(skill_data, node().position());
    }
}

void SpAtk6::on_trigger_enter(engine::Node& other) {
    if (!other.compare_tag("bullet_wide")) return;
    const BulletWide* wall = other.get_component<BulletWide>();
    if (!wall || wall->wide_index == coll_wide_index) return;
    // Type 1 reverses vertical travel and type 0 horizontal; another type is only remembered.
    if (wall->wide_type == 1) move_y = -move_y;
    else if (wall->wide_type == 0) move_x = -move_x;
    coll_wide_index = wall->wide_index;
}
