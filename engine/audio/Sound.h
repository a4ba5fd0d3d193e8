#pragma once

#include "common/Vec3.h"
#include "engine/audio/Mixer.h"

#include <string>

namespace engine {

class Scene;

// How a sound at a world position is heard from the scene's main camera: panned towards the
// side of the view it is on, and quieter the further it is beyond kNearDistance.
struct SoundPlacement {
    // Within this many world units of the camera a sound plays at its full level.
    static constexpr float kNearDistance = 12.0f;
    // However far away, a sound keeps this share of its level: a stage is small.
    static constexpr float kFarthestGain = 0.3f;
    // A sound straight to one side still reaches the other speaker a little.
    static constexpr float kWidestPan = 0.7f;

    float gain = 1.0f; // 0..1
    float pan = 0.0f;  // -kWidestPan .. kWidestPan

    // Centred and full when the scene has no camera.
    static SoundPlacement at(Scene& scene, common::Vec3 position);
};

// Starts the sound `clip` (a name of assets/sounds) once, heard from `position` in the world.
// Game code's one call for a moment that no sound component marks.
SoundId playSound(Scene& scene, const std::string& clip, common::Vec3 position);
// The same for a sound of the screen itself (a button): centred, at its full level.
SoundId playScreenSound(Scene& scene, const std::string& clip);

} // namespace engine
