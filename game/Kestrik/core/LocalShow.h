#pragma once
// Shows the Chinese or the English form of a node by the language switch, before its first step
// and again on dealLocal (a change of language while the game runs). Builder wires: obj_ch, obj_en.
#include "engine/Node.h"

class LocalShow : public engine::Component {
public:
    engine::Node* obj_en = nullptr;
    engine::Node* obj_ch = nullptr;

    void start() override;
    /// Shows the form of the language the switch holds now.
    void dealLocal();
};
