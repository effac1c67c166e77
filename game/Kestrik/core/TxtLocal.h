#pragma once
// Puts the Chinese or the English text into a text widget by the language switch, before its
// first step and again on dealLocal (a change of language while the game runs).
// Builder wires: txt_local (defaults to a Text on this node); str_ch, str_en.
#include <string>

#include "engine/Node.h"

namespace engine {
class Text;
}

class TxtLocal : public engine::Component {
public:
    std::string str_ch;
    std::string str_en;
    engine::Text* txt_local = nullptr;

    void start() override;
    /// Writes the text of the language the switch holds now.
    void dealLocal();
};
