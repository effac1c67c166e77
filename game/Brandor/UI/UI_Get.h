#pragma once
// The equipment offer screen: after each anvil strike it rolls a new item and shows it on card 0,
// beside the worn item of the same type on card 1 (arrows tell which values are better). The
// player equips it (no item of the type worn), replaces the worn one, or dismantles it; each
// choice closes the screen and gives experience (1, 10, 10).
//
// Builder wires: btn_fenjie, btn_change, btn_equip (the buttons' nodes), imgEquipK (two cards);
// binds equip to btnGet(2), replace to btnGet(1), dismantle to btnGet(0).
#include <vector>

#include "Brandor/Manager/EquipData.h"
#include "engine/Node.h"

namespace Brandor {

class ImgEquipKuang;

class UI_Get : public engine::Component {
public:
    engine::Node* btn_fenjie = nullptr;  // dismantle; never hidden by the screen
    engine::Node* btn_change = nullptr;  // replace; shown when an item of the type is worn
    engine::Node* btn_equip = nullptr;   // equip; shown when none is worn
    std::vector<ImgEquipKuang*> imgEquipK;  // 0 the offered item, 1 the worn item of its type

    /// Rolls a new item (type, variant, level near the player's, quality from the furnace,
    /// battle and buff values by quality, drawn in that order from the shared generator) and
    /// opens the screen with it.
    void show();
    /// 2 equip, 1 replace, 0 dismantle; any other number, or a call with no offer open, does
    /// nothing. Equip over a worn item of the type replaces it (one item per type).
    void btnGet(int index);

    /// The offered item.
    const EquipData& get_equip_data() const { return get_equip_data_; }
    /// Position in the inventory of the worn item of the offered type, or -1.
    int hasEquipIndex() const { return hasEquipIndex_; }

private:
    EquipData get_equip_data_;
    int hasEquipIndex_ = -1;
    bool has_offer_ = false;
};

}  // namespace Brandor
