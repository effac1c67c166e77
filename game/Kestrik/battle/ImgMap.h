#pragma once
// A background piece of the battle map: shows the picture of the map being played.
#include <string>
#include <vector>

#include "engine/Node.h"

namespace engine {
class SpriteRenderer;
}

class ImgMap : public engine::Component {
public:
    std::vector<std::string> res_map;         // one picture per map index
    engine::SpriteRenderer* img_bg = nullptr;  // the sprite that shows it

    /// Shows res_map[AppGame::game_fight_index].
    void init();
};
