#pragma once
// The totals panel: every equipment total, one line per value index (base values as numbers,
// battle and buff values as percentages), opened from the forge main screen.
//
// Builder wires: img_all_value (one line per value index, in order; sixteen in the scene),
// txt_spcial_value (extra text widgets, not written); the close button to btnClose.
#include <vector>

#include "engine/Node.h"

namespace engine {
class Text;
}

namespace Brandor {

class ImgAllValue;

class UI_Value : public engine::Component {
public:
    std::vector<ImgAllValue*> img_all_value;     // line i shows value index i
    std::vector<engine::Text*> txt_spcial_value;  // not written by the panel

    /// Shows the panel and writes every line from the current totals.
    void show();
    /// Button: hides the panel.
    void btnClose();
};

}  // namespace Brandor
