/*
 * Moves a CanvasGroup's alpha back and forth between two limits, one step per fixed update.
 */
#include "Brandor/Img/ImgOpacityController.h"

#include "engine/Scene.h"
#include "engine/Ui.h"

namespace Brandor {

void ImgOpacityController::start() {
    canvasGroup = node().get_component<engine::CanvasGroup>();
    if (!canvasGroup) canvasGroup = &node().add_component<engine::CanvasGroup>();
}

void ImgOpacityController::fixed_update() {
    if (!canvasGroup) return;
    const float step = changeSpeed * scene().time().fixed_delta;
    if (increasing) {
        canvasGroup->alpha += step;
        // The direction turns only once the limit is reached or passed, so alpha can overshoot it
        // by part of a step.
        if (canvasGroup->alpha >= maxOpacity) increasing = false;
    } else {
        canvasGroup->alpha -= step;
        if (canvasGroup->alpha <= minOpacity) increasing = true;
    }
}

}  // namespace Brandor
