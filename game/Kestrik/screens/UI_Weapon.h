#pragma once
// The weapon screen, a panel of the home screen: every owned weapon as a card in a scrolling
// grid, in the order gained. A press selects a card; the equip button equips its weapon, and
// the one equipped weapon is the skill the hero starts each battle with.
//
// Builder wires: wp_content (the scroll view's content, parent of the cards), unitClone (the
// card template, an ImgWeapon on its root), btn_equip (shown while a card of an unequipped
// weapon is selected; its button calls btnEquip), the close button to btnClose. Optional:
// wp_scroll (the ScrollView over wp_content: scrolled to the start at each opening and given
// the grid's length), txt_empty (shown while the inventory is empty). Card i sits at
// unit_origin + (i % columns * unit_spacing.x, -(i / columns) * unit_spacing.y) in wp_content.
#include <vector>

#include "engine/Math.h"
#include "engine/Node.h"
#include "engine/Scene.h"

namespace engine {
class ScrollView;
}

class ImgWeapon;

class UI_Weapon : public engine::Component {
public:
    engine::Node* wp_content = nullptr;
    engine::Template unitClone;
    engine::Node* btn_equip = nullptr;
    ImgWeapon* press_weapon = nullptr;
    engine::ScrollView* wp_scroll = nullptr;
    engine::Node* txt_empty = nullptr;
    int columns = 2;
    engine::Vec2 unit_origin{0, 0};
    engine::Vec2 unit_spacing{480, 420};
    float content_padding = 40;  // below the last row

    /// Shows the screen scrolled to the start, builds the cards and clears the selection.
    void show();
    /// Rebuilds a card per weapon of the inventory, in order; hides the equip button.
    void dealUI();
    /// Selects `t_wp`: every card refreshes its marks (the frame goes); hides the equip button.
    void dealWeapon(ImgWeapon* t_wp);
    /// Equips the selected weapon: every other weapon loses its mark, the inventory is saved.
    void btnEquip();
    /// Destroys the cards and hides the screen.
    void btnClose();

    /// The cards shown now, in the order of the inventory (not counting ones being destroyed).
    std::vector<ImgWeapon*> cards() const;

private:
    void clearCards();
};
