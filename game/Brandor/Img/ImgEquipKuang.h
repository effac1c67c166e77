#pragma once
// An item card: frame, picture, level, "【quality】name" in the quality's colour, type, and the
// value lines the item carries (four base values; a battle value from quality 2; a buff value
// from quality 4), each compared with a worn item when one is given.
//
// Builder wires: img_icon, img_equip, txt_equip_lv, txt_equip_name, txt_equip_type, and at least
// six img_info_value lines.
#include <optional>
#include <vector>

#include "Brandor/Manager/EquipData.h"
#include "Common/LanguageRedraw.h"
#include "engine/Node.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace Brandor {

class ImgInfoValue;

class ImgEquipKuang : public engine::Component, public LanguageRedraw {
public:
    engine::Image* img_icon = nullptr;        // quality frame
    engine::Image* img_equip = nullptr;       // item picture
    engine::Text* txt_equip_lv = nullptr;     // level
    engine::Text* txt_equip_name = nullptr;   // quality and name, in the quality colour
    engine::Text* txt_equip_type = nullptr;   // type name
    std::vector<ImgInfoValue*> img_info_value;  // value lines, at least six

    /// Fills the card for `t_data`; `currentData` is the worn item to compare with, or null for
    /// no arrows.
    void init(const EquipData& t_data, const EquipData* currentData);

    /// While shown: init again with the same items, so the names and value labels follow the
    /// name tables of the language now.
    void dealLanguage() override;

    /// The item shown.
    const EquipData& equipData() const { return equipData_; }

private:
    EquipData equipData_;
    std::optional<EquipData> compared_;  // the worn item of the last init, kept for a redraw
};

}  // namespace Brandor
