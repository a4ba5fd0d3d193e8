/*
 * Resamples and sums the active voices into interleaved stereo. start turns a clip and its
 * settings into a Voice with a fixed step and two side gains; mix moves each position on by that
 * step until a one-shot passes its end. Voices stay in start order, which is how start finds the
 * oldest one to replace.
 */
#include "engine/audio/Mixer.h"

#include <algorithm>
#include <cmath>

namespace engine {

// A rate of 0 or less becomes 1, which keeps the division in start defined. Reserving the full
// limit spares start a reallocation under the device lock.
Mixer::Mixer(int sampleRate) : sampleRate_(sampleRate > 0 ? sampleRate : 1) { voices_.reserve(kMaxVoices); }

void Mixer::start(SoundId id, std::shared_ptr<const SoundClip> clip, const VoiceSettings& settings) {
    if (id == 0 || !clip || clip->frames() == 0) return;
    if (voices_.size() >= kMaxVoices) {
        const auto oldest = std::find_if(voices_.begin(), voices_.end(), [](const Voice& v) { return !v.loop; });
        if (oldest == voices_.end()) return;
        voices_.erase(oldest);
    }
    const float gain = std::clamp(settings.gain, 0.0f, 1.0f);
    // A pan of 0.5 keeps the right side at full gain and halves the left: min(1, 1 - 0.5) = 0.5.
    const float pan = std::clamp(settings.pan, -1.0f, 1.0f);
    const double pitch = std::clamp(settings.pitch, 0.25f, 4.0f);
    // A 22050 Hz clip on a 48000 Hz output moves about 0.459 clip frames per output frame at pitch
    // 1, and 0.919 at pitch 2.
    const double step = static_cast<double>(clip->sampleRate()) / sampleRate_ * pitch;
    // Balance, not constant power: centred, both sides play at the full level.
    voices_.push_back({id, std::move(clip), 0.0, step, gain * std::min(1.0f, 1.0f - pan),
                       gain * std::min(1.0f, 1.0f + pan), settings.loop});
}

void Mixer::stop(SoundId id) {
    voices_.erase(std::remove_if(voices_.begin(), voices_.end(), [id](const Voice& v) { return v.id == id; }),
                  voices_.end());
}

bool Mixer::isPlaying(SoundId id) const {
    return std::any_of(voices_.begin(), voices_.end(), [id](const Voice& v) { return v.id == id; });
}

void Mixer::mix(float* out, std::size_t frames) {
    std::fill(out, out + 2 * frames, 0.0f);
    for (Voice& v : voices_) {
        const SoundClip& clip = *v.clip;
        const double end = static_cast<double>(clip.frames());
        for (std::size_t f = 0; f < frames; ++f) {
            if (v.position >= end) {
                if (!v.loop) break;
                // Keeps the overshoot: a loop of 100 frames that reaches 100.4 goes on from 0.4,
                // so its period does not drift. A step longer than the whole clip still lands
                // inside it.
                v.position = std::fmod(v.position, end);
            }
            const auto i = static_cast<std::size_t>(v.position);
            const float frac = static_cast<float>(v.position - static_cast<double>(i));
            // The last sample of a loop leads back into the first; of a one-shot, into silence.
            const std::size_t next = i + 1 < clip.frames() ? i + 1 : 0;
            const float after = i + 1 < clip.frames() || v.loop ? clip.sample(next) : 0.0f;
            const float s = clip.sample(i) + (after - clip.sample(i)) * frac;
            out[2 * f] += s * v.left;
            out[2 * f + 1] += s * v.right;
            v.position += v.step;
        }
    }
    voices_.erase(std::remove_if(voices_.begin(), voices_.end(),
                                 [](const Voice& v) { return !v.loop && v.position >= v.clip->frames(); }),
                  voices_.end());
    for (std::size_t i = 0; i < 2 * frames; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

void Mixer::mix(std::int16_t* out, std::size_t frames) {
    // Stays within the reserved room unless more frames are asked for than reserveFrames was
    // given.
    scratch_.resize(2 * frames);
    mix(scratch_.data(), frames);
    for (std::size_t i = 0; i < 2 * frames; ++i)
        out[i] = static_cast<std::int16_t>(std::lround(scratch_[i] * 32767.0f));
}

} // namespace engine
