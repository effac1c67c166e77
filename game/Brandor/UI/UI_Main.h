#pragma once
// The forge main screen, the hub of the application: the equipment slots, the totals of attack,
// hit points and defence, level and rank with the experience bar, coins, hammers and the furnace
// level. Its central button strikes the anvil: a hammer is spent, the strike animation plays,
// and when it ends the offer screen (Brandor::App::ui_get) shows a freshly forged item.
// Experience from equipping and dismantling raises the level here.
//
// Builder wires the fields below (null ones are skipped) and binds the buttons: btnDaTie, btnLvUp,
// btnAllValue, btnAdd(0 hammers, 1 coins), btnDown(0 home, 3 furnace, 4 map select), btnSet(1 on,
// 0 off). The furnace, the promotion screen, the totals panel, the reward-video prompt and the
// toast are the root's (Brandor::App); where the forge reaches the survival game the builder
// wires the hooks at the end. An unset hook or a missing screen is logged and skipped.
#include <functional>
#include <string>
#include <vector>

#include "engine/Node.h"
#include "engine/Scene.h"

namespace engine {
class Armature;
class Image;
class SoundSource;
class Text;
}  // namespace engine

namespace Brandor {

class ImgItem;

class UI_Main : public engine::Component {
public:
    // ---- Fields wired by the scene builder ----------------------------------------------------
    std::vector<ImgItem*> mainItemList;        // the equipment slots, one per type
    engine::Armature* efx_datie = nullptr;     // "datie": one strike of the anvil; "dj": idle loop
    engine::Armature* efx_skill_up = nullptr;  // level-up effect, "skill_up"
    std::vector<engine::Text*> txt_main_value;  // 0 attack, 1 hit points, 2 defence totals
    engine::Text* txt_total_lv = nullptr;      // level and rank name
    engine::Text* txt_main_exp = nullptr;      // experience gathered / needed
    engine::Image* img_main_exp = nullptr;     // experience bar (fill amount)
    engine::Text* txt_total_money = nullptr;   // coins
    engine::Text* txt_total_power = nullptr;   // hammers
    engine::Text* txt_luzi_level = nullptr;    // furnace level
    engine::Node* btn_lvup = nullptr;          // promotion button, shown at level 9 of a stage
    engine::Node* btn_on = nullptr;            // sound switch face while sound is on
    engine::Node* btn_off = nullptr;           // sound switch face while sound is off
    engine::Node* efx_layer = nullptr;         // parent of the flying icons
    engine::Node* haoshi_pos = nullptr;        // start point of a flying icon
    engine::Node* haoshi_moveTo = nullptr;     // end point of a flying icon
    engine::Template img_haoshi;               // the flying icon (an ImgHaoshi on its root)
    engine::SoundSource* as_datie = nullptr;   // anvil strike sound
    engine::Node* hint_datie = nullptr;        // highlight of the strike button (hammers left)
    engine::Node* hint_lvup = nullptr;         // highlight of the promotion button (it shows)

    // ---- Hooks wired by the scene builder -----------------------------------------------------
    /// Shows the survival game's home screen with its sound argument false (btnDown 0 and 4).
    std::function<void()> open_home;
    /// Opens the home screen's map select over it (btnDown 4, after open_home).
    std::function<void()> open_map;
    /// Starts (true) or stops (false) the survival game's background music (btnSet).
    std::function<void(bool)> set_music;
    /// Refreshes the coin text of the survival game's home screen (after the coin reward).
    std::function<void()> refresh_home_money;

    // ---- Operations ---------------------------------------------------------------------------
    /// Shows the screen, initialises every slot, hides the level-up effect, plays "dj", then
    /// dealMainValue and dealSet.
    void show();
    /// Hides the screen's node.
    void hide();
    /// Rewrites every text, the experience bar and the promotion button, and puts the highlight
    /// on what to press next: the promotion button when it shows, else the strike button while
    /// hammers are left, else nothing.
    void dealMainValue();
    /// Shows btn_on and hides btn_off while is_sound is 1; the reverse otherwise.
    void dealSet();
    /// Refreshes every slot, then dealMainValue; called after the inventory changes.
    void dealMainItem();
    /// Adds `index` experience: nothing at level 9 of a stage; a full bar gives one level with
    /// the excess dropped and the level-up effect.
    void getExp(int index);
    /// Shows and plays the level-up effect, hidden again when it completes.
    void makeLvUpEfx();
    /// Launches one flying icon from haoshi_pos to haoshi_moveTo under efx_layer.
    void addHaoshi();
    /// Strikes the anvil: without hammers opens the hammer prompt (btnAdd(0)); else spends one,
    /// plays "datie", and its completion opens the offer (roleDaTie).
    void btnDaTie();
    /// Opens the offer screen with a new item.
    void roleDaTie();
    /// Opens the promotion screen (the root's ui_break).
    void btnLvUp();
    /// Opens the totals panel (the root's ui_value).
    void btnAllValue();
    /// Opens the root's reward-video prompt: 0 for 100 hammers, 1 for 100 coins, each reward
    /// followed by its toast on the root's ui_ts; any other number nothing.
    void btnAdd(int index);
    /// Bottom bar: 0 home, 3 furnace (the root's ui_luzi), 4 home with map select; any other
    /// number nothing.
    void btnDown(int index);
    /// Sound switch: 1 on (music starts), 0 off (music stops), other numbers change nothing;
    /// then dealSet.
    void btnSet(int index);

private:
    bool english() const;
    void onDaTieComplete(const std::string& animation);
};

}  // namespace Brandor
