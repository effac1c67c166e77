#pragma once
// One value line of an item card: "name: amount", with an arrow up when the shown item's value is
// above the compared item's and down when it is below (equal: no arrow).
//
// Builder wires: img_up, img_down, txt_value.
#include "Brandor/Manager/EquipData.h"
#include "engine/Node.h"

namespace engine {
class Text;
}

namespace Brandor {

class ImgInfoValue : public engine::Component {
public:
    engine::Node* img_up = nullptr;       // shown when the item is better
    engine::Node* img_down = nullptr;     // shown when the item is worse
    engine::Text* txt_value = nullptr;    // value name and amount

    /// Fills the line with value index `index` of `t_data`, compared with `currentData` when it
    /// is given (the compared item's value of the same index, whether or not it carries it).
    void init(const EquipData& t_data, int index, const EquipData* currentData);

    /// The item whose value is shown.
    const EquipData& equipData() const { return equipData_; }

private:
    EquipData equipData_;
};

}  // namespace Brandor
