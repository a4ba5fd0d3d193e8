#pragma once

#include "engine/audio/SoundClip.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

// Identifies one playing sound; 0 is none.
using SoundId = std::uint32_t;

// How one voice plays its clip.
struct VoiceSettings {
    // Level, 0..1 (a voice is never louder than its clip).
    float gain = 1.0f;
    // -1 only the left speaker .. 0 both at full .. 1 only the right.
    float pan = 0.0f;
    // Playback rate: 2 plays an octave higher in half the time. Kept to 0.25..4.
    float pitch = 1.0f;
    // From the start again at the end, until stopped.
    bool loop = false;
};

// Sums the voices that play into stereo frames at the output's rate. Each voice reads its
// clip at (clip rate / output rate) x pitch clip frames per output frame, between two
// samples by straight-line interpolation, so that a clip at the output's rate and pitch 1
// comes out sample for sample. The sum is clipped to full scale: what goes past -1..1 is
// held at -1 or 1, never wrapped.
//
// Not thread-safe: the device that calls mix() from its own thread holds its lock around
// every call from the game's side.
class Mixer {
public:
    // At most this many voices at once; a new one beyond takes the place of the oldest
    // voice that does not loop (a loop is never cut short by a burst of one-shots).
    static constexpr std::size_t kMaxVoices = 32;

    // `sampleRate`: output frames per second, > 0.
    explicit Mixer(int sampleRate);

    int sampleRate() const { return sampleRate_; }

    // Starts `clip` as voice `id` (not 0, not already playing). A null or empty clip, or a
    // full house of loops, starts nothing.
    void start(SoundId id, std::shared_ptr<const SoundClip> clip, const VoiceSettings& settings);
    // Ends voice `id` at once; an id that is not playing is ignored.
    void stop(SoundId id);
    std::size_t voiceCount() const { return voices_.size(); }
    bool isPlaying(SoundId id) const;

    // Writes `frames` stereo frames (left, right, left, ...) of the mix into `out`, in
    // -1..1, and moves every voice on; voices that have played to their end go.
    void mix(float* out, std::size_t frames);
    // Makes room for mixing `frames` frames as 16-bit samples, so that the device's thread
    // never allocates: call before the device starts asking.
    void reserveFrames(std::size_t frames) { scratch_.reserve(2 * frames); }
    // The same as 16-bit samples: -1..1 scaled by 32767 and rounded.
    void mix(std::int16_t* out, std::size_t frames);

private:
    struct Voice {
        SoundId id;
        std::shared_ptr<const SoundClip> clip;
        double position; // in clip frames
        double step;     // clip frames per output frame
        float left;
        float right;
        bool loop;
    };

    int sampleRate_;
    std::vector<Voice> voices_; // oldest first
    std::vector<float> scratch_;
};

} // namespace engine
