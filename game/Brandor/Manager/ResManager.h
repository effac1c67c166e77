#pragma once
// The forge's picture and label tables. They are content: the scene builder fills them.
//
//   str_kuang          label of each main-screen slot by equipment type, shown while it is empty
//   res_equip_icon     item pictures (sprite names), two per type: equip_type * 2 + equip_index
//   res_equip_quality  item frame pictures (sprite names), one per quality 0 to 8
#include <string>
#include <vector>

#include "Common/SingletonComponent.h"

namespace Brandor {

class ResManager : public SingletonComponent<ResManager> {
public:
    std::vector<std::string> str_kuang;
    std::vector<std::string> res_equip_icon;
    std::vector<std::string> res_equip_quality;

    /// Slot label of type `index`; empty (and logged) when the table has no such slot.
    std::string getKuangName(int index) const;
    /// Picture of variant `equip_index` of type `equip_type`; empty (and logged) when missing.
    std::string getEquipIcon(int equip_type, int equip_index) const;
    /// Frame of quality `equip_quality`; empty (and logged) when missing.
    std::string getQualitySprite(int equip_quality) const;
};

}  // namespace Brandor
