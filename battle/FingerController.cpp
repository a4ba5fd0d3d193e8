/*
 * Shows, places and hides a picture from pointer input, split over two hooks. The frame hook
 * records whether and where the pointer is held; the physics hook applies that to the nodes.
 * isTouch and worldPos carry the state between them, so a touch that starts and ends between two
 * physics steps shows nothing.
 */
#include "battle/FingerController.h"

#include "engine/camera/Camera.h"
#include "engine/core/Runtime.h"
#include "engine/scene/Node.h"
#include "engine/scene/Registry.h"

namespace game {

void FingerController::fields(engine::FieldVisitor& v) {
    v.field("Finger", Finger);
    v.field("isFin", isFin);
    v.field("iniZ", iniZ);
    v.field("worldPos", worldPos);
    v.field("isTouch", isTouch);
}

void FingerController::onStart() {
    setFingerShown(false);
    iniZ = node().position().z;
}

void FingerController::onFrame() {
    const engine::Input& input = runtime().input();
    if (input.held()) {
        isTouch = 1;
        readTouchedPoint();
    }
    // Comes after the held check, so a release wins if both are reported in one frame.
    if (input.released()) isTouch = 0;
}

void FingerController::onPhysicsStep() {
    if (isTouch == 1) {
        setFingerShown(true);
        showAtTouch();
    } else {
        setFingerShown(false);
    }
}

void FingerController::readTouchedPoint() {
    // Without a camera there is no world point to take; the last one stays.
    const engine::Camera* camera = engine::Camera::main(scene());
    if (!camera) return;
    const common::Vec2 screen = runtime().input().position();
    worldPos = camera->screenToWorldPoint({screen.x, screen.y, kTouchDepth});
}

void FingerController::showAtTouch() {
    // A touch at x 1, y 3 puts this node at 1.35, 1.
    node().setPosition({worldPos.x + kPictureShiftX, worldPos.y + kPictureShiftY, iniZ});
}

void FingerController::setFingerShown(bool shown) {
    if (Finger) Finger->setActive(shown);
}

namespace {
const auto reg = engine::registerComponent<FingerController>("FingerController");
}

} // namespace game
