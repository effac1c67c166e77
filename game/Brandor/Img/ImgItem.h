#pragma once
// One equipment slot of the forge main screen: shows the worn item of its type (frame, picture,
// level) or, while none is worn, the slot's label. Pressing a filled slot opens the item's detail
// panel (Brandor::App::ui_info).
//
// Builder wires: item_index (the type the slot shows), txt_name, img_icon, img_equip,
// txt_equip_lv; binds the slot's button to btnPress.
#include "engine/Node.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace Brandor {

class ImgItem : public engine::Component {
public:
    int item_index = 0;                     // equipment type of this slot
    engine::Text* txt_name = nullptr;       // slot label, shown while empty
    engine::Image* img_icon = nullptr;      // quality frame
    engine::Image* img_equip = nullptr;     // item picture
    engine::Text* txt_equip_lv = nullptr;   // item level

    /// Sets the label from the ResManager's str_kuang, then dealItem.
    void init();
    /// Shows the slot's item or its empty state; a new-item mark on the shown item is cleared
    /// and the inventory saved.
    void dealItem();
    /// Opens the detail panel for the shown item; nothing while the slot is empty.
    void btnPress();

    /// Position in the inventory of the item shown, or -1 when the slot is empty.
    int equip_index() const { return equip_index_; }

private:
    int equip_index_ = -1;
};

}  // namespace Brandor
