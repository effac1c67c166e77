/*
 * Writes short labels that drift upward and then destroy their own nodes. Both init methods set
 * the text and colour where the label is wired and the type is known, then call rise_and_go in
 * every case, so a label that could not be written still goes away.
 */
#include "Brandor/Efx/FloatNum.h"

#include "engine/Tween.h"
#include "engine/Ui.h"

namespace Brandor {

namespace {

void rise_and_go(engine::Component& c, float by) {
    engine::Node& n = c.node();
    engine::Node* self = &n;
    // The end height counts from where the label stands now: from y 100, a rise of 60 ends at 160.
    engine::tween_local_y(n, n.local_position().y + by, 0.5f).on_complete([self] { self->destroy(); });
}

}  // namespace

bool SpBuffNum::label(int type, std::string& text, engine::Color& color) {
    struct Label {
        const char* text;
        engine::Color color;
    };
    static const Label labels[] = {
        {"击晕", {1, 1, 0, 1}},            // stun
        {"暴击", {1, 0, 0, 1}},            // critical hit
        {"连击", {0, 1, 1, 1}},            // combo
        {"闪避", {1, 1, 1, 1}},            // dodge
        {"反击", {1, 100.0f / 255, 1, 1}},  // counter-attack
        {"吸血", {0, 1, 0, 1}},            // life steal
    };
    // Guards the table read below. On false, text and color are left untouched, and init then
    // keeps the template's look.
    if (type < 0 || type > 5) return false;
    text = labels[type].text;
    color = labels[type].color;
    return true;
}

void SpBuffNum::init(int type) {
    std::string text;
    engine::Color color;
    if (txt_num && label(type, text, color)) {
        txt_num->text = text;
        txt_num->color = color;
    }
    rise_and_go(*this, 60);
}

void SpNum::init(int t_num, int type) {
    if (txt_num) {
        switch (type) {
            case 0:
                txt_num->text = std::to_string(t_num);
                txt_num->color = {1, 0, 0, 1};
                break;
            case 1:
                txt_num->text = "+" + std::to_string(t_num);
                txt_num->color = {1, 1, 0, 1};
                break;
            case 10:
                txt_num->text = "+" + std::to_string(t_num);
                txt_num->color = {0, 1, 0, 1};
                break;
            case 11:
                txt_num->text = std::to_string(t_num);
                break;
            default:
                break;
        }
    }
    rise_and_go(*this, 50);
}

}  // namespace Brandor
