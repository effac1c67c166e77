/*
 * Turns physics contacts into damage according to the projectile's kind and side. Entering
 * contacts deal direct hits, while staying contacts serve the enemy kinds that linger. The fixed
 * step drives spin and lifetime, and can_deal links the contacts of a used-up projectile.
 */
#include "Kestrik/battle/BulletGame.h"

#include "Kestrik/enemies/EnemyGame.h"
#include "Kestrik/battle/UI_Game.h"
#include "Kestrik/hero/SpRole.h"
#include "engine/Scene.h"

namespace {

// Looks on the touched node and its parents first, then falls back to the battle's hero. The
// result can be null, so callers test it.
SpRole* heroOf(engine::Node& other) {
    if (SpRole* r = other.get_component_in_parent<SpRole>()) return r;
    UI_Game* game = UI_Game::Instance();
    return game ? game->sp_role : nullptr;
}

}  // namespace

// Kind, attack and the image's current rotation are left as they were.
void BulletGame::init(bool is_us) {
    can_through = 0;
    can_deal = 0;
    bullet_us = is_us;
    bullet_angle = 0;
    counter_bullet = 0;
}

void BulletGame::fixed_update() {
    if (bullet_index == 10 || bullet_index == 11) {
        bullet_angle -= 20;
        // At 20 degrees a step, the 18th step reaches -360 and wraps to 0, so the angle stays
        // above -360.
        if (bullet_angle <= -360) bullet_angle = 0;
        if (img_bullet) img_bullet->set_rotation(bullet_angle);
    }
    if (bullet_index == 105 || bullet_index == 112) {
        counter_bullet += scene().time().fixed_delta;
        if (counter_bullet >= (bullet_index == 105 ? 3.0f : 4.0f)) {
            counter_bullet = 0;
            node().destroy();
        }
    }
}

int BulletGame::skillOfKind(int kind) {
    switch (kind) {
        case 10: return 0;
        case 1: return 4;
        case 5: return 6;
        case 11: return 8;
        default: return -1;
    }
}

void BulletGame::on_trigger_enter(engine::Node& other) {
    // The boundary removes the projectile, but the rest of the handler still runs: an enemy
    // touched in the same step is still hit.
    if (bullet_index != 1 && other.compare_tag("side")) node().destroy();
    // Destruction is deferred, so without this a dart overlapping two enemies in one step would
    // hit both.
    if (can_deal == 1) return;

    if (bullet_us && other.compare_tag("enemy_body")) {
        EnemyGame* enemy = other.get_component_in_parent<EnemyGame>();
        if (!enemy) return;
        // Kinds without a skill pass -1 to addHit, for example kind 12.
        const int skill = skillOfKind(bullet_index);
        switch (bullet_index) {
            case 0: case 1: case 3: case 4: case 11: case 13:
                enemy->addHit(bullet_atk, 0, skill);
                break;
            case 5: case 12:
                enemy->addHit(bullet_atk, 1, skill);
                can_deal = 1;
                node().destroy();
                break;
            case 10:
                enemy->addHit(bullet_atk, 0, skill);
                // With can_through set, the dart stays usable and can hit further enemies.
                if (can_through == 0) {
                    can_deal = 1;
                    node().destroy();
                }
                break;
            default: break;  // kinds that only fly
        }
        return;
    }

    if (!bullet_us && bullet_index == 103 && other.compare_tag("role_body")) {
        if (SpRole* hero = heroOf(other)) hero->beAttack(bullet_atk, 0);
        can_deal = 1;
        node().destroy();
    }
}

void BulletGame::on_trigger_stay(engine::Node& other) {
    if (bullet_us || (bullet_index != 105 && bullet_index != 112)) return;
    if (!other.compare_tag("role_body")) return;
    SpRole* hero = heroOf(other);
    // This runs repeatedly during contact, so is_poision holds back further hits while it is set.
    if (hero && !hero->is_poision) hero->beAttack(bullet_atk, 1);
}
