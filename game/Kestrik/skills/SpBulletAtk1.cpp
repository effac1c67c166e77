/*
 * Resolves what a laser bolt touches: the arena's side removes it, while an enemy of another hit
 * group takes the hit and, if splits remain, UI_Game is asked for splinters. init comes first, and
 * can_jian must be set before start, which picks the picture from it.
 */
#include "Kestrik/skills/SpBulletAtk1.h"

#include "Kestrik/enemies/EnemyGame.h"
#include "Kestrik/battle/UI_Game.h"

void SpBulletAtk1::init(const SkillAll& t_data, int t_atk, bool is_left) {
    skill_data = t_data;
    bullet_atk = t_atk;
    bullet_is_left = is_left;
    used_up_ = false;
}

void SpBulletAtk1::start() {
    const bool splinter = can_jian <= 0;
    // With no splinter picture set, the bolt picture stays on for splinters too.
    if (img_bolt) img_bolt->set_active(!splinter || !img_splinter);
    if (img_splinter) img_splinter->set_active(splinter);
}

void SpBulletAtk1::on_trigger_enter(engine::Node& other) {
    if (used_up_) return;
    if (other.compare_tag("side")) {
        used_up_ = true;
        node().destroy();
        return;
    }
    if (!other.compare_tag("enemy_body")) return;
    EnemyGame* enemy = other.get_component_in_parent<EnemyGame>();
    if (!enemy) return;
    if (enemy->bullet_flash_index == bullet_index) return;  // this hit group was here: fly on

    // Where the enemy stood when it was hit: the hit may kill it.
    const engine::Vec3 at = enemy->node().position();
    enemy->addHit_flash(bullet_atk, bullet_index);
    if (can_jian > 0) {
        // Lowered before it is passed on: a bolt with 1 hands its splinters 0, so they do not
        // split again.
        can_jian -= 1;
        if (UI_Game* game = UI_Game::Instance())
            game->addBullet_skill_atk1_tan(skill_data, at, node().local_rotation(), bullet_atk, bullet_is_left,
                                           bullet_index, can_jian);
    }
    used_up_ = true;
    node().destroy();
}
