#pragma once
// One card of the weapon screen: the weapon's picture, name and level + 1 stars, the selection
// frame and the equipped mark. A press selects the card on the weapon screen.
//
// Builder wires: img_wp, img_star (four stars), txt_wp, img_select, img_equip; the card's
// button to btnPress. Optional: img_frame (the card's backing, tinted by level through
// frame_sprites, one per level).
#include <string>
#include <vector>

#include "Common/LanguageRedraw.h"
#include "engine/Node.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

struct WeaponData;

class ImgWeapon : public engine::Component, public LanguageRedraw {
public:
    engine::Image* img_wp = nullptr;
    std::vector<engine::Node*> img_star;
    engine::Text* txt_wp = nullptr;
    engine::Node* img_select = nullptr;
    engine::Node* img_equip = nullptr;
    engine::Image* img_frame = nullptr;
    std::vector<std::string> frame_sprites;
    /// The weapon shown: a record of the root's inventory, which outlives the card (the cards
    /// are rebuilt at every opening of the screen and the inventory only grows between them).
    WeaponData* wp_data = nullptr;

    /// Shows the weapon's sprite, name and stars (star i shown exactly when i <= level), then
    /// dealPress.
    void init(WeaponData& t_data);
    /// The weapon's name in the language of the moment; selection and marks stay.
    void dealLanguage() override;
    /// Hides the selection frame, and shows the equipped mark exactly when the weapon is
    /// equipped.
    void dealPress();
    /// Selects this card on the home screen's weapon screen, shows its frame, and shows the
    /// equip button unless the weapon is already equipped.
    void btnPress();
};
