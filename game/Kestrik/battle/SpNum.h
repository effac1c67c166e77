#pragma once
// A floating damage number: rises one unit over half a second, then removes itself.
#include "engine/Node.h"

namespace engine {
class Text;
}

class SpNum : public engine::Component {
public:
    engine::Text* txt_num = nullptr;

    /// Style 0: white text; style 11: the template's own colour.
    void init(int t_num, int type);
    void moveOver();
};
