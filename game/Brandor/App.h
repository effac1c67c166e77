#pragma once
// Root of the forge game and keeper of the progress both games share: the coin purse
// `total_money` is the application's only money store; the main game spends and adds coins
// through it.
//
// Builder wires: ui_main (the forge main screen), ui_hud (the loading overlay shown while a
// reward video is requested), as_equip (equip sound); isDebug as authored.
// The forge game's own start-up (its tables, the equipment inventory, its other screens) is added
// with the forge screens.
#include <vector>

#include "Common/SingletonComponent.h"
#include "Common/StoredInt.h"

namespace engine {
class SoundSource;
}

namespace Brandor {

class UI_Main;

class App : public SingletonComponent<App> {
public:
    // Stored progress: one key each, default when absent, every write flushed.
    static constexpr StoredInt total_money{"total_money", 200};  // coins of both games
    static constexpr StoredInt total_power{"total_power", 200};  // hammers; one per anvil strike
    static constexpr StoredInt total_haoshi{"total_haoshi", 0};
    static constexpr StoredInt total_level{"total_level", 0};  // level within the promotion stage
    static constexpr StoredInt total_exp{"total_exp", 0};
    static constexpr StoredInt break_level{"break_level", 0};  // promotion stage
    static constexpr StoredInt luzi_level{"luzi_level", 0};    // furnace level 0 to 8

    bool isDebug = false;
    UI_Main* ui_main = nullptr;
    engine::Node* ui_hud = nullptr;
    engine::SoundSource* as_equip = nullptr;

    void awake() override;
    void start() override;

    /// Equipment total of value index 0 to 15 (0 attack, 1 hit points, 2 defence, ...), rounded to
    /// one decimal. The equipment inventory arrives with the forge screens; until then the totals
    /// are those of the starter set the scene gives (`starter_totals`, by value index), or 0.
    float getTotalValue(int index) const;
    /// Totals of the set a fresh hero wears until the forge's inventory exists.
    std::vector<float> starter_totals;
};

}  // namespace Brandor
