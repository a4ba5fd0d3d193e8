/*
 * Turns a world position into gain and pan relative to the main camera and starts the clip through
 * the runtime's Audio. Screen sounds skip the placement and use default settings. A scene without
 * a runtime starts nothing and yields id 0.
 */
#include "engine/audio/Sound.h"

#include "engine/camera/Camera.h"
#include "engine/core/Runtime.h"
#include "engine/scene/Scene.h"

#include <algorithm>

namespace engine {

namespace {

SoundId play(Scene& scene, const std::string& clip, const VoiceSettings& settings) {
    Runtime* runtime = scene.runtime();
    return runtime ? runtime->audio().play(clip, settings) : 0;
}

} // namespace

SoundPlacement SoundPlacement::at(Scene& scene, common::Vec3 position) {
    SoundPlacement p;
    const Camera* camera = Camera::main(scene);
    if (!camera) return p;
    const Node& eye = camera->node();
    const common::Vec3 to = position - eye.position();
    const float distance = to.length();
    // At the camera itself there is no direction to normalise, so the sound stays centred and
    // full.
    if (distance <= 1e-4f) return p;
    p.pan = std::clamp(common::Vec3::dot(to / distance, eye.right()), -1.0f, 1.0f) * kWidestPan;
    // At 24 units the gain is 12 / 24 = 0.5; from 40 units on it stays at 0.3.
    if (distance > kNearDistance) p.gain = std::max(kFarthestGain, kNearDistance / distance);
    return p;
}

SoundId playSound(Scene& scene, const std::string& clip, common::Vec3 position) {
    const SoundPlacement at = SoundPlacement::at(scene, position);
    return play(scene, clip, {at.gain, at.pan});
}

SoundId playScreenSound(Scene& scene, const std::string& clip) { return play(scene, clip, {}); }

} // namespace engine
