#pragma once
// The forge's toast: a one-line message box over the forge screens, open until the player closes
// it. A new message replaces the text of a toast that is still open. A message given in both
// languages follows a change of language while the toast is open (dealLocal).
//
// Builder wires: txt_info (the message); the close button to btnClose.
#include <string>

#include "Brandor/LocalText.h"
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
    /// Sets the message to the form of the language now, then shows the box.
    void show(const LocalText& message);
    /// Writes the kept message again in the language now (the language changed).
    void dealLocal();
    /// Button: hides the box.
    void btnClose();

private:
    LocalText message_;
};

}  // namespace Brandor
