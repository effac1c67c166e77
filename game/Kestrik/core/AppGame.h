#pragma once
// Root of the survival game: start-up, the screen flow into and out of a battle, the process-wide
// battle values, and every stored setting of the game (no other part names a key itself).
//
// Start-up: awake registers the root and sets 60 frames per second, the screen kept on and the
// language switch to Chinese; start has the table loader (CsvManager) read the tables, and the
// loader calls init(), which loads the weapons, hides every screen, shows the cover and either
// the consent screen (first run) or starts the host's advertising service.
//
// Builder wires: ui_logo, ui_cover, ui_cg, ui_main, ui_game, ui_change, ui_end, ui_relive, ui_ts,
// ui_pause, ui_teach, ui_get (the screens' components); as_bg (background music, looping), as_atk
// (attack sounds by emitter), as_get_exp, as_get_money, as_dead; cv_camera (the battle's follow
// camera) and cConfiner (its map bounds); is_debug as authored. A CsvManager must be in the scene.
#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Common/SingletonComponent.h"
#include "Common/SharedFlags.h"
#include "Common/StoredInt.h"
#include "Kestrik/data/WeaponManager.h"
#include "engine/Math.h"
#include "engine/Random.h"

namespace engine {
class Camera;
class SoundSource;
}  // namespace engine

class Logo;
class UI_Cover;
class UI_Cg;
class UI_Main;
class UI_Game;
class UI_Change;
class UI_End;
class UI_Relive;
class UI_TS;
class UI_Pause;
class UI_Teach;
class UI_Get;

class AppGame : public SingletonComponent<AppGame> {
public:
    enum Result_type : int { Win = 0, Lose = 1, Count = 2 };

    /// The device's local date, as the daily rollover needs it.
    struct LocalDate {
        int month = 1;  // 1 to 12
        int day = 1;    // 1 to 31
        int year = 0;   // 0: not known (then the day number alone tells days apart)
    };

    // ---- Fields wired by the scene builder ---------------------------------------------------
    bool is_debug = false;
    Logo* ui_logo = nullptr;
    UI_Cover* ui_cover = nullptr;
    UI_Cg* ui_cg = nullptr;
    UI_Main* ui_main = nullptr;
    UI_Game* ui_game = nullptr;
    UI_Change* ui_change = nullptr;
    UI_End* ui_end = nullptr;
    UI_Relive* ui_relive = nullptr;
    UI_TS* ui_ts = nullptr;
    UI_Pause* ui_pause = nullptr;
    UI_Teach* ui_teach = nullptr;
    UI_Get* ui_get = nullptr;
    engine::SoundSource* as_bg = nullptr;
    std::vector<engine::SoundSource*> as_atk;
    engine::SoundSource* as_get_exp = nullptr;
    engine::SoundSource* as_get_money = nullptr;
    engine::SoundSource* as_dead = nullptr;
    engine::Camera* cv_camera = nullptr;
    std::vector<engine::Vec2> cConfiner;  // world polygon the follow camera stays inside

    /// The weapon inventory, loaded by init and written back whole after every change.
    WeaponManager weaponManager;

    /// Attack, hit points and defence of a starter set.
    struct HeroStats {
        int atk = 0;
        int hp = 0;
        int def = 0;
    };
    /// The set the hero wears in a quick battle opened from the command line while nothing is
    /// worn in the forge; unset (the real flow), the hero's stats are the forge's totals alone.
    std::optional<HeroStats> quick_battle_stats;

    // ---- Process-wide battle values (not stored) ---------------------------------------------
    static inline bool language_english = false;
    static inline float base_atk_speed = 0;
    static inline float base_money_add = 0;
    static inline int base_atk_add = 0;
    static inline float base_move_add = 0;
    static inline float base_exp_add = 0;
    static inline float base_wide_add = 0;
    static inline float base_drop_add = 0;
    static inline int base_hp_add = 0;
    static inline int base_def_add = 0;
    static constexpr int SIGN_MAX = 5;
    static inline int game_del_hp = 0;
    static inline int game_get_money = 0;
    static inline Result_type game_result = Win;
    static inline int game_fight_index = 0;
    /// Every bonus factor back to 1 and attack, hit points and defence to the stored stats: what
    /// the hero's skills apply on top of, at battle start and at every level-up.
    static void resetBonusValues();
    /// The battle values a battle starts from: the bonuses (resetBonusValues), no damage taken and
    /// no coins collected. The hero's start calls it; the map, the result and the language are the
    /// screen flow's and the command line's and stay as they are.
    static void resetBattleValues();

    // ---- Stored progress ----------------------------------------------------------------------
    static constexpr const StoredInt& has_agree = SharedFlags::has_agree;
    static constexpr StoredInt first_game{"first_game", 0};
    static constexpr StoredInt is_show_cg{"is_show_cg", 0};
    static constexpr const StoredInt& is_sound = SharedFlags::is_sound;
    static constexpr StoredInt day_time{"day_time", 0};
    /// The calendar date of the last rollover as YYYYMMDD (0: not known), kept beside day_time: the
    /// day number gives the 31st and the next month's 1st the same value.
    static constexpr StoredInt day_stamp{"day_stamp", 0};
    static constexpr StoredInt has_sign_normal{"has_sign_normal", 0};
    static constexpr StoredInt sign_normal_count{"sign_normal_count", 0};
    static constexpr StoredInt has_sign_video{"has_sign_video", 0};
    static constexpr StoredInt sign_video_count{"sign_video_count", 0};
    static constexpr StoredInt weapon_get_count{"weapon_get_count", 0};
    // The hero's base stats read the forge game's equipment totals (1 hit points, 0 attack,
    // 2 defence), truncated, plus the boost that stat rewards earned so far, which is what the
    // key of the same name holds (default 0). A write stores the boost itself: a reward raises
    // it with addValue, never with `value_hp = value_hp + a`, which would bank the totals too.
    static int read_value_hp();
    static int read_value_atk();
    static int read_value_def();
    static constexpr StoredInt value_hp{"value_hp", 0, &AppGame::read_value_hp};
    static constexpr StoredInt value_atk{"value_atk", 0, &AppGame::read_value_atk};
    static constexpr StoredInt value_def{"value_def", 0, &AppGame::read_value_def};
    /// The stat of a stat reward's line `stat`: 0 value_hp, 1 value_atk, 2 value_def.
    static const StoredInt& valueStat(int stat);
    /// The boost stored for stat `stat` (0 health, 1 attack, 2 defence); 0 for another number.
    static int getValueBoost(int stat);
    /// Raises the boost of stat `stat` by `amount` (stopping at the limits of int); another
    /// number changes nothing.
    static void addValue(int stat, int amount);

    /// Stored key of the weapon inventory, and where an unreadable one is kept.
    static constexpr const char* weapon_key = "WeaponManager";
    static constexpr const char* weapon_broken_key = "WeaponManager_broken";

    /// Open state of map `index`: 0 locked, 1 may be opened by a video, 2 open. Map 0 is always 2.
    static int getMapOpen(int index);
    static void setMapOpen(int index, int open);
    static int getPartnerState(int index);
    static void setPartnerState(int index, int open);
    static int getPartnerAtk(int index);
    static void setPartnerAtk(int index, int value);
    static int getPartnerSpeed(int index);
    static void setPartnerSpeed(int index, int value);

    /// Daily rollover of the sign-in counters (day number = month * 30 + day).
    static void resetDay();
    /// Where resetDay reads the date: this scene's clock (the app's --date and next-day, a test's
    /// day); the device's local date when empty.
    std::function<LocalDate()> date_source;
    /// Today by the running game's date_source, or the device's local date.
    static LocalDate today();

    // ---- Operations ---------------------------------------------------------------------------
    void awake() override;
    void start() override;

    /// Start-up of the game logic; called by the table loader once every table is read.
    void init();
    void LoadWeaponData();
    void saveWeaponData();
    /// Brings a stored sign-in count outside 0 to SIGN_MAX back into it (called by init).
    static void checkSignCounts();
    /// Hides the home screen and opens the battle on map `index`.
    void startGame(int index);
    /// Whether a battle may open: the hero has hit points (value_hp above 0). The ways into
    /// battle ask first and tell the player to forge and equip when it says no.
    static bool canStartBattle();
    /// End-of-battle bookkeeping (map unlocks after a win), then the end screen.
    void resultGame(Result_type index);
    /// Leaves the battle with no result (the pause box's exit): clears and hides it and opens the
    /// home screen. Nothing is paid or recorded.
    void exitGame();
    /// A box that holds the battle still is open: revive, end, pause or tutorial (each keeps the
    /// game speed at 0 while it is open, and nothing may start the clock under it).
    bool battleHeld() const;
    /// Takes `num` coins from the purse if it holds that many; false (and nothing changed) if not.
    static bool checkMoney(int num);
    static void AddMoney(int num, const std::function<void()>& action = {});
    /// Covers the screen with the transition and runs `action` once it is covered.
    void ChangeEffect(std::function<void()> action);

    /// A new list with the same elements in random order; every order is equally likely and
    /// `list` is left as it was. Each call seeds a fresh generator from the shared one, so a run
    /// with a fixed seed replays the same orders.
    template <class T>
    static std::vector<T> RandomSortList(const std::vector<T>& list) {
        std::vector<T> result(list);
        engine::Random& shared = engine::shared_random();
        std::uint64_t seed = (std::uint64_t{shared.next_u32()} << 32) | shared.next_u32();
        engine::Random rng(seed);
        rng.shuffle(result);
        return result;
    }

private:
    static void hide(engine::Component* screen);
    /// Stores `text` under the first free backup key of the inventory and returns that key.
    static std::string keepWeaponTextAside(const std::string& text);
};
