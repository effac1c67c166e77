#pragma once
// One line of the totals panel: a value's name and the equipment total of that value, "攻击: 40"
// for the four base values and "暴击: 5%" for the battle and buff values, which are percentages.
//
// Builder wires: txt_value.
#include <string>

#include "engine/Node.h"

namespace engine {
class Text;
}

namespace Brandor {

class ImgAllValue : public engine::Component {
public:
    engine::Text* txt_value = nullptr;  // value name and total

    /// Writes value index `index`: its name (equipment value table) and Brandor::App's total.
    void init(int index);

    /// The line's text for value index `index` with the total `total`: "{0}: {1}" below 4,
    /// "{0}: {1}%" from 4 on.
    static std::string line(const std::string& name, int index, float total);
};

}  // namespace Brandor
