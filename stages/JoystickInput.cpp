/*
 * Finds the scene's floating joystick and combines it with the pointer into one reading for a
 * stage's frame hook. The check for a missing joystick uses the same lookup, so the two cannot
 * disagree about what counts as present.
 */
#include "stages/JoystickInput.h"

#include "engine/core/Runtime.h"
#include "engine/scene/Scene.h"

namespace game {

engine::Ref<engine::FloatingJoystick> findJoystick(const engine::Component& stage) {
    engine::Node* node = stage.scene().find("FJ");
    return node ? node->getComponent<engine::FloatingJoystick>() : nullptr;
}

std::string missingJoystick(const engine::Component& stage) {
    return findJoystick(stage) ? "" : "the scene has no object 'FJ' with a FloatingJoystick";
}

JoystickReading readJoystick(const engine::Component& stage, const engine::Ref<engine::FloatingJoystick>& fj) {
    const engine::Input& pointer = stage.runtime().input();
    JoystickReading in;
    in.held = pointer.held();
    in.pressed = pointer.pressed();
    in.released = pointer.released();
    // Without a joystick h and v keep their 0, while the finger's flags still come through.
    if (in.held && fj) {
        in.h = fj->horizontal();
        in.v = fj->vertical();
    }
    return in;
}

} // namespace game
