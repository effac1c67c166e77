#pragma once
// The reward screen: a weapon draw, a handful of stat boosts or a sum of coins, each on its own
// panel, revealed with a short pop. The screen writes what it shows: the drawn weapon into the
// inventory, the boosts into the stored stats, the coins into the shared purse.
//
// A weapon draw counts toward the guaranteed top level: while weapon_get_count is below 10 it
// grows by one and the level comes from a bag of 100 lots (50 of level 0, 40 of 1, 10 of 2);
// at 10 the count goes back to 0 and the level is 3. Level 3 comes from no other draw.
//
// Builder wires: weapon_layer, value_layer, money_layer (the three panels); txt_weapon,
// img_weapon, img_wp_star (four stars) of the weapon panel; txt_value (health, attack, defence
// lines, in fixed places) of the stat panel; txt_money of the coin panel; the confirm button to
// btnOK. Optional: img_weapon_frame (the prize's backing, by level through frame_sprites),
// value_line (a backing per stat line, shown and hidden with its text), img_rays (turns behind
// the prize while shown), as_get (played at a reveal while sound is on).
#include <array>
#include <string>
#include <vector>

#include "engine/Node.h"

namespace engine {
class Image;
class SoundSource;
class Text;
}  // namespace engine

class UI_Get : public engine::Component {
public:
    /// Reward kinds of init.
    enum Kind : int { Weapon = 0, Value = 1, Money = 2 };
    static constexpr int GUARANTEE_AFTER = 10;  // draws before the guaranteed level-3 weapon
    static constexpr int TOP_LEVEL = 3;
    static constexpr int VALUE_MIN = 1, VALUE_MAX = 5;  // amount of one stat boost
    /// Seconds of the reveal pop (real time: the screen may open over a frozen game).
    static constexpr float REVEAL_TIME = 0.45f;

    engine::Node* weapon_layer = nullptr;
    engine::Node* value_layer = nullptr;
    engine::Node* money_layer = nullptr;
    engine::Text* txt_weapon = nullptr;
    engine::Image* img_weapon = nullptr;
    std::vector<engine::Node*> img_wp_star;
    std::array<engine::Text*, 3> txt_value{};  // 0 health, 1 attack, 2 defence
    engine::Text* txt_money = nullptr;
    engine::Image* img_weapon_frame = nullptr;
    std::vector<std::string> frame_sprites;
    std::array<engine::Node*, 3> value_line{};
    engine::Node* img_rays = nullptr;
    engine::SoundSource* as_get = nullptr;

    /// Shows the screen with one reward: 0 a weapon draw, 1 stat boosts, 2 `num` coins; any
    /// other kind shows the screen with every panel hidden.
    void init(int index, int num);
    /// Refreshes the home screen and hides this screen.
    void btnOK();
    void hide();

    /// The level a draw at stored count `count` gives when the bag yields `bag_lot`, and the
    /// count after it: below GUARANTEE_AFTER the lot's level and count + 1, else TOP_LEVEL and 0.
    struct Draw {
        int level = 0;
        int next_count = 0;
    };
    static Draw drawLevel(int count, int bag_lot);
    /// The 100 lots of the level bag, in table order (50 of level 0, 40 of 1, 10 of 2).
    static std::vector<int> levelBag();
    /// The text of a stat boost line: "Blood + 3" / "生命 + 3" and likewise for attack, defence.
    static std::string valueText(int stat, int amount);

    void update() override;

private:
    void dealWeapon();
    void dealValue();
    void dealMoney(int num);
    void reveal(engine::Node* layer);

    engine::Node* reveal_layer = nullptr;
    float reveal_elapsed = REVEAL_TIME;
};
