/*
 * Fires the hero's attack skills. A timed emitter adds the fixed step to the skill record's
 * start_time, returns until the cooldown is reached, and then makes its projectiles or strikes
 * from the templates. Projectiles go into bullet_layer and are pushed through their body; shells
 * and strikes go into sp_layer, which is also searched for enemies. The splinters, the drone, its
 * shots and the shield burst have no timer here, so their callers decide when. Timed emitters
 * count one fixed step per call and need exactly one call in each.
 */
#include "Kestrik/skills/SkillEmitters.h"

#include <algorithm>
#include <cmath>

#include "Kestrik/battle/BulletGame.h"
#include "Kestrik/core/AppGame.h"
#include "Kestrik/enemies/EnemyGame.h"
#include "Kestrik/skills/EfxAtk2.h"
#include "Kestrik/skills/EfxAtk5.h"
#include "Kestrik/skills/SkillAll.h"
#include "Kestrik/skills/SpAtk6.h"
#include "Kestrik/skills/SpBulletAtk1.h"
#include "Kestrik/skills/SpInfo.h"
#include "engine/Audio.h"
#include "engine/Log.h"
#include "engine/Physics.h"
#include "engine/Random.h"

namespace {

/// The cooldown rule: the fixed step counts toward `cooldown` / attack speed; on reaching it the
/// timer restarts from zero (the overshoot is dropped) and the skill fires.
bool skill_cooldown_done(SkillAll& skill, float cooldown, float dt) {
    // Attack speed shortens the wait: a cooldown of 2 at speed 1.25 is done after 1.6 seconds. The
    // speed is read at each step, so a change also affects a wait under way.
    skill.start_time += dt;
    if (skill.start_time < cooldown / AppGame::base_atk_speed) return false;
    skill.start_time = 0;
    return true;
}

void play_atk_sound(std::size_t index) {
    if (AppGame::is_sound != 1) return;
    AppGame* app = AppGame::Instance();
    // An index past the list or an empty slot is passed over, and the skill fires silently.
    if (app && index < app->as_atk.size() && app->as_atk[index]) app->as_atk[index]->play();
}

/// One push of `force` along `base` turned by `angle` degrees, through the projectile's body.
void push_along(engine::Node& n, engine::Vec2 base, float angle, float force) {
    if (engine::Body* body = n.get_component<engine::Body>()) body->add_force(engine::rotate(base, angle) * force);
}

void setup_hero_bullet(engine::Node& n, int t_atk) {
    if (BulletGame* b = n.get_component<BulletGame>()) {
        // init comes first, so the damage written after it stands.
        b->init(true);
        b->bullet_atk = t_atk;
    }
}

// Cuts toward zero: 2.9 gives 2.
int whole(float v) { return static_cast<int>(v); }

}  // namespace

engine::Node* SkillEmitters::instance(const engine::Template& t, engine::Node* layer, engine::Vec3 pos, float rot) {
    // The emitters stop at a null result, so an unwired template logs once per firing and not once
    // per projectile.
    if (!t || !layer) {
        engine::log("SkillEmitters: a skill template or layer is not wired; nothing is made");
        return nullptr;
    }
    return &scene().instantiate(t, *layer, pos, rot);
}

void SkillEmitters::addBullet_skill_atk0(SkillAll& skill_data, engine::Vec3 pos, int t_atk, bool is_left) {
    // v[0] is the number of darts, v[1] goes to can_through and v[2] is the cooldown.
    const auto& v = skill_data.skill_value;
    if (!skill_cooldown_done(skill_data, v[2], scene().time().fixed_delta)) return;
    static const float two[] = {45, 0};
    static const float three[] = {45, 0, -45};
    // Firing left starts from (-1, 0) and mirrors the picture by a negative x scale, so one set of
    // angles serves both directions.
    const engine::Vec2 base = is_left ? engine::Vec2{-1, 0} : engine::Vec2{1, 0};
    for (int i = 0; static_cast<float>(i) < v[0]; ++i) {
        // Counts of 2, 3 and 8 fan out: 3 gives 45, 0 and -45 degrees, 8 a full ring in steps of
        // 45. With another count all darts keep angle 0 and fly straight ahead.
        float angle = 0;
        if (v[0] == 2) angle = two[i];
        else if (v[0] == 3) angle = three[i];
        else if (v[0] == 8) angle = 45.0f * static_cast<float>(i);
        engine::Node* n = instance(sp_bullet_atk0, bullet_layer, pos + engine::Vec3{0, 0.3f, 0}, angle);
        if (!n) break;
        if (BulletGame* b = n->get_component<BulletGame>()) {
            b->init(true);
            b->bullet_atk = t_atk;
            b->can_through = whole(v[1]);
        }
        n->set_local_scale(engine::Vec2{is_left ? -1.0f : 1.0f, 1});
        push_along(*n, base, angle, DART_FORCE);
    }
    play_atk_sound(0);
}

void SkillEmitters::addBullet_skill_atk1(SkillAll& skill_data, engine::Vec3 pos, int t_atk, bool is_left) {
    const auto& v = skill_data.skill_value;
    if (!skill_cooldown_done(skill_data, v[2], scene().time().fixed_delta)) return;
    static const float angles[] = {0, 180, 90, 270};  // ahead, behind, then the two sides
    const engine::Vec2 base = is_left ? engine::Vec2{-1, 0} : engine::Vec2{1, 0};
    // Capped at the four entries of angles, whatever v[0] holds; a count of 2 fires ahead and
    // behind.
    for (int i = 0; i < 4 && static_cast<float>(i) < v[0]; ++i) {
        const float angle = angles[i];
        engine::Node* n = instance(sp_bullet_atk1, bullet_layer, pos + engine::Vec3{0, 0.3f, 0}, angle);
        if (!n) break;
        if (SpBulletAtk1* bolt = n->get_component<SpBulletAtk1>()) {
            bolt->init(skill_data, t_atk, is_left);
            // Each bolt takes the next group number from the skill record, and the numbering goes
            // on across firings: from 0, two volleys of 2 bolts carry 0, 1 and then 2, 3.
            bolt->bullet_index = skill_data.flash_index;
            bolt->can_jian = 1;
        }
        n->set_local_scale(engine::Vec2{is_left ? -2.0f : 2.0f, 2});
        push_along(*n, base, angle, LASER_FORCE);
        skill_data.flash_index += 1;
    }
    play_atk_sound(1);
}

// Throws skill_value[1] splinters, each turned at random by up to 45 degrees to either side of
// t_angle. They all carry the t_index passed in and leave flash_index alone, and tan_count becomes
// their can_jian.
void SkillEmitters::addBullet_skill_atk1_tan(const SkillAll& skill_data, engine::Vec3 pos, float t_angle, int t_atk,
                                             bool is_left, int t_index, int tan_count) {
    engine::Random& rng = engine::shared_random();
    const engine::Vec2 base = is_left ? engine::Vec2{-1, 0} : engine::Vec2{1, 0};
    for (int i = 0; static_cast<float>(i) < skill_data.skill_value[1]; ++i) {
        const float angle = t_angle + static_cast<float>(rng.range(-45, 45));
        engine::Node* n = instance(sp_bullet_atk1, bullet_layer, pos + engine::Vec3{0, 1, 0}, angle);
        if (!n) break;
        if (SpBulletAtk1* bolt = n->get_component<SpBulletAtk1>()) {
            bolt->init(skill_data, t_atk, is_left);
            bolt->bullet_index = t_index;
            bolt->can_jian = tan_count;
        }
        n->set_local_scale(engine::Vec2{is_left ? -2.0f : 2.0f, 2});
        push_along(*n, base, angle, SPLINTER_FORCE);
    }
}

void SkillEmitters::addBullet_skill_atk2(SkillAll& skill_data, engine::Vec3 pos, int t_atk) {
    const auto& v = skill_data.skill_value;
    if (!skill_cooldown_done(skill_data, v[2], scene().time().fixed_delta)) return;
    engine::Random& rng = engine::shared_random();
    for (int i = 0; static_cast<float>(i) < v[0]; ++i) {
        // The axes are drawn separately, so the shells land in a square reaching SHELL_SPREAD to
        // each side of pos, not in a circle.
        const float dx = rng.range(-SHELL_SPREAD, SHELL_SPREAD);
        const float dy = rng.range(-SHELL_SPREAD, SHELL_SPREAD);
        engine::Node* n = instance(efx_atk2, sp_layer, {pos.x + dx, pos.y + dy, 0});
        if (!n) break;
        if (EfxAtk2* shell = n->get_component<EfxAtk2>()) shell->init(skill_data, t_atk);
    }
    play_atk_sound(2);
}

// Strikes up to v[0] random enemies within STRIKE_RANGE and returns whether one was in range. The
// timer restarts before the search, so a firing with nobody near is spent and the next one waits a
// full cooldown.
bool SkillEmitters::addBullet_skill_atk5(SkillAll& skill_data, engine::Vec3 hero) {
    const auto& v = skill_data.skill_value;
    if (!skill_cooldown_done(skill_data, v[1], scene().time().fixed_delta)) return false;
    if (!sp_layer) return false;
    std::vector<engine::Node*> near;
    for (const auto& child : sp_layer->children()) {
        if (!child->compare_tag("game_enemy") || child->destroyed()) continue;
        const EnemyGame* e = child->get_component<EnemyGame>();
        if (!e || !e->can_be_attack) continue;  // a hidden ambusher is never struck
        const engine::Vec3 d = child->position() - hero;
        if (std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z) < STRIKE_RANGE) near.push_back(child.get());
    }
    near = AppGame::RandomSortList(near);
    // With 5 enemies near and v[0] at 3, the first 3 of the shuffled list are struck; with 2 near,
    // both are. The max with 0 keeps a negative count from becoming a huge unsigned one.
    const std::size_t n = std::min(near.size(), static_cast<std::size_t>(std::max(0, whole(v[0]))));
    // Placing strikes adds children to the layer, so the targets were collected first.
    for (std::size_t i = 0; i < n; ++i) {
        const engine::Vec3 at = near[i]->position();
        engine::Node* strike = instance(efx_atk5, sp_layer, {at.x, at.y - 0.1f, 0});
        if (!strike) break;
        if (EfxAtk5* s = strike->get_component<EfxAtk5>()) s->init(near[i], AppGame::base_atk_add);
    }
    return !near.empty();
}

void SkillEmitters::addBullet_skill_atk6(const SkillAll& t_data, engine::Vec3 pos) {
    engine::Node* n = instance(sp_atk6, bullet_layer, pos + engine::Vec3{0, 1, 0});
    if (!n) return;
    if (SpAtk6* drone = n->get_component<SpAtk6>()) drone->init(t_data);
}

// Shoots once at each of the v[0] nearest enemies within DRONE_RANGE of pos; v[1] chooses which
// kinds count as targets.
void SkillEmitters::addBullet_skill_atk6_jg(const SkillAll& t_data, engine::Vec3 pos) {
    if (!sp_layer) return;
    const auto& v = t_data.skill_value;
    const int limit = v[1] == 1 ? 15 : 2;  // every kind and the bosses, or the three small kinds
    std::vector<SpInfo> targets;
    for (const auto& child : sp_layer->children()) {
        if (!child->compare_tag("game_enemy") || child->destroyed()) continue;
        const EnemyGame* e = child->get_component<EnemyGame>();
        if (!e || e->enemy_index > limit) continue;
        const engine::Vec3 p = child->position();
        // Measured to a point 0.3 above the enemy's position, the same point the shot is aimed at.
        const float dx = p.x - pos.x, dy = p.y + 0.3f - pos.y, dz = p.z - pos.z;
        const float d = std::sqrt(dx * dx + dy * dy + dz * dz);
        if (d < DRONE_RANGE) targets.emplace_back(child.get(), d);
    }
    const int count = whole(v[0]);
    // The count is tested here because a negative one would turn huge in the cast to size_t below.
    if (targets.empty() || count <= 0) return;
    SpInfo::sortByDistance(targets);
    // v[2] is a multiplier, cut to a whole number first: 2 with a base attack of 10 gives 20.
    const int atk = whole(v[2]) * AppGame::base_atk_add;
    const std::size_t n = std::min(targets.size(), static_cast<std::size_t>(count));
    for (std::size_t i = 0; i < n; ++i) {
        const engine::Vec3 p = targets[i].sp->position();
        const double g =
            engine::angle_from_up(static_cast<double>(p.x) - pos.x, static_cast<double>(p.y) + 0.3 - pos.y);
        // An enemy level with the aim to the right of pos gives g = 90 and aim = -90; the same
        // enemy on the left gives +90.
        const float aim = static_cast<float>(p.x < pos.x ? g : -g);  // (0, 1) turned by aim points at it
        engine::Node* shot = instance(sp_bullet_atk6, bullet_layer, pos, aim);
        if (!shot) break;
        setup_hero_bullet(*shot, atk);
        push_along(*shot, {0, 1}, aim, DRONE_SHOT_FORCE);
    }
}

// Only runs the timer and reports when it is due; nothing is made here, so the caller has to act
// on true.
bool SkillEmitters::addBullet_skill_atk8(SkillAll& skill_data) {
    return skill_cooldown_done(skill_data, skill_data.skill_value[1], scene().time().fixed_delta);
}

// Sends eight bullets out in a ring, at 0, 45 and so on up to 315 degrees, but only for a skill
// whose skill_value[2] is exactly 1.
void SkillEmitters::addBullet_skill_atk8_break(const SkillAll& skill_data, engine::Vec3 hero) {
    if (skill_data.skill_value[2] != 1) return;
    const engine::Vec3 at = hero + engine::Vec3{0, 0.4f, 0};
    for (int i = 0; i < 8; ++i) {
        const float angle = 45.0f * static_cast<float>(i);
        engine::Node* n = instance(sp_bullet_atk8, bullet_layer, at, angle);
        if (!n) break;
        setup_hero_bullet(*n, AppGame::base_atk_add);
        push_along(*n, {1, 0}, angle, SHIELD_BURST_FORCE);
    }
}

// Appends one name for each unwired template and a single shared entry for the two layers. The
// list is not cleared first, so entries already in it stay. What is named here is what makes
// instance return null.
void SkillEmitters::missing_wiring(std::vector<std::string>& missing) const {
    if (!sp_layer || !bullet_layer) missing.emplace_back("skill emitter layers");
    const std::pair<const engine::Template*, const char*> templates[] = {
        {&sp_bullet_atk0, "sp_bullet_atk0"}, {&sp_bullet_atk1, "sp_bullet_atk1"}, {&sp_bullet_atk6, "sp_bullet_atk6"},
        {&sp_bullet_atk8, "sp_bullet_atk8"}, {&efx_atk2, "efx_atk2"},             {&efx_atk5, "efx_atk5"},
        {&sp_atk6, "sp_atk6"}};
    for (const auto& [t, name] : templates)
        if (!*t) missing.emplace_back(name);
}
