#pragma once
// A pick-up on the ground: shows the picture of its type and flies to the hero once the hero
// comes within the pick-up radius (AppGame::base_wide_add). Applied by RoleGetWide on contact.
#include <functional>

#include "engine/Node.h"
#include "engine/Tween.h"

class SpItem : public engine::Component {
public:
    enum ItemType : int { Exp1 = 0, Exp10 = 1, Money1 = 2, Money10 = 3, Magnet = 4, Bomb = 5, Book = 6 };
    /// The pictures are one per ItemType, then the Book's for Chinese text.
    static constexpr int kBookChinese = 7;
    /// Makes picture `picture` (an ItemType or kBookChinese) as a hidden child of `item`; set by
    /// the template, called by init for the one picture the pick-up shows.
    using PictureBuilder = std::function<engine::Node&(engine::Node& item, int picture)>;

    ItemType item_index = Exp1;
    PictureBuilder build_picture;
    engine::Node* img_item = nullptr;  // the picture shown, made by init; null for an unknown type

    /// Takes type `index` and shows its picture (the Book's by the text language). Only that one
    /// is made: thousands of pick-ups lie on the ground, each showing one of eight pictures.
    void init(int index);
    /// Which picture img_item is (an ItemType or kBookChinese), or -1.
    int picture() const { return picture_; }
    /// Flies to (pos.x, pos.y + 0.3, pos.z) in 0.2 s.
    void moveTo(engine::Vec3 pos);
    void fixed_update() override;

private:
    int picture_ = -1;
    engine::Tween flight_;
};
