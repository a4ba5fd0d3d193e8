#pragma once

#include "common/Vec3.h"
#include "engine/audio/Mixer.h"

#include <cstdint>
#include <optional>
#include <string>

namespace engine {

class Component;
class FieldVisitor;

// What a sound component plays and how: the part of its fields that every sound component
// shares, declared once for all of them.
struct SoundSettings {
    // A sound of assets/sounds by name; "" plays nothing.
    std::string clip;
    // Level, 0..1.
    float volume = 1.0f;
    // Each start plays at a rate drawn from pitchMin..pitchMax (1 = as made, 2 = an octave
    // up), so that a sound heard often never sounds the same twice. Kept to 0.25..4.
    float pitchMin = 1.0f;
    float pitchMax = 1.0f;
    // Milliseconds of vibration with each start, on a phone that offers it; 0 none.
    std::int32_t vibrate = 0;

    void fields(FieldVisitor& v);

    // Starts the clip for `owner`: heard from `position` (from the screen itself when
    // none), its level scaled by `level` (0..1). 0 when nothing started.
    SoundId play(Component& owner, std::optional<common::Vec3> position, float level = 1.0f, bool loop = false) const;
};

} // namespace engine
