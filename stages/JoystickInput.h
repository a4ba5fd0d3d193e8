#pragma once

#include "engine/scene/Ref.h"
#include "engine/ui/FloatingJoystick.h"

#include <string>

namespace engine {
class Component;
}

namespace game {

// The finger and the floating joystick as every joystick stage reads them in its frame hook.
struct JoystickReading {
    bool held = false;     // the finger is down in this frame (a press frame counts)
    bool pressed = false;  // it went down in this frame
    bool released = false; // it went up in this frame (never a held frame)
    float h = 0.0f;        // joystick horizontal, -1..1, right positive; 0 unless held
    float v = 0.0f;        // joystick vertical, -1..1, up positive; 0 unless held
};

// The floating joystick of the scene object "FJ"; empty when there is none.
engine::Ref<engine::FloatingJoystick> findJoystick(const engine::Component& stage);

// For a joystick stage's Component::missingPiece: what its scene lacks without "FJ" and its
// FloatingJoystick, or "" when both are there.
std::string missingJoystick(const engine::Component& stage);

// Reads the primary pointer for the whole screen, over UI panels too, and, only in held
// frames, the joystick. A stage without its joystick reads it as centred.
JoystickReading readJoystick(const engine::Component& stage, const engine::Ref<engine::FloatingJoystick>& fj);

} // namespace game
