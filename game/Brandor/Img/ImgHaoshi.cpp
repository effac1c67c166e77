/*
 * Moves an icon to its target, then counts it, refreshes the main screen and destroys the icon;
 * without a target it does so at once.
 */
#include "Brandor/Img/ImgHaoshi.h"

#include "Brandor/App.h"
#include "Brandor/UI/UI_Main.h"
#include "engine/Tween.h"

namespace Brandor {

void ImgHaoshi::init(engine::Node* moveTo) {
    if (!moveTo) {
        moveOver();
        return;
    }
    // The target's local position is used as it is, so both nodes need the same parent space.
    engine::tween_local_move(node(), moveTo->local_position(), 0.5f).on_complete([this] { moveOver(); });
}

void ImgHaoshi::moveOver() {
    App::total_haoshi += 1;
    if (App* app = App::Instance(); app && app->ui_main) app->ui_main->dealMainValue();
    node().destroy();
}

}  // namespace Brandor
