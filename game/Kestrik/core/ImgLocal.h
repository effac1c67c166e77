#pragma once
// Puts the Chinese or the English picture into an image widget by the language switch, before
// its first step and again on dealLocal (a change of language while the game runs). Builder wires: img_local (defaults to an Image on this node); res_ch,
// res_en (sprite names).
#include <string>

#include "engine/Node.h"

namespace engine {
class Image;
}

class ImgLocal : public engine::Component {
public:
    std::string res_ch;
    std::string res_en;
    engine::Image* img_local = nullptr;

    void start() override;
    /// Shows the picture of the language the switch holds now.
    void dealLocal();
};
