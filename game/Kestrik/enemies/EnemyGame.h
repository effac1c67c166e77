#pragma once
// An enemy or boss of a battle. init() takes its row from the map's enemy table and scales it by
// the current wave row; every fixed step it chases the hero and runs the special work of its
// kind (charge, aimed shot, ambush, puddles, hands). It hurts the hero by contact at most once a
// second, takes hits with a floating number and a short red tint, turns berserk at half health
// when it is a boss, and at zero hit points hands itself to the battle for its death effect.
//
// Template layout: the root (tag "game_enemy") carries this component, a Body and a solid
// collider; the child en_body carries the box collider tagged "enemy_body"; en_canvas holds the
// hit-point bar img_hp (regular enemies); sp_efx plays "dj" (idle), "xz" (walk), "gj" (attack).
#include <string>

#include "Kestrik/data/EnemyData.h"
#include "engine/Math.h"
#include "engine/Node.h"

namespace engine {
class Armature;
class Image;
class Collider;
}  // namespace engine

class EnemyGame : public engine::Component {
public:
    enum EnemyType : int {
        Enemy0 = 0, Enemy1 = 1, Enemy2 = 2, Enemy3 = 3, Enemy4 = 4, Enemy5 = 5,
        E6 = 6, E7 = 7, E8 = 8, E9 = 9, Boss0 = 10, Boss1 = 11, Boss2 = 12,
    };

    engine::Node* en_canvas = nullptr;
    engine::Node* en_body = nullptr;
private:
    engine::NodeRef en_toawrd;  // kind 2: the warning arrow
public:
    int enemy_index = 0;
    int bullet_flash_index = -1;
    engine::Armature* sp_efx = nullptr;
private:
    int act_index = -1;       // -1 none yet, 0 idle, 1 walk, 10 single attack, 20 dash
    float move_speed = 0;
    int in_attack = 0;        // 0 free, 2 hold after an attack, 20 charging
    float counter_delay = 0;
    int enemy_atk = 0;
public:
    int enemy_hp = 0;
    int enemy_max_hp = 0;
    engine::Image* img_hp = nullptr;
private:
    float counter_hand = 0;
    int chongji_state = 0;    // 0 none, 1 wind-up, 2 dash
    float chongji_time = 0;
    engine::Vec3 chongjiDir{};
public:
    bool is_be_hit = false;
    float hit_time = 0;
    bool is_fire = false;
    float fire_time = 0;
    bool is_area = false;
    float area_time = 0;
private:
    bool is_atking = false;
    float atking_delay = 1.0f;
    float counter_atking = 0;
public:
    EnemyData en_data;
    bool can_be_attack = true;
private:
    int baozou_state = 0;

public:
    void init();
    /// `sk_index` is the attack skill that dealt the hit, counted for the end screen (-1: none).
    void addHit(int del_hp, int is_big, int sk_index = -1);
    void addHit_fire(int del_hp);
    void addHit_area(int del_hp);
    void addHit_flash(int del_hp, int index);
    void dealHp();
    /// Sets `color` on every sprite of the body's art (the sp_efx subtree); the shadow keeps its own.
    void dealColor(engine::Color color);
    void turnLeft(bool is_left);
    void makeEfxAct(int index);

    void fixed_update() override;
    /// The enemy's solid body touches the hero's this step: it strikes unless it is between
    /// strikes. The hero's side calls it, so that the contacts between enemies deliver nothing.
    void touchRole();
    void on_trigger_enter(engine::Node& other) override;

    // Read-only views of the private state, for the battle's readouts and for tests.
    int get_act_index() const { return act_index; }
    float get_move_speed() const { return move_speed; }
    int get_in_attack() const { return in_attack; }
    float get_counter_delay() const { return counter_delay; }
    int get_enemy_atk() const { return enemy_atk; }
    float get_counter_hand() const { return counter_hand; }
    int get_chongji_state() const { return chongji_state; }
    engine::Vec3 get_chongjiDir() const { return chongjiDir; }
    bool get_is_atking() const { return is_atking; }
    int get_baozou_state() const { return baozou_state; }
    engine::Node* get_en_toawrd() const { return en_toawrd.get(); }
    /// The root's solid collider (the one that touches the hero's body).
    engine::Collider* root_collider() const;
    engine::Collider* body_collider() const;

private:
    void onComplete(const std::string& name);
    void setColliders(bool on);
    bool listening_ = false;
};
