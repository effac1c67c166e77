/*
 * Runs one battle from set-up to result. show() resets all state, then fixed_update() drives the
 * countdown, the wave steps and the delay between a decided outcome and its screen. Enemies enter
 * through a birth effect that calls back addGameEnemy(), and leave through a death effect that
 * calls back dealWin(). game_is_win is the shared state: None while fighting, Win or Lose for one
 * second, then Count once the result or the revive box has been handed over. Everything spawned
 * hangs on one of four layers and is found again by its tag.
 */
#include "Kestrik/battle/UI_Game.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "Common/PlayerOptions.h"
#include "Kestrik/battle/BulletGame.h"
#include "Kestrik/battle/Efx.h"
#include "Kestrik/battle/EfxDanBomb.h"
#include "Kestrik/battle/ImgMap.h"
#include "Kestrik/battle/ShowJsHand.h"
#include "Kestrik/battle/SpItem.h"
#include "Kestrik/battle/SpJsHand.h"
#include "Kestrik/battle/SpNum.h"
#include "Kestrik/battle/WaveSpawner.h"
#include "Kestrik/core/AppGame.h"
#include "Kestrik/data/CsvManager.h"
#include "Kestrik/enemies/EnemyGame.h"
#include "Kestrik/hero/SpRole.h"
#include "Kestrik/partner/SpDog.h"
#include "Kestrik/screens/ImgSkillDamage.h"
#include "Kestrik/screens/UI_LevelUp.h"
#include "Kestrik/screens/UI_Pause.h"
#include "Kestrik/screens/UI_Relive.h"
#include "Kestrik/screens/UI_Teach.h"
#include "Kestrik/skills/SkillAll.h"
#include "Kestrik/skills/SkillEmitters.h"
#include "Kestrik/skills/SkillManager.h"
#include "engine/Audio.h"
#include "engine/Camera.h"
#include "engine/Log.h"
#include "engine/Physics.h"
#include "engine/Random.h"
#include "engine/Tween.h"
#include "engine/Ui.h"

namespace {

// Optional widgets may be null, so callers need no test of their own.
void set_shown(engine::Node* n, bool on) {
    if (n) n->set_active(on);
}

/// Destroys the direct children of `layer` whose tag is one of `tags`.
template <std::size_t N>
void destroy_tagged(engine::Node* layer, const char* const (&tags)[N]) {
    if (!layer) return;
    // The loop goes by index, so it relies on destroy() leaving the child in the list for now; if
    // the list shrank at once, the next child would be skipped.
    for (std::size_t i = 0; i < layer->child_count(); ++i) {
        engine::Node* child = layer->child_at(i);
        for (const char* tag : tags)
            if (child->compare_tag(tag)) {
                child->destroy();
                // One match is enough; without the break a child could be destroyed again for a
                // later tag.
                break;
            }
    }
}

void result_game(AppGame::Result_type result) {
    if (AppGame* app = AppGame::Instance()) {
        app->resultGame(result);
    } else {
        // With no AppGame the result is still recorded, because outcomeFinal() reads it.
        AppGame::game_result = result;
        engine::log("UI_Game: battle decided (", result == AppGame::Win ? "win" : "lose", "), no AppGame to show it");
    }
}

}  // namespace

// ---- Lifecycle ----------------------------------------------------------------------------------

void UI_Game::on_enable() { set_shown(hud_root, true); }

// The head-up display has a root of its own, so it has to be switched along with this component.
void UI_Game::on_disable() { set_shown(hud_root, false); }

// Starts a battle on map `index`. The index is stored first because the background pieces, the
// wave and enemy tables and the boss choice all read it from AppGame. The order below matters: old
// objects are cleared before the hero is set up and the partner joins.
void UI_Game::show(int index) {
    AppGame::game_fight_index = index;
    boss_is_dead = 0;

    std::vector<ImgMap*> maps;
    node().get_components_in_children(maps, true);
    for (ImgMap* m : maps) m->init();

    kill_enemy_num = 0;
    game_battle_step = 0;
    // Cleared first, so that a map without a table gets an empty list and not the one of the
    // previous battle.
    enemyDataList.clear();
    if (const CsvTable* t = enemyTable()) enemyDataList = WaveSpawner::enemyList(*t);

    node().set_active(true);

    AppGame* app = AppGame::Instance();
    // The shared camera wins over the scene's own when AppGame has one; dealMoveWide() uses
    // main_camera in both cases.
    engine::Camera* cam = app && app->cv_camera ? app->cv_camera : main_camera;
    if (cam) {
        cam->ortho_size = 13;
        cam->follow = sp_role ? &sp_role->node() : nullptr;
        if (app && !app->cConfiner.empty()) cam->confiner = app->cConfiner;
    }

    // The battle's skills start from the equipped weapons; a scene without a skill manager
    // fights without skills.
    if (SkillManager* skills = SkillManager::Instance()) skills->initGame();

    // dealBattleData() leaves battleData alone when there is no table, so the old step is wiped
    // here.
    battleData = BattleData{};
    dealBattleData();

    counter_game = 0;
    counter_step_time = 0;
    // Ten minutes in seconds, the same span as the ten wave steps of 60 s in fixed_update().
    GameTime = 600;

    // The damage taken and the coins collected start over with the hero (SpRole::init below).
    AppGame::game_result = AppGame::Count;

    set_shown(img_boss_hp, false);
    if (ui_levelup) ui_levelup->node().set_active(false);
    level_up_opened = 0;
    battle_stats = BattleStats{};

    // Must come before addPartner() below, since "partner" is among the tags it removes.
    cleanGame();

    if (sp_role) sp_role->init();
    // Snapping after the hero's init() makes the camera start from the position that init() leaves
    // him in.
    if (cam) cam->snap();

    // Partner 0 joins when its state is exactly 1, beside the hero.
    if (AppGame::getPartnerState(0) == 1 && sp_role) addPartner(0, sp_role->node().position());

    // From here on the battle counts as running: btnPause() works and roleDead() can decide it.
    game_is_win = None;
    counter_win = 0;

    if (app && app->ui_teach) {
        // Hidden first, so a tutorial left open by an earlier battle does not stay over this one.
        app->ui_teach->node().set_active(false);
        if (AppGame::first_game == 0) app->ui_teach->show();
    }

    // Index 0 resets the level: the plate shows "Lv.1", the bar is empty and 5 experience are
    // needed.
    dealExp(0, 0);
    dealUI();

    set_shown(img_time, true);
    if (txt_time) txt_time->text = TimeToString(static_cast<float>(GameTime));

    if (img_big_bo) {
        // showBigBo() leaves the banner at x = -800, so each battle parks it on the right again.
        img_big_bo->set_local_position({800, 250, 0});
        img_big_bo->set_active(false);
    }

    engine::log("game_fight_index = ", index);
}

void UI_Game::hide() { node().set_active(false); }

// Removes the spawned objects of the last battle. Only children with a listed tag go, so a new
// kind of spawned object needs its tag in the list of its layer, or it survives into the next
// battle.
void UI_Game::cleanGame() {
    static const char* const sp_tags[] = {"efx", "game_enemy", "js_hand", "partner"};
    static const char* const bullet_tags[] = {"bullet"};
    static const char* const hun_tags[] = {"item", "jianshu", "efx", "fuzhou", "js_hand", "toward"};
    static const char* const num_tags[] = {"num"};
    destroy_tagged(sp_layer, sp_tags);
    destroy_tagged(bullet_layer, bullet_tags);
    destroy_tagged(hun_layer, hun_tags);
    destroy_tagged(num_layer, num_tags);
}

// Remaining health is not stored but computed: with base_hp_add 100 and game_del_hp 30 the plate
// shows 70. Code that changes the coins or either health value has to call this for the display to
// follow.
void UI_Game::dealUI() {
    if (txt_get_hun) txt_get_hun->text = std::to_string(AppGame::game_get_money);
    if (txt_role_hp) {
        // Six digits fit the plate; more (a measuring run's hero) would wrap onto a second line.
        const int hp = AppGame::base_hp_add - AppGame::game_del_hp;
        txt_role_hp->text = hp >= 1000000 ? ImgSkillDamage::shortNumber(hp) : std::to_string(hp);
    }
}

// Drops the fraction and pads both parts: 125.9 becomes 125 and gives "02:05", 600 gives "10:00".
// Minutes are not split into hours, so 3600 gives "60:00".
std::string UI_Game::TimeToString(float time) {
    int t = static_cast<int>(time);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d:%02d", t / 60, t % 60);
    return buf;
}

void UI_Game::update() {
    // A window that loses the focus (a phone sending the game to the background) pauses a
    // running battle, so that nobody comes back to a lost one.
    if (scene().input().focus_lost() && scene().time_scale() > 0) btnPause();
    // The back key (Esc, a phone's back button): pauses a running battle and continues a paused
    // one. Other boxes that freeze the battle (level-up, revive, end, tutorial) keep the key.
    if (!scene().input().key_pressed(engine::Key::Escape)) return;
    AppGame* app = AppGame::Instance();
    UI_Pause* pause = app ? app->ui_pause : nullptr;
    // Asked before the time scale, so that the key closes an open pause box whatever the time
    // scale is.
    if (pause && pause->node().active_in_hierarchy()) {
        pause->btnContinue();
    } else if (scene().time_scale() > 0) {
        btnPause();
    }
}

void UI_Game::btnPause() {
    // In the second between a decisive blow and its screen, and afterwards, there is nothing left
    // to pause.
    if (game_is_win != None) return;
    AppGame* app = AppGame::Instance();
    if (app && app->ui_pause) app->ui_pause->show();
}

// Takes the answer to the revive offer. Refusing ends the battle as lost; accepting sets time
// running again and hands over to the hero. game_is_win stays at Count here and returns to None in
// roleRelive().
void UI_Game::gameRelive(bool is_success) {
    if (!is_success) {
        result_game(AppGame::Lose);
        return;
    }
    scene().set_time_scale(1);
    if (sp_role) sp_role->makeRelive();
}

// Makes the battle undecided again. Clearing the damage taken means full health, and dealUI() has
// to follow to show it.
void UI_Game::roleRelive() {
    game_is_win = None;
    AppGame::game_del_hp = 0;
    dealUI();
}

void UI_Game::roleDead() {
    if (game_is_win != None) return;  // only the first blow that empties the health decides
    game_is_win = Lose;
    // Starts the one-second wait that fixed_update() counts before it offers a revive or ends the
    // battle.
    counter_win = 0;
}

// The effect is made as a child of the hero, not on a layer, so it moves along with him.
void UI_Game::addRoleHit(engine::Node& role) {
    if (!role_hit) return;
    engine::Node& hit = scene().instantiate(role_hit, role, {0, 0.3f, 0});
    if (Efx* efx = hit.get_component<Efx>()) efx->init();
}

// ---- Wave spawner -------------------------------------------------------------------------------

const CsvTable* UI_Game::waveTable() const {
    // Null without a CsvManager or for a map outside 0 to map_count - 1; callers then go on
    // without wave data.
    CsvManager* csv = CsvManager::Instance();
    int map = AppGame::game_fight_index;
    if (!csv || map < 0 || map >= CsvManager::map_count) return nullptr;
    return &csv->battle_data[static_cast<std::size_t>(map)];
}

// Uses the same bounds as waveTable(), so the two tables are present or absent together.
const CsvTable* UI_Game::enemyTable() const {
    CsvManager* csv = CsvManager::Instance();
    int map = AppGame::game_fight_index;
    if (!csv || map < 0 || map >= CsvManager::map_count) return nullptr;
    return &csv->enemy_data[static_cast<std::size_t>(map)];
}

// Loads the current wave step and restarts both lanes. Timers and counts must go back to zero
// here, or the new step would begin with the progress of the old one.
void UI_Game::dealBattleData() {
    if (const CsvTable* t = waveTable()) battleData = WaveSpawner::stepData(*t, game_battle_step);
    add_enemy_count0 = 0;
    add_enemy_count1 = 0;
    counter_add_enemy0 = 0;
    counter_add_enemy1 = 0;
}

engine::Vec3 UI_Game::randomSpawnPoint() { return WaveSpawner::randomPoint(add_point); }

// Advances the two spawn lanes by one fixed step. Each lane has its own kind, timer and count, so
// they run independently; laneStep() returns how many births are due now. Each birth draws its own
// spawn point.
void UI_Game::CreateEnemy() {
    const float dt = scene().time().fixed_delta;
    const BattleData& b = battleData;
    const int kind0 = b.getAddEnemyStep0(0);
    const int born0 = WaveSpawner::laneStep(kind0, b.getAddEnemyStep0(1), b.getAddEnemyTime0(0), b.getAddEnemyTime0(1),
                                            dt, counter_add_enemy0, add_enemy_count0);
    for (int i = 0; i < born0; ++i) addEnemyBorn(kind0, randomSpawnPoint());
    const int kind1 = b.getAddEnemyStep1(0);
    const int born1 = WaveSpawner::laneStep(kind1, b.getAddEnemyStep1(1), b.getAddEnemyTime1(0), b.getAddEnemyTime1(1),
                                            dt, counter_add_enemy1, add_enemy_count1);
    for (int i = 0; i < born1; ++i) addEnemyBorn(kind1, randomSpawnPoint());
}

// The common way to spawn something on a layer. It returns null when the template or layer is not
// wired, so callers must test the result before using it.
engine::Node* UI_Game::instance(const engine::Template& t, engine::Node* layer, engine::Vec3 pos, float rot) {
    if (!t || !layer) {
        engine::log("UI_Game: a battle template or layer is not wired; nothing is made");
        return nullptr;
    }
    return &scene().instantiate(t, *layer, pos, rot);
}

// Plays only the birth effect; the enemy itself appears when Efx completes and calls
// addGameEnemy() with born_index and the effect's position.
void UI_Game::addEnemyBorn(int index, engine::Vec3 pos) {
    engine::Node* n = instance(efx_born, hun_layer, pos);
    if (!n) return;
    if (Efx* e = n->get_component<Efx>()) {
        e->init();
        // Set after init() but still in time, because born_index is read on completion.
        e->born_index = index;
    }
    // Bosses get a birth effect three times as large.
    if (index >= EnemyGame::Boss0) n->set_local_scale({3, 3});
}

// Maps an enemy kind to its template: normal kinds index sp_enemy directly, while bosses count
// from Boss0, so Boss0 + 2 takes sp_boss[2]. A kind outside both ranges is logged and makes
// nothing.
void UI_Game::addGameEnemy(int index, engine::Vec3 pos) {
    const engine::Template* t = nullptr;
    if (index >= EnemyGame::Enemy0 && index <= EnemyGame::E9) t = &sp_enemy[static_cast<std::size_t>(index)];
    else if (index >= EnemyGame::Boss0 && index <= EnemyGame::Boss2)
        t = &sp_boss[static_cast<std::size_t>(index - EnemyGame::Boss0)];
    if (!t) {
        engine::log("UI_Game.addGameEnemy: no enemy kind ", index);
        return;
    }
    engine::Node* n = instance(*t, sp_layer, pos);
    if (!n) return;
    if (EnemyGame* e = n->get_component<EnemyGame>()) e->init();
}

// Starts a crowd of kind 0 enemies on top of the normal lanes. A count that is not a number is
// logged and skips both crowd and banner.
void UI_Game::startBigWave() {
    int n = 0;
    if (!parse_table_int(battleData.big_bo_num, n)) {
        engine::log("UI_Game: big wave '", battleData.big_bo_num, "' is not a number");
        return;
    }
    for (int i = 0; i < n; ++i) addEnemyBorn(0, randomSpawnPoint());
    // Runs as a routine, so the crowd does not wait for the banner.
    start_routine(showBigBo());
}

// Slides the banner to the centre in 0.1 s, holds it for one second and slides it out to the left
// in another 0.1 s, waiting frame by frame in between.
engine::Routine UI_Game::showBigBo() {
    if (!img_big_bo) co_return;
    engine::Node& banner = *img_big_bo;
    banner.set_active(true);
    engine::Tween in = engine::tween_local_x(banner, 0, 0.1f);
    // At least one frame passes before is_playing() is first asked.
    co_await engine::wait_end_of_frame();
    while (in.is_playing()) co_await engine::wait_end_of_frame();
    co_await engine::wait_seconds(1.0f);
    engine::Tween out = engine::tween_local_x(banner, -800, 0.1f);
    co_await engine::wait_end_of_frame();
    while (out.is_playing()) co_await engine::wait_end_of_frame();
    banner.set_active(false);
}

// The boss follows the map index: map 0 brings Boss0, map 1 the kind after it.
void UI_Game::spawnBoss() { addEnemyBorn(EnemyGame::Boss0 + AppGame::game_fight_index, randomSpawnPoint()); }

// ---- Battle loop and outcome --------------------------------------------------------------------

void UI_Game::fixed_update() {
    const float dt = scene().time().fixed_delta;
    // Survival time stops as soon as the outcome is decided and goes on after a revive.
    if (game_is_win == None) battle_stats.time_alive += dt;

    dealMoveWide();

    // Counts down in whole seconds. The block is closed once GameTime is 0, so the boss is called
    // exactly once in a battle.
    if (GameTime > 0) {
        counter_game += dt;
        if (counter_game >= 1) {
            counter_game = 0;
            GameTime -= 1;
            if (GameTime == 0) {
                set_shown(img_time, false);
                spawnBoss();
            }
        }
        if (txt_time) txt_time->text = TimeToString(static_cast<float>(GameTime));
    }

    // Steps 0 to 9 each last 60 s. Step 10 has no data: it means the waves are over, CreateEnemy()
    // is no longer called, and dealWin() may accept a victory.
    if (game_battle_step <= 9) {
        CreateEnemy();
        counter_step_time += dt;
        if (counter_step_time >= 60) {
            counter_step_time = 0;
            game_battle_step += 1;
            if (game_battle_step <= 9) {
                dealBattleData();
                // The table writes "x" for a step without a big wave.
                if (battleData.big_bo_num != "x") startBigWave();
            }
        }
    }

    if (game_is_win == Win) {
        // The one-second delay leaves the pick-ups pulled by dealWin() time for their 0.2 s flight
        // to the hero.
        counter_win += dt;
        if (counter_win >= 1) {
            // Count closes this branch, so the result is handed over once and not on every further
            // step.
            game_is_win = Count;
            counter_win = 0;
            result_game(AppGame::Win);
        }
    }

    if (game_is_win == Lose) {
        counter_win += dt;
        if (counter_win >= 1) {
            // Set before the revive box opens. While AppGame::game_result is still Count,
            // outcomeFinal() treats this state as open, because the hero may yet come back.
            game_is_win = Count;
            counter_win = 0;
            // A non-zero can_relive rules the offer out, and the battle is lost at once.
            if (sp_role && sp_role->can_relive != 0) {
                result_game(AppGame::Lose);
            } else {
                AppGame* app = AppGame::Instance();
                if (app && app->ui_relive) app->ui_relive->show();
                else result_game(AppGame::Lose);  // no revive screen in this scene
            }
        }
    }
}

// Looks at direct children only; a missing layer counts as empty.
int UI_Game::countTagged(const engine::Node* layer, const std::string& tag) {
    if (!layer) return 0;
    int n = 0;
    for (const auto& child : layer->children())
        if (child->compare_tag(tag)) ++n;
    return n;
}

// Runs each time a death effect completes. Victory needs the last wave step passed, the boss dead
// and no enemy left on the layer. If others outlive the boss, the death effect of the last one
// brings the test back here.
void UI_Game::dealWin() {
    if (game_battle_step != 10 || boss_is_dead != 1) return;
    if (countTagged(sp_layer, "game_enemy") > 0) return;
    dealPullItem();
    game_is_win = Win;
    counter_win = 0;
    static const char* const bullet_tags[] = {"bullet"};
    // Takes the projectiles away so that none flies on during the second before the result.
    destroy_tagged(bullet_layer, bullet_tags);
}

void UI_Game::dealBossHp(EnemyGame* t_sp) {
    set_shown(img_boss_hp, true);
    // Both values are made float before dividing, so 150 of 600 fills a quarter and not zero. A
    // zero maximum leaves the bar as it was.
    if (game_boss_hp && t_sp && t_sp->enemy_max_hp != 0)
        game_boss_hp->fill_amount = static_cast<float>(t_sp->enemy_hp) / static_cast<float>(t_sp->enemy_max_hp);
}

// Puts the four walls on the edges of the camera view, in the order left, right, top, bottom,
// which bullet_move_wide has to follow. It runs every fixed step because the camera moves with the
// hero.
void UI_Game::dealMoveWide() {
    if (!main_camera) return;
    static const engine::Vec2 viewport[4] = {{0, 0.5f}, {1, 0.5f}, {0.5f, 1}, {0.5f, 0}};
    for (std::size_t i = 0; i < 4; ++i) {
        if (!bullet_move_wide[i]) continue;
        engine::Vec2 w = main_camera->viewport_to_world(viewport[i]);
        bullet_move_wide[i]->set_position({w.x, w.y, 0});
    }
}

// ---- Experience, drops and level-up flow --------------------------------------------------------

void UI_Game::addDead(EnemyGame* t_sp, float t_scale) {
    if (!t_sp) return;
    const engine::Vec3 pos = t_sp->node().position();
    // Efx runs the win test when this effect ends, so without the effect this death does not lead
    // to dealWin().
    if (engine::Node* n = instance(efx_dead, sp_layer, pos + engine::Vec3{0, 0.4f, 0})) {
        if (Efx* e = n->get_component<Efx>()) e->init();
        n->set_local_scale({t_scale, t_scale});
    }
    // Two separate counts: this one goes back to zero with each magnet or bomb, while the one in
    // battle_stats runs through the whole battle.
    kill_enemy_num += 1;
    battle_stats.kills += 1;

    const int kind = t_sp->enemy_index;
    engine::Random& rng = engine::shared_random();
    // Bosses drop nothing; the two elite kinds drop big gems, big coins, books and the magnet or
    // bomb; every other kind a small gem and now and then a coin.
    if (kind >= EnemyGame::Enemy0 && kind <= EnemyGame::E9) {
        if (kind == EnemyGame::Enemy2 || kind == EnemyGame::Enemy4) {
            addItem(pos, SpItem::Exp10);
            int r1 = rng.range(0, 100);
            // base_drop_add scales the chance: at 1 the draws 0 to 49 bring a big coin, at 1.5 the
            // draws 0 to 74.
            if (AppGame::base_drop_add * 50 > static_cast<float>(r1)) addItem(pos, SpItem::Money10);
            int r2 = rng.range(0, 100);
            if (r2 < 50) addItem(pos, SpItem::Book);
            // The kill counted above is included, so at least three kills lie between two such
            // drops. They may be of any kind, but only an elite's death checks the count.
            if (kill_enemy_num > 2) {
                kill_enemy_num = 0;
                int r3 = rng.range(0, 100);
                addItem(pos, r3 < 50 ? SpItem::Magnet : SpItem::Bomb);
            }
        } else {
            addItem(pos, SpItem::Exp1);
            int r1 = rng.range(0, 100);
            if (AppGame::base_drop_add * 10 > static_cast<float>(r1)) addItem(pos, SpItem::Money1);
        }
    }

    if (AppGame::is_sound == 1)
        if (AppGame* app = AppGame::Instance(); app && app->as_dead) app->as_dead->play();
}

void UI_Game::addItem(engine::Vec3 pos, int t_index) {
    engine::Random& rng = engine::shared_random();
    // Scatters by up to half a unit each way, so that several drops of one enemy do not lie
    // exactly on top of each other.
    float dx = rng.range(-0.5f, 0.5f);
    float dy = rng.range(-0.5f, 0.5f);
    engine::Node* n = instance(sp_item, hun_layer, {pos.x + dx, pos.y + dy, pos.z});
    if (!n) return;
    if (SpItem* item = n->get_component<SpItem>()) item->init(t_index);
}

// Sends the pick-ups to where the hero stands at this moment. If he moves on, SpItem corrects the
// flight once he is within its pick-up radius.
void UI_Game::dealPullItem() {
    if (!hun_layer || !sp_role) return;
    const engine::Vec3 target = sp_role->node().position();
    for (const auto& child : hun_layer->children()) {
        if (!child->compare_tag("item")) continue;
        if (SpItem* item = child->get_component<SpItem>()) item->moveTo(target);
    }
}

// Index 0 resets the level, index 1 adds experience, and any other index only refreshes the
// display. One call raises at most one level.
void UI_Game::dealExp(int index, int value) {
    if (index == 0) {
        game_level = 0;
        game_exp = 0;
        game_max_exp = 5;
    } else if (index == 1) {
        bool level_up = false;
        // Exactly 80 raises the level at once, whatever has been collected so far.
        if (value == 80) {
            level_up = true;
        } else {
            game_exp += value;
            level_up = game_exp >= game_max_exp;
        }
        if (level_up) {
            // Experience beyond the threshold is not carried over to the next level.
            game_exp = 0;
            // Uses the level before its increment: leaving level 0 sets the need to 6, leaving
            // level 1 to 7, with a cap of 80.
            game_max_exp = std::min(game_level + 6, 80);
            game_level += 1;
            start_routine(showLevelUp());
        }
    }
    // game_level counts from 0, the plate from 1.
    if (txt_level) txt_level->text = "Lv." + std::to_string(game_level + 1);
    if (img_exp && game_max_exp != 0)
        img_exp->fill_amount = static_cast<float>(game_exp) / static_cast<float>(game_max_exp);
}

// Waits for its turn to offer the skill choice. Each level gained starts its own routine, so a
// second level reached while the screen is open waits and opens it again afterwards.
engine::Routine UI_Game::showLevelUp() {
    const AppGame* app = AppGame::Instance();
    for (;;) {
        // A choice over a decided battle would only start its clock again under the end screen,
        // and the skill would serve nothing: the level still counts, its choice is dropped.
        if (outcomeFinal()) {
            engine::log("UI_Game.showLevelUp: Lv.", game_level + 1, " reached after the battle was decided; no choice");
            co_return;
        }
        // Opens only when no earlier choice is still showing and AppGame does not hold the battle.
        if (!levelUpScreenOpen() && !(app && app->battleHeld())) {
            openLevelUpScreen();
            co_return;
        }
        co_await engine::wait_end_of_frame();
    }
}

bool UI_Game::levelUpScreenOpen() const { return ui_levelup && ui_levelup->is_open(); }

bool UI_Game::outcomeFinal() const {
    // Count with no result yet is the revive box on offer: a revive lets the battle go on.
    return game_is_win == Win || (game_is_win == Count && AppGame::game_result != AppGame::Count);
}

void UI_Game::openLevelUpScreen() {
    // Counted even when the scene has no choice screen.
    level_up_opened += 1;
    if (ui_levelup) {
        ui_levelup->show();
    } else {
        engine::log("UI_Game.showLevelUp: Lv.", game_level + 1, " reached; no choice screen in this scene, the battle goes on");
    }
}

// ---- Projectiles and numbers --------------------------------------------------------------------

void UI_Game::addBullet_enemy3(engine::Vec3 pos, int t_atk) {
    // The shot starts 0.3 above the enemy's position and aims 0.4 above the hero's; without a hero
    // it aims near the origin.
    const engine::Vec3 s{pos.x, pos.y + 0.3f, pos.z};
    engine::Vec3 t = sp_role ? sp_role->node().position() : engine::Vec3{};
    t = t + engine::Vec3{0, 0.4f, 0};
    const double a = engine::angle_from_up(static_cast<double>(t.x) - s.x, static_cast<double>(t.y) - s.y);
    // The sign gives the side. For a hero straight to the right, the quarter turn from up is
    // negated, and up turned by it points right.
    const float r = static_cast<float>(t.x >= s.x ? -a : a);
    engine::Node* n = instance(enemy_bullet3, bullet_layer, s, r);
    if (!n) return;
    if (BulletGame* b = n->get_component<BulletGame>()) {
        b->init(false);
        b->bullet_atk = t_atk;
    }
    // Pushes along the same angle the node was turned by, so the picture faces its flight.
    if (engine::Body* body = n->get_component<engine::Body>()) body->add_force(engine::rotate({0, 1}, r) * 300.0f);
}

void UI_Game::addBullet_enemy5(engine::Vec3 pos, int t_atk) {
    engine::Node* n = instance(enemy_bullet5, bullet_layer, {pos.x, pos.y + 0.3f, pos.z});
    if (!n) return;
    if (BulletGame* b = n->get_component<BulletGame>()) {
        b->init(false);
        // Written after init(), so the enemy's attack is the value that stays.
        b->bullet_atk = t_atk;
    }
}

void UI_Game::addBullet_enemy12(engine::Vec3 pos, int t_atk) {
    engine::Node* n = instance(enemy_bullet12, bullet_layer, {pos.x, pos.y + 0.3f, pos.z});
    if (!n) return;
    if (BulletGame* b = n->get_component<BulletGame>()) {
        b->init(false);
        b->bullet_atk = t_atk;
    }
}

void UI_Game::addGameNum(engine::Vec3 pos, int t_num, int type) {
    // Tested before anything is made, so switched-off numbers cost no nodes.
    if (!PlayerOptions::damage_numbers()) return;  // switched off in the settings
    engine::Node* n = instance(sp_game_num, num_layer, {pos.x, pos.y + 0.5f, pos.z});
    if (!n) return;
    if (SpNum* num = n->get_component<SpNum>()) num->init(t_num, type);
}

void UI_Game::addGameBigNum(engine::Vec3 pos, int t_num) {
    if (!PlayerOptions::damage_numbers()) return;
    engine::Node* n = instance(sp_game_big_num, num_layer, {pos.x, pos.y + 0.5f, pos.z});
    if (!n) return;
    // Big numbers use style 11, which keeps the template's colour.
    if (SpNum* num = n->get_component<SpNum>()) num->init(t_num, 11);
}

void UI_Game::addJiaxueNum() {
    if (sp_role) {
        // The hero handles his own healing; the other branch clears the damage and refreshes the
        // plate directly.
        sp_role->heal();
    } else {
        AppGame::game_del_hp = 0;
        dealUI();
    }
}

// ---- Partner ------------------------------------------------------------------------------------

void UI_Game::addPartner(int index, engine::Vec3 pos) {
    // Index 0 is the only partner with a template here; other indexes are ignored.
    if (index != 0) return;
    engine::Node* n = instance(sp_dog, sp_layer, pos);
    if (!n) return;
    if (SpDog* dog = n->get_component<SpDog>()) dog->init();
}

// ---- Hands and bombs ----------------------------------------------------------------------------

void UI_Game::addShowJsHand(int t_atk) {
    // Lays eight warning marks, each at its own random draw, so two may share a corner. Each mark
    // later calls addSpsHand() with the same attack value.
    for (int i = 0; i < 8; ++i) {
        engine::Node* n = instance(show_js_hand, hun_layer, randomSpawnPoint());
        // A failure means missing wiring, which would stop the other marks too, so it gives up
        // after one log line.
        if (!n) return;
        if (ShowJsHand* h = n->get_component<ShowJsHand>()) h->init(t_atk);
    }
}

void UI_Game::addSpsHand(engine::Vec3 pos, int t_atk) {
    engine::Node* n = instance(sp_js_hand, sp_layer, pos);
    if (!n) return;
    if (SpJsHand* h = n->get_component<SpJsHand>()) h->init(t_atk);
}

void UI_Game::addDanBomb(engine::Vec3 pos, int t_atk, float t_scale, int sk_index) {
    engine::Node* n = instance(efx_dan_bomb, sp_layer, pos);
    if (!n) return;
    if (EfxDanBomb* b = n->get_component<EfxDanBomb>()) {
        b->init();
        b->bomb_atk = t_atk;
        b->sk_index = sk_index;
    }
    // The scale is relative to a base of 0.6: the picked-up bomb passes 2.5 and ends up at 1.5.
    n->set_local_scale({0.6f * t_scale, 0.6f * t_scale});
}

// ---- Wiring -------------------------------------------------------------------------------------

void UI_Game::check_wiring() const {
    // Collects every missing name before throwing, so one start reports all gaps at once. The
    // layers and the display widgets are reported as groups, the array entries with their index.
    std::string missing;
    auto need = [&](bool ok, const std::string& name) {
        if (!ok) missing += (missing.empty() ? "" : ", ") + name;
    };
    need(main_camera, "main_camera");
    need(sp_layer && bullet_layer && num_layer && hun_layer, "layers");
    need(sp_role, "sp_role");
    need(static_cast<bool>(role_hit), "role_hit");
    need(static_cast<bool>(efx_born), "efx_born");
    need(static_cast<bool>(efx_dan_bomb), "efx_dan_bomb");
    need(static_cast<bool>(efx_dead), "efx_dead");
    need(static_cast<bool>(enemy_toward), "enemy_toward");
    need(static_cast<bool>(enemy_bullet3), "enemy_bullet3");
    need(static_cast<bool>(enemy_bullet5), "enemy_bullet5");
    need(static_cast<bool>(enemy_bullet12), "enemy_bullet12");
    need(static_cast<bool>(sp_item), "sp_item");
    for (std::size_t i = 0; i < sp_enemy.size(); ++i) need(static_cast<bool>(sp_enemy[i]), "sp_enemy" + std::to_string(i));
    for (std::size_t i = 0; i < sp_boss.size(); ++i) need(static_cast<bool>(sp_boss[i]), "sp_boss" + std::to_string(i));
    need(static_cast<bool>(sp_game_num), "sp_game_num");
    need(static_cast<bool>(sp_game_big_num), "sp_game_big_num");
    need(static_cast<bool>(show_js_hand), "show_js_hand");
    need(static_cast<bool>(sp_js_hand), "sp_js_hand");
    need(static_cast<bool>(sp_dog), "sp_dog");
    need(skill_emitters, "skill_emitters");
    // The emitters report their own gaps, which join the same list.
    if (skill_emitters) {
        std::vector<std::string> names;
        skill_emitters->missing_wiring(names);
        for (const std::string& name : names) need(false, name);
    }
    for (std::size_t i = 0; i < 4; ++i) need(bullet_move_wide[i], "bullet_move_wide[" + std::to_string(i) + "]");
    for (std::size_t i = 0; i < 3; ++i) need(add_point[i], "add_point[" + std::to_string(i) + "]");
    need(txt_get_hun && txt_role_hp && txt_time && img_time && txt_level && img_exp && img_boss_hp && game_boss_hp &&
             img_big_bo,
         "head-up display widgets");
    if (!missing.empty()) throw std::runtime_error("battle screen: not wired: " + missing);
}

// ---- Skill emitters ----------------------------------------------------------------------------

void UI_Game::addBullet_skill_atk0(SkillAll& skill_data, engine::Vec3 pos, int t_atk, bool is_left) {
    // The skill calls from here on pass on to skill_emitters and do nothing in a scene without it.
    if (skill_emitters) skill_emitters->addBullet_skill_atk0(skill_data, pos, t_atk, is_left);
}

void UI_Game::addBullet_skill_atk1(SkillAll& skill_data, engine::Vec3 pos, int t_atk, bool is_left) {
    if (skill_emitters) skill_emitters->addBullet_skill_atk1(skill_data, pos, t_atk, is_left);
}

void UI_Game::addBullet_skill_atk1_tan(const SkillAll& skill_data, engine::Vec3 pos, float t_angle, int t_atk,
                                       bool is_left, int t_index, int tan_count) {
    if (skill_emitters)
        skill_emitters->addBullet_skill_atk1_tan(skill_data, pos, t_angle, t_atk, is_left, t_index, tan_count);
}

void UI_Game::addBullet_skill_atk2(SkillAll& skill_data, engine::Vec3 pos, int t_atk) {
    if (skill_emitters) skill_emitters->addBullet_skill_atk2(skill_data, pos, t_atk);
}

void UI_Game::addBullet_skill_atk5(SkillAll& skill_data) {
    if (!skill_emitters || !sp_role) return;
    // The hero's own effect follows only when the emitter returns true.
    if (skill_emitters->addBullet_skill_atk5(skill_data, sp_role->node().position())) sp_role->makeEfxBuff5();
}

void UI_Game::addBullet_skill_atk6(const SkillAll& t_data, engine::Vec3 pos) {
    if (skill_emitters) skill_emitters->addBullet_skill_atk6(t_data, pos);
}

void UI_Game::addBullet_skill_atk6_jg(const SkillAll& t_data, engine::Vec3 pos) {
    if (skill_emitters) skill_emitters->addBullet_skill_atk6_jg(t_data, pos);
}

void UI_Game::addBullet_skill_atk8(SkillAll& skill_data) {
    if (!skill_emitters) return;
    // The emitter runs first, and the hero gets the first skill value only if it returns true.
    if (skill_emitters->addBullet_skill_atk8(skill_data) && sp_role) sp_role->makeWuDi(skill_data.skill_value[0]);
}

void UI_Game::addBullet_skill_atk8_break(const SkillAll& skill_data) {
    // Starts from where the hero stands at the moment of the call, so it needs him as well as the
    // emitters.
    if (skill_emitters && sp_role) skill_emitters->addBullet_skill_atk8_break(skill_data, sp_role->node().position());
}
