#pragma once
// The battle controller: one component on the battle node, hidden outside battles.
//
// `show(index)` opens a battle on map `index`: it loads the map's tables, resets the clock, the
// wave lanes, the experience and the hero, and empties the four layers of live objects. Once per
// fixed step the loop keeps the screen-edge walls on the camera, counts the ten-minute clock down
// (the boss is born at 00:00), advances the ten wave steps of 60 seconds and turns a decided
// battle into a result one second later. Everything that lives in a battle is a child of one of
// the layers and carries a tag, by which `cleanGame` removes it.
//
// The wave table's rules are WaveSpawner's and the skill emitters a component of their own
// (SkillEmitters); the controller keeps the battle's state under the names its parts read, makes
// the births and forwards the emitter operations. To the hero it is a HeroBattle.
//
// Builder wires: main_camera, game_bg, the four layers, every template, sp_role, skill_emitters,
// the four walls, the three spawn markers, the head-up widgets with their root hud_root (shown
// and hidden with the battle), ui_levelup when the scene has the choice screen, and the
// map-background tiles (ImgMap) under the battle node. A template that is missing is reported by
// `check_wiring` when the battle is built, never in the middle of a battle.
#include <array>
#include <string>
#include <vector>

#include "Common/SingletonComponent.h"
#include "Kestrik/battle/BattleStats.h"
#include "Kestrik/data/BattleData.h"
#include "Kestrik/data/EnemyData.h"
#include "Kestrik/hero/HeroBattle.h"
#include "engine/Math.h"
#include "engine/Routine.h"
#include "engine/Scene.h"

namespace engine {
class Camera;
class Image;
class Text;
}  // namespace engine

class SpRole;
class EnemyGame;
class SkillEmitters;
class UI_LevelUp;
class CsvTable;
struct SkillAll;

class UI_Game : public SingletonComponent<UI_Game>, public HeroBattle {
public:
    enum WinType : int { None = 0, Win = 1, Lose = 2, Count = 3 };

    // ---- Wired by the builder -----------------------------------------------------------------
    engine::Camera* main_camera = nullptr;
    engine::Node* game_bg = nullptr;
    engine::Node* sp_layer = nullptr;
    engine::Node* bullet_layer = nullptr;
    engine::Node* num_layer = nullptr;
    engine::Node* hun_layer = nullptr;
    engine::Template role_hit;
    engine::Template efx_born;
    engine::Template efx_dan_bomb;
    engine::Template efx_dead;
    SpRole* sp_role = nullptr;
    /// The skill emitters, with the skills' templates (sp_bullet_atk0 ... sp_atk6).
    SkillEmitters* skill_emitters = nullptr;
    engine::Template enemy_toward;
    engine::Template enemy_bullet3, enemy_bullet5, enemy_bullet12;
    engine::Template sp_item;
    std::array<engine::Template, 10> sp_enemy;
    std::array<engine::Template, 3> sp_boss;
    engine::Template sp_game_num, sp_game_big_num;
    engine::Template sp_dog;
    engine::Template show_js_hand, sp_js_hand;
    std::array<engine::Node*, 4> bullet_move_wide{};  // left, right, top, bottom
    std::array<engine::Node*, 3> add_point{};         // x from [0] to [1], y from [2] to [1]
    engine::Text* txt_get_hun = nullptr;
    engine::Text* txt_role_hp = nullptr;
    engine::Text* txt_time = nullptr;
    engine::Node* img_time = nullptr;
    engine::Text* txt_level = nullptr;
    engine::Image* img_exp = nullptr;
    engine::Node* img_boss_hp = nullptr;
    engine::Image* game_boss_hp = nullptr;
    engine::Node* img_big_bo = nullptr;
    /// The level-up choice screen. In a scene without one a level-up is only counted and logged
    /// and the battle goes on (see showLevelUp).
    UI_LevelUp* ui_levelup = nullptr;
    /// The head-up display's root; shown and hidden with the battle node.
    engine::Node* hud_root = nullptr;

    // ---- Battle state ---------------------------------------------------------------------------
    WinType game_is_win = None;
    float counter_win = 0;
    float counter_step_time = 0;
    int GameTime = 0;
    float counter_game = 0;
    float counter_add_enemy0 = 0, counter_add_enemy1 = 0;
    int add_enemy_count0 = 0, add_enemy_count1 = 0;
    std::vector<EnemyData> enemyDataList;
    int game_battle_step = 0;
    BattleData battleData;
    int game_exp = 0, game_max_exp = 0, game_level = 0;
    int kill_enemy_num = 0;
    int boss_is_dead = 0;
    /// Level-up screens opened so far in this battle (each showLevelUp routine opens one).
    int level_up_opened = 0;
    /// Time, kills and damage by skill of this battle, for the end screen.
    BattleStats battle_stats;

    // ---- Lifecycle (battle open, clean-up, display, pause, revive) ------------------------------
    void on_enable() override;
    void on_disable() override;
    void fixed_update() override;
    /// The back key pauses and continues the battle; a lost window focus pauses it.
    void update() override;

    /// Opens a battle on map `index` (0 to 2).
    void show(int index);
    /// Hides the battle node.
    void hide();
    /// Destroys the live objects of the battle, by tag per layer.
    void cleanGame();
    /// Coins collected and hit points left.
    void dealUI() override;
    /// Whole seconds as "mm:ss" (600 gives 10:00).
    static std::string TimeToString(float time);
    void btnPause();
    void gameRelive(bool is_success);
    void roleRelive() override;

    // ---- What the hero asks of the battle (HeroBattle) ------------------------------------------
    bool battleDecided() const override { return game_is_win != None; }
    /// Lose, with the delay from 0, unless the battle has an outcome already.
    void roleDead() override;
    /// The role_hit effect on the hero's node.
    void addRoleHit(engine::Node& role) override;

    // ---- Wave spawner ---------------------------------------------------------------------------
    void dealBattleData();
    void CreateEnemy();
    void addEnemyBorn(int index, engine::Vec3 pos);
    void addGameEnemy(int index, engine::Vec3 pos);
    engine::Routine showBigBo();
    /// A uniform point of the spawn rectangle (x drawn before y).
    engine::Vec3 randomSpawnPoint();

    // ---- Battle loop and outcome ----------------------------------------------------------------
    void dealWin();
    void dealBossHp(EnemyGame* t_sp);
    void dealMoveWide();

    // ---- Experience, drops and level-up flow ----------------------------------------------------
    void addDead(EnemyGame* t_sp, float t_scale);
    void addItem(engine::Vec3 pos, int t_index);
    void dealPullItem();
    void dealExp(int index, int value);
    /// Opens the level-up choice once it is free: waits on real frames while the choice or a box
    /// that holds the battle still (revive, end, pause, tutorial) is open. A level gained after the
    /// battle is won, or lost for good, opens nothing: the level counts, the choice is dropped.
    engine::Routine showLevelUp();

    // ---- Projectiles and numbers ----------------------------------------------------------------
    void addBullet_enemy3(engine::Vec3 pos, int t_atk);
    void addBullet_enemy5(engine::Vec3 pos, int t_atk);
    void addBullet_enemy12(engine::Vec3 pos, int t_atk);
    void addGameNum(engine::Vec3 pos, int t_num, int type);
    void addGameBigNum(engine::Vec3 pos, int t_num);
    void addJiaxueNum();

    // ---- Partner --------------------------------------------------------------------------------
    /// Partner 0 only: the dog (sp_dog) at `pos` under sp_layer, set up; other indices make nothing.
    void addPartner(int index, engine::Vec3 pos);

    // ---- Hands and bombs ------------------------------------------------------------------------
    void addShowJsHand(int t_atk);
    void addSpsHand(engine::Vec3 pos, int t_atk);
    /// A bomb blast; `sk_index` is the attack skill whose damage it is (-1: a picked-up bomb).
    void addDanBomb(engine::Vec3 pos, int t_atk, float t_scale, int sk_index = -1);

    // ---- Skill emitters (forwarded to SkillEmitters, which documents them) ----------------------
    // The hero calls the emitters itself; these serve the laser bolts, the drone and the battle's
    // own callers. The strike and the shield make the hero answer as the hero would.
    void addBullet_skill_atk0(SkillAll& skill_data, engine::Vec3 pos, int t_atk, bool is_left);
    void addBullet_skill_atk1(SkillAll& skill_data, engine::Vec3 pos, int t_atk, bool is_left);
    void addBullet_skill_atk1_tan(const SkillAll& skill_data, engine::Vec3 pos, float t_angle, int t_atk,
                                  bool is_left, int t_index, int tan_count);
    void addBullet_skill_atk2(SkillAll& skill_data, engine::Vec3 pos, int t_atk);
    /// Strikes around the hero; the hero's strike aura plays when one landed.
    void addBullet_skill_atk5(SkillAll& skill_data);
    void addBullet_skill_atk6(const SkillAll& t_data, engine::Vec3 pos);
    void addBullet_skill_atk6_jg(const SkillAll& t_data, engine::Vec3 pos);
    /// Counts the shield's cooldown and raises the hero's shield when it runs out.
    void addBullet_skill_atk8(SkillAll& skill_data);
    void addBullet_skill_atk8_break(const SkillAll& skill_data);

    // ---- Wiring ---------------------------------------------------------------------------------
    /// Throws std::runtime_error naming every field a battle needs that is not wired.
    void check_wiring() const;
    /// Counts the direct children of `layer` with tag `tag`, not counting those marked for removal.
    static int countTagged(const engine::Node* layer, const std::string& tag);

private:
    /// The level-up screen is open (a further level-up waits for it to close).
    bool levelUpScreenOpen() const;
    /// The battle is won, or lost with no revive left to offer: its result is given or coming.
    bool outcomeFinal() const;
    void openLevelUpScreen();
    const CsvTable* waveTable() const;
    const CsvTable* enemyTable() const;
    void spawnBoss();
    void startBigWave();
    engine::Node* instance(const engine::Template& t, engine::Node* layer, engine::Vec3 pos, float rot = 0);
};
