#pragma once
// The forge's toast: a one-line message box over the forge screens, open until the player closes
// it. A new message replaces the text of a toast that is still open.
//
// Builder wires: txt_info (the message); the close button to btnClose.
#include <string>

#include "engine/Node.h"

namespace engine {
class Text;
}

namespace Brandor {

class UI_TS : public engine::Component {
public:
    engine::Text* txt_info = nullptr;  // the message

    /// Sets the message to `t_str`, then shows the box.
    void show(const std::string& t_str);
    /// Button: hides the box.
    void btnClose();
};

}  // namespace Brandor
