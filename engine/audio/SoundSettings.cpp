/*
 * Turns one component's sound fields into a single start on the runtime's audio: level, pitch and,
 * given a position, the placement's gain and pan go into one voice, handed over with the clip's
 * name and the vibration.
 */
#include "engine/audio/SoundSettings.h"

#include "engine/audio/Sound.h"
#include "engine/core/Runtime.h"
#include "engine/scene/Component.h"
#include "engine/scene/Scene.h"

#include <algorithm>

namespace engine {

void SoundSettings::fields(FieldVisitor& v) {
    v.field("clip", clip);
    v.field("volume", volume);
    v.field("pitchMin", pitchMin);
    v.field("pitchMax", pitchMax);
    v.field("vibrate", vibrate);
}

SoundId SoundSettings::play(Component& owner, std::optional<common::Vec3> position, float level, bool loop) const {
    Runtime* runtime = owner.scene().runtime();
    if (!runtime || clip.empty()) return 0;
    Audio& audio = runtime->audio();
    VoiceSettings voice;
    voice.gain = std::clamp(volume, 0.0f, 1.0f) * std::clamp(level, 0.0f, 1.0f);
    voice.loop = loop;
    // Bounds given the wrong way round are put in order: pitchMin 1.2 with pitchMax 0.8 draws from
    // 0.8..1.2.
    const float low = std::min(pitchMin, pitchMax);
    const float high = std::max(pitchMin, pitchMax);
    // Drawn only for a real range, so that a fixed pitch takes no number from the sequence.
    voice.pitch = low < high ? audio.random().range(low, high) : low;
    if (position) {
        const SoundPlacement at = SoundPlacement::at(owner.scene(), *position);
        // Scales the level already set: volume 0.5 and placement gain 0.5 give 0.25.
        voice.gain *= at.gain;
        voice.pan = at.pan;
    }
    return audio.play(clip, voice, vibrate);
}

} // namespace engine
