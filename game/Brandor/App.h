#pragma once
// Root of the forge game and keeper of the progress both games share: the coin purse
// `total_money` is the application's only money store (the main game spends and adds coins
// through it), and the equipment totals of value indices 0, 1 and 2 are the main game hero's
// attack, hit points and defence (getTotalValue). With nothing worn every total is 0: a game that
// wants its hero to fight in a starter set meanwhile applies that set itself.
//
// Start-up: awake registers the root and sets 60 frames per second; start has the forge table
// loader (Brandor::CsvManager) read the tables, and the loader calls init(), which loads the
// equipment inventory and hides the forge screens. The forge main screen is opened by the main
// game's start flow.
//
// Builder wires: ui_main, ui_get, ui_info, ui_break, ui_video, ui_ts, ui_luzi, ui_value (the
// forge screens), ui_hud (the loading overlay shown while a reward video is requested), as_equip
// (equip sound), english_source (the application's language switch); isDebug as authored (reward
// videos are granted at once, without the host). Any screen left null is skipped with a log line
// (a button whose screen is missing does nothing).
#include <functional>
#include <string>
#include <vector>

#include "Brandor/Manager/EquipManager.h"
#include "Common/SingletonComponent.h"
#include "Common/StoredInt.h"
#include "engine/Random.h"

namespace engine {
class Node;
class SoundSource;
}  // namespace engine

namespace Brandor {

class UI_Main;
class UI_Get;
class UI_Info;
class UI_Break;
class UI_Video;
class UI_TS;
class UI_Luzi;
class UI_Value;

class App : public SingletonComponent<App> {
public:
    // ---- Stored progress: one key each, default when absent, every write flushed ------------
    static constexpr StoredInt total_money{"total_money", 200};  // coins of both games
    static constexpr StoredInt total_power{"total_power", 200};  // hammers; one per anvil strike
    static constexpr StoredInt total_haoshi{"total_haoshi", 0};  // landed flying icons
    static constexpr StoredInt total_level{"total_level", 0};    // level within the stage, 0 to 9
    static constexpr StoredInt total_exp{"total_exp", 0};        // experience toward the next level
    static constexpr StoredInt break_level{"break_level", 0};    // promotion stage
    static constexpr StoredInt luzi_level{"luzi_level", 0};      // furnace level 0 to 8

    /// Stored key of the inventory, and where a damaged one is kept (a second damaged text goes
    /// to the key with 1 appended, and so on; nothing overwrites an earlier one).
    static constexpr const char* equip_key = "EquipManager";
    static constexpr const char* equip_broken_key = "EquipManager_broken";

    // ---- Fields wired by the scene builder ----------------------------------------------------
    bool isDebug = false;
    UI_Main* ui_main = nullptr;
    UI_Get* ui_get = nullptr;
    UI_Info* ui_info = nullptr;
    UI_Break* ui_break = nullptr;  // the promotion screen
    UI_Video* ui_video = nullptr;  // the reward-video prompt
    UI_TS* ui_ts = nullptr;        // the toast
    UI_Luzi* ui_luzi = nullptr;    // the furnace screen
    UI_Value* ui_value = nullptr;  // the totals panel
    engine::Node* ui_hud = nullptr;
    engine::SoundSource* as_equip = nullptr;
    /// The application's language switch (the survival game's): true for English. Unset reads
    /// as Chinese. Read when the tables are read and whenever a forge text is written.
    std::function<bool()> english_source;

    /// The equipment inventory, created by LoadEquipData and written back whole after each change.
    EquipManager equipManager;

    void awake() override;
    void start() override;

    /// Start-up of the forge; called by the table loader once every table is read: loads the
    /// equipment, then hides ui_main, ui_get, ui_info, ui_break, ui_video, ui_ts, ui_luzi,
    /// ui_value and the overlay ui_hud.
    void init();

    /// True when the registered root's english_source says English; false without a root.
    static bool isEnglish();
    /// After a change of language: reads the name tables of the new language
    /// (CsvManager::ReadNames), then writes every open forge screen again: the main screen, the
    /// furnace, the promotion screen, the totals panel, the reward-video prompt and the toast.
    /// A closed screen writes itself in the language of the moment when it opens.
    void dealLocal();

    // ---- Rules ---------------------------------------------------------------------------------
    /// Total level: total_level + break_level * 10 (shown to the player plus one).
    int getTotalLv() const;
    /// Levels per promotion stage: always 10.
    int getMaxBreakLv() const;
    /// Experience needed for the next level: break_level * 100 + total_level * 10 + 20.
    int levelUpExp() const;
    /// One quality 0 to 8 drawn with the chances of the current furnace level: each chance * 100,
    /// truncated, is the weight of its quality (0.005 weighs nothing). Chances are read at each
    /// draw. 0 when the furnace table has no weights for the level.
    int getRandomQuality() const;
    /// Equipment total of value index 0 to 15 over the worn items, rounded to one decimal with
    /// halves away from zero: every item for 0 to 3, items carrying the battle value for 4 to 9,
    /// items carrying the buff value for 10 to 15; 0 for any other index.
    float getTotalValue(int index) const;
    /// Sum of getTotalValue(i) for i = 0 to 15.
    float getAllValue() const;
    /// Colour component `index` (0 red, 1 green, 2 blue) of quality `t_quality`'s name colour;
    /// 0 when the table has no such cell.
    int getQualityColor(int index, int t_quality) const;
    /// Rank name of promotion stage `stage` from the level table; a stage past the table's last
    /// line reads as the last line (a save from a longer table still shows a rank).
    std::string getRankName(int stage) const;

    /// Loads the inventory from "EquipManager". Empty text: an empty inventory, stored at once.
    /// A damaged text is kept under "EquipManager_broken" (logged with the reason) and the sound
    /// items are kept and stored again.
    void LoadEquipData();
    /// Stores equipManager as JSON under "EquipManager" (flushed).
    void SaveEquipData();

    /// Short text of a large count: below 10000 the digits; then "万" (ten thousands) and "亿"
    /// (hundred millions) with one truncated decimal when it is not 0: 12345 -> "1.2万".
    static std::string getStr_num(long n);

    /// A new list with the same elements in random order; `list` is left as it was. Each call
    /// seeds a fresh generator from the shared one, so a run with a fixed seed replays.
    template <class T>
    static std::vector<T> RandomSortList(const std::vector<T>& list) {
        std::vector<T> result(list);
        engine::Random& shared = engine::shared_random();
        std::uint64_t seed = (std::uint64_t{shared.next_u32()} << 32) | shared.next_u32();
        engine::Random rng(seed);
        rng.shuffle(result);
        return result;
    }
};

}  // namespace Brandor
