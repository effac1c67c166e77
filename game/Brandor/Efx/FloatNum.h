#pragma once
// The forge's floating labels: each sets its text and colour, rises, and removes itself.
//
//   SpBuffNum.init(type)      "击晕" yellow, "暴击" red, "连击" cyan, "闪避" white, "反击" pink,
//                             "吸血" green for types 0 to 5; rises 60 over 0.5 s. Another type
//                             keeps the template's text and colour and still rises and goes.
//   SpNum.init(t_num, type)   0: the number in red; 1: "+n" yellow; 10: "+n" green; 11: the
//                             number in the template's colour; another type keeps text and
//                             colour. Rises 50 over 0.5 s.
//
// Builder wires: txt_num (the label).
#include <string>

#include "engine/Math.h"
#include "engine/Node.h"

namespace engine {
class Text;
}

namespace Brandor {

class SpBuffNum : public engine::Component {
public:
    engine::Text* txt_num = nullptr;  // the label

    /// Labels the buff `type`, then rises and removes itself.
    void init(int type);

    /// The text and colour of buff `type`; false for a type without a label.
    static bool label(int type, std::string& text, engine::Color& color);
};

class SpNum : public engine::Component {
public:
    engine::Text* txt_num = nullptr;  // the number

    /// Shows `t_num` as `type` says, then rises and removes itself.
    void init(int t_num, int type);
};

}  // namespace Brandor
