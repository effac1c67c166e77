/*
 * Writes the number once, then lets a tween carry the node up and destroy it on completion.
 */
#include "Kestrik/battle/SpNum.h"

#include <string>

#include "engine/Tween.h"
#include "engine/Ui.h"

void SpNum::init(int t_num, int type) {
    if (txt_num) {
        if (type == 0) {
            txt_num->text = std::to_string(t_num);
            txt_num->color = engine::Color::white();
        } else if (type == 11) {
            // Other styles leave the template's text as it is, yet the node still rises and goes.
            txt_num->text = std::to_string(t_num);
        }
    }
    engine::Vec3 p = node().position();
    engine::tween_move(node(), engine::Vec3{p.x, p.y + 1.0f, p.z}, 0.5f).on_complete([this] { moveOver(); });
}

void SpNum::moveOver() { node().destroy(); }
