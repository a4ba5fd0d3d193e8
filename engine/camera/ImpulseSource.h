#pragma once

#include "engine/scene/Component.h"

namespace engine {

// Fires a camera shake. fireImpulse() with the defaults shakes the main camera for
// `duration` seconds by up to `amplitude` world units, fading out linearly.
class ImpulseSource final : public Component {
public:
    // Largest offset of the camera, in world units.
    float amplitude = 0.3f;
    // Length of the shake in seconds of game time.
    float duration = 0.25f;
    // Shakes per second.
    float frequency = 25.0f;

    void fields(FieldVisitor& v) override;

    // Starts a shake of the main camera; a shake under way is replaced by the stronger one.
    void fireImpulse();
};

} // namespace engine
