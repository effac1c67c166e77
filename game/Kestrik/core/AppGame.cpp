#include "Kestrik/core/AppGame.h"

#include <cmath>
#include <initializer_list>
#include <string>

#include "Brandor/App.h"
#include "Common/HostActivity.h"
#include "Common/Prefs.h"
#include "Kestrik/data/CsvManager.h"
#include "Kestrik/core/UI_Change.h"
#include "Kestrik/screens/UI_End.h"
#include "Kestrik/battle/UI_Game.h"
#include "Kestrik/screens/UI_Pause.h"
#include "Kestrik/screens/UI_TS.h"
#include "Kestrik/screens/UI_Teach.h"
#include "Kestrik/screens/Logo.h"
#include "Kestrik/screens/UI_Cg.h"
#include "Kestrik/screens/UI_Cover.h"
#include "Kestrik/screens/UI_Get.h"
#include "Kestrik/screens/UI_Main.h"
#include "Kestrik/screens/UI_Relive.h"
#include "engine/Audio.h"
#include "engine/Log.h"
#include "engine/Scene.h"

namespace {

std::string indexed(const char* prefix, int index) { return prefix + std::to_string(index); }

int forge_total(int index) {
    const Brandor::App* app = Brandor::App::Instance();
    if (!app) return 0;
    return static_cast<int>(app->getTotalValue(index));  // truncated toward zero
}

/// The hero's stat: the forge total of `index`, or the quick battle's starter set while the forge
/// has nothing worn.
int hero_stat(int index, int AppGame::HeroStats::*stat) {
    const Brandor::App* forge = Brandor::App::Instance();
    const AppGame* app = AppGame::Instance();
    if (app && app->quick_battle_stats && (!forge || forge->equipManager.equip_list.empty()))
        return (*app->quick_battle_stats).*stat;
    return forge_total(index);
}

}  // namespace

// ---- Stored progress ---------------------------------------------------------------------------

int AppGame::read_value_hp() {
    return StoredInt::saturate(0LL + hero_stat(1, &HeroStats::hp) + getValueBoost(0));
}
int AppGame::read_value_atk() {
    return StoredInt::saturate(0LL + hero_stat(0, &HeroStats::atk) + getValueBoost(1));
}
int AppGame::read_value_def() {
    return StoredInt::saturate(0LL + hero_stat(2, &HeroStats::def) + getValueBoost(2));
}

const StoredInt& AppGame::valueStat(int stat) {
    switch (stat) {
        case 1: return value_atk;
        case 2: return value_def;
        default: return value_hp;
    }
}

int AppGame::getValueBoost(int stat) {
    if (stat < 0 || stat > 2) return 0;
    const StoredInt& key = valueStat(stat);
    return Prefs::get_int(key.key(), key.default_value());  // the key itself, not the getter
}

void AppGame::addValue(int stat, int amount) {
    if (stat < 0 || stat > 2) return;
    Prefs::set_int(valueStat(stat).key(), StoredInt::saturate(0LL + getValueBoost(stat) + amount));
}

int AppGame::getMapOpen(int index) {
    if (index == 0) return 2;  // the first map is always open and never stored
    return Prefs::get_int(indexed("map_open", index), 0);
}
void AppGame::setMapOpen(int index, int open) { Prefs::set_int(indexed("map_open", index), open); }

int AppGame::getPartnerState(int index) { return Prefs::get_int(indexed("partner_state", index), 0); }
void AppGame::setPartnerState(int index, int open) { Prefs::set_int(indexed("partner_state", index), open); }
int AppGame::getPartnerAtk(int index) { return Prefs::get_int(indexed("partner_atk", index), 0); }
void AppGame::setPartnerAtk(int index, int value) { Prefs::set_int(indexed("partner_atk", index), value); }
int AppGame::getPartnerSpeed(int index) { return Prefs::get_int(indexed("partner_speed", index), 0); }
void AppGame::setPartnerSpeed(int index, int value) { Prefs::set_int(indexed("partner_speed", index), value); }

AppGame::LocalDate AppGame::today() {
    if (const AppGame* app = Instance(); app && app->date_source) return app->date_source();
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return LocalDate{local.tm_mon + 1, local.tm_mday, local.tm_year + 1900};
}

void AppGame::resetDay() {
    LocalDate d = today();
    int day = d.month * 30 + d.day;
    // The day number alone sees no day pass from the 31st to the 1st; the full date does. A save
    // from before the date was kept, or a date without its year, compares day numbers.
    const int stamp = d.year > 0 ? d.year * 10000 + d.month * 100 + d.day : 0;
    const int last_stamp = day_stamp;
    const bool same_day = stamp != 0 && last_stamp != 0 ? stamp == last_stamp : day == day_time;
    if (same_day) {
        if (stamp != 0 && last_stamp == 0) day_stamp = stamp;  // a save from before keeps its first date
        return;
    }
    day_time = day;
    day_stamp = stamp;
    engine::log("====== resetDay =====");
    // A counter moves on once per rollover that follows a taken reward, up to SIGN_MAX.
    if (has_sign_normal == 1) {
        has_sign_normal = 0;
        if (sign_normal_count < SIGN_MAX) sign_normal_count += 1;
    }
    if (has_sign_video == 1) {
        has_sign_video = 0;
        if (sign_video_count < SIGN_MAX) sign_video_count += 1;
    }
}

void AppGame::LoadWeaponData() {
    std::string text = Prefs::get_string(weapon_key);
    std::string error;
    std::vector<std::string> dropped;
    std::optional<WeaponManager> loaded = WeaponManager::parse(text, error, &dropped);
    weaponManager = WeaponManager{};
    weaponManager.init();
    if (loaded) {
        engine::log("WeaponManager 2 = ", text);
        weaponManager = std::move(*loaded);
        if (dropped.empty()) return;
        const std::string backup = keepWeaponTextAside(text);
        for (const std::string& why : dropped)
            engine::log("WeaponManager: left out ", why, "; the stored text is kept under \"", backup, "\"");
        saveWeaponData();  // the next start finds only weapons the tables know
        return;
    }
    if (!error.empty()) {
        const std::string backup = keepWeaponTextAside(text);
        engine::log("WeaponManager could not be read (", error, "); the stored text is kept under \"", backup,
                    "\" and the game starts with no weapons");
    } else {
        engine::log("WeaponManager 1 = ", text);
    }
    saveWeaponData();
}

void AppGame::checkSignCounts() {
    // The sign-in screen takes the day's reward from table column count + 1; a stored count
    // outside 0 to SIGN_MAX would read a column the table does not have.
    for (const StoredInt* count : {&sign_normal_count, &sign_video_count}) {
        const int value = *count;
        if (value >= 0 && value <= SIGN_MAX) continue;
        const int mended = value < 0 ? 0 : SIGN_MAX;
        engine::log("stored ", count->key(), " ", value, " is outside 0 to ", SIGN_MAX, "; set to ", mended);
        *count = mended;
    }
}

std::string AppGame::keepWeaponTextAside(const std::string& text) {
    // Keep the damaged text where nothing overwrites it, so the weapons can be recovered by
    // hand; a key already holding an earlier damaged text is left alone.
    std::string backup = weapon_broken_key;
    for (int n = 1; Prefs::has_key(backup); ++n) backup = weapon_broken_key + std::to_string(n);
    Prefs::set_string(backup, text);
    return backup;
}

void AppGame::saveWeaponData() { Prefs::set_string(weapon_key, weaponManager.to_json_text()); }

// ---- Process-wide battle values ------------------------------------------------------------

void AppGame::resetBonusValues() {
    base_atk_speed = 1;
    base_money_add = 1;
    base_move_add = 1;
    base_exp_add = 1;
    base_wide_add = 1;
    base_drop_add = 1;
    base_atk_add = value_atk;
    base_hp_add = value_hp;
    base_def_add = value_def;
}

void AppGame::resetBattleValues() {
    resetBonusValues();
    game_del_hp = 0;
    game_get_money = 0;
}

// ---- Start-up ------------------------------------------------------------------------------

void AppGame::awake() {
    SingletonComponent::awake();
    if (!is_instance()) return;
    scene().set_target_frame_rate(60);
    scene().set_keep_screen_on(true);
    language_english = false;
}

void AppGame::start() {
    if (!is_instance()) return;
    CsvManager* csv = CsvManager::Instance();
    if (!csv) {
        engine::log("AppGame: no CsvManager in the scene; the game cannot start");
        return;
    }
    csv->init();  // calls init() once every table is read
}

void AppGame::hide(engine::Component* screen) {
    if (screen) screen->node().set_active(false);
}

void AppGame::init() {
    LoadWeaponData();
    checkSignCounts();
    hide(ui_cg);
    hide(ui_main);
    hide(ui_cover);
    hide(ui_game);
    hide(ui_change);
    hide(ui_end);
    hide(ui_relive);
    hide(ui_ts);
    hide(ui_pause);
    hide(ui_teach);
    if (ui_cover) ui_cover->show();
    if (has_agree == 0) {
        if (ui_logo) ui_logo->node().set_active(true);
        return;
    }
    hide(ui_logo);  // consent given in an earlier run; the screen may have been built visible
    HostActivity::initGameSDK(scene());
}

// ---- Flow ------------------------------------------------------------------------------------

void AppGame::startGame(int index) {
    if (ui_main) ui_main->hide();
    if (ui_game) ui_game->show(index);
}

bool AppGame::canStartBattle() { return value_hp > 0; }

void AppGame::resultGame(Result_type index) {
    game_result = index;
    if (index == Win) {
        if (game_fight_index == 0 && getMapOpen(1) == 0) setMapOpen(1, 1);
        if (game_fight_index == 1 && getMapOpen(2) == 0) setMapOpen(2, 1);
    }
    if (ui_end) ui_end->show();
}

void AppGame::exitGame() {
    if (ui_game) {
        ui_game->cleanGame();
        ui_game->hide();
    }
    // The map select opens over the home screen once it exists.
    if (ui_main) ui_main->show();
}

bool AppGame::battleHeld() const {
    auto open = [](const engine::Component* box) { return box && box->node().active_in_hierarchy(); };
    return open(ui_relive) || open(ui_end) || open(ui_pause) || open(ui_teach);
}

bool AppGame::checkMoney(int num) {
    int total = Brandor::App::total_money;
    if (total < num) return false;
    Brandor::App::total_money = total - num;
    return true;
}

void AppGame::AddMoney(int num, const std::function<void()>& action) {
    Brandor::App::total_money += num;
    if (action) action();
}

void AppGame::ChangeEffect(std::function<void()> action) {
    if (ui_change) {
        ui_change->Show(std::move(action));
    } else if (action) {
        action();  // no transition in this scene: change screens at once
    }
}
