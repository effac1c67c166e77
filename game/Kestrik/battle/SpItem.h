#pragma once
// A pick-up on the ground: shows the picture of its type and flies to the hero once the hero
// comes within the pick-up radius (AppGame::base_wide_add). Applied by RoleGetWide on contact.
#include <vector>

#include "engine/Node.h"
#include "engine/Tween.h"

class SpItem : public engine::Component {
public:
    enum ItemType : int { Exp1 = 0, Exp10 = 1, Money1 = 2, Money10 = 3, Magnet = 4, Bomb = 5, Book = 6 };

    ItemType item_index = Exp1;
    std::vector<engine::Node*> img_item;     // picture of each type, indexed by ItemType
    engine::Node* img_item6_ch = nullptr;    // the Book's picture for Chinese text

    void init(int index);
    /// Flies to (pos.x, pos.y + 0.3, pos.z) in 0.2 s.
    void moveTo(engine::Vec3 pos);
    void fixed_update() override;

private:
    engine::Tween flight_;
};
