#pragma once
// The equipment detail panel that a filled slot of the main screen opens: one card, no
// comparison.
//
// Builder wires: imgEquipK (the card), img_hun_kuang (hidden each time the panel opens); binds the
// close button to btnClose.
#include "Brandor/Manager/EquipData.h"
#include "engine/Node.h"

namespace Brandor {

class ImgEquipKuang;

class UI_Info : public engine::Component {
public:
    ImgEquipKuang* imgEquipK = nullptr;
    engine::Node* img_hun_kuang = nullptr;

    /// Shows the panel, hides img_hun_kuang and fills the card with `equipData`.
    void show(const EquipData& equipData);
    /// Hides the panel.
    void btnClose();
};

}  // namespace Brandor
