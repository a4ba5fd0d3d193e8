#pragma once

#include "engine/audio/SoundClip.h"

#include <memory>
#include <string>

namespace engine {

// The game's sounds by name: assets/sounds/NAME.json, a recipe (SoundRecipe) made into a
// clip the first time the name is asked for and kept for the rest of the run. A name that
// cannot be had (bad name, no such file, a broken recipe) is remembered as missing too, so
// that it is reported once and never read again.
class SoundClips {
public:
    // The clip, or null with `error` naming the file and what is wrong with it.
    static std::shared_ptr<const SoundClip> load(const std::string& name, std::string& error);
    // The same, the error logged as a warning the first time only.
    static std::shared_ptr<const SoundClip> load(const std::string& name);
    // Bytes of samples held by the clips made so far.
    static std::size_t bytesHeld();
    // Forgets every clip (tests that change sound files).
    static void clear();
};

} // namespace engine
