/*
 * On Escape, walks the boxes from the last entry to the first and stops at the first shown one,
 * returning true even without a close action.
 */
#include "Kestrik/screens/BackKey.h"

#include "engine/Input.h"
#include "engine/Scene.h"

void BackKey::update() {
    if (scene().input().key_pressed(engine::Key::Escape)) back();
}

bool BackKey::back() {
    if (battle && battle->active_in_hierarchy()) return false;
    for (auto it = boxes.rbegin(); it != boxes.rend(); ++it) {
        if (!it->node || !it->node->active_in_hierarchy()) continue;
        if (it->close) it->close();
        return true;
    }
    return false;
}
