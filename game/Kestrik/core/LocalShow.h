#pragma once
// Shows the Chinese or the English form of a node by the language switch, once, before its first
// step. Builder wires: obj_ch, obj_en.
#include "engine/Node.h"

class LocalShow : public engine::Component {
public:
    engine::Node* obj_en = nullptr;
    engine::Node* obj_ch = nullptr;

    void start() override;
};
