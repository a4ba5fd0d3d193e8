#pragma once

#include "common/Vec2.h"

namespace engine {

// What a pointer hook is told. Positions are in reference pixels, origin bottom-left.
struct PointerEvent {
    // Where the pointer is now.
    common::Vec2 position;
    // Where the press that is under way (or that just ended) went down.
    common::Vec2 pressPosition;
    // Movement since the last frame.
    common::Vec2 delta;
};

// A component that follows the pointer while a press that began on its element is held
// (sliders, the floating joystick). The UI system calls it once per frame of the press,
// after the down hook, including the press frame.
class PointerDragHandler {
public:
    virtual ~PointerDragHandler() = default;
    virtual void onPointerDrag(const PointerEvent& e) = 0;
};

} // namespace engine
