#pragma once

#include "engine/audio/SoundClip.h"

#include <optional>
#include <string>

namespace engine {

// A clip written down as the way to make it: layers of simple waves and noise, each with a
// pitch glide, an envelope and filters, summed and clipped to full scale. The game's sounds
// are kept this way (assets/sounds/NAME.json, a few hundred bytes each) and made when first
// wanted, always to the same samples.
//
//   {"length": 0.3, "layers": [
//     {"wave": "sine", "pitch": [880, 220], "gain": 0.5, "decay": 0.1},
//     {"wave": "noise", "lowpass": [4000, 600], "gain": 0.3, "start": 0.05, "length": 0.1}]}
//
// "length": the clip's seconds, 0.01..4. "layers": at least one, each of
//   wave      "sine", "triangle", "square", "saw" or "noise"
//   pitch     Hz, 20..11000: a number, or [from, to] for a glide even in octaves over the
//             layer; required by the tonal waves, refused for noise
//   gain      peak level, 0..1 (default 0.5)
//   start     seconds into the clip (0); length: seconds (to the clip's end)
//   attack    seconds of the rise from silence (0.002)
//   decay     seconds in which the level falls to 1/e after the attack (0: it holds)
//   release   seconds of the fade at the layer's end (0.005; 0 for a clip made to loop)
//   lowpass   Hz, a number or [from, to]; highpass: Hz (both 20..11000)
//   tremolo   [rate in Hz 0..50, depth 0..1]: the level dips by up to `depth`, `rate` times
//             a second, starting at full
class SoundRecipe {
public:
    static constexpr float kLongestClip = 4.0f;

    // The clip the recipe text makes, or nullopt with `error` saying what is wrong
    // ("layer 2: 'pitch' must be ...").
    static std::optional<SoundClip> make(const std::string& name, const std::string& text, std::string& error);
};

} // namespace engine
