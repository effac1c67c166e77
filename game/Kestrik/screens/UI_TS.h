#pragma once
// The toast: a one-line message box over any screen, open until the player closes it. A second
// message replaces the text of a toast that is still open.
//
// Builder wires: txt_ts (the message); the close button to btnClose.
#include <string>

#include "engine/Node.h"

namespace engine {
class Text;
}

class UI_TS : public engine::Component {
public:
    engine::Text* txt_ts = nullptr;

    /// Shows the box with `t_str`.
    void show(const std::string& t_str);
    void btnClose();
    /// Closes the box (start-up hides it this way).
    void hide();
};
