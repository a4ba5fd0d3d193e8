#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// A short sound ready to play: mono 16-bit samples at `sampleRate` frames per second.
// Clips are made once (SoundClips) and shared by every voice that plays them.
class SoundClip {
public:
    // The rate at which the game's own clips are synthesised: 22050 Hz is plenty for
    // short effects and keeps every clip of the game to a few hundred KB together.
    static constexpr int kSynthesisRate = 22050;

    SoundClip(std::string name, int sampleRate, std::vector<std::int16_t> samples)
        : name_(std::move(name)), sampleRate_(sampleRate), samples_(std::move(samples)) {}

    const std::string& name() const { return name_; }
    // Frames per second, > 0.
    int sampleRate() const { return sampleRate_; }
    std::size_t frames() const { return samples_.size(); }
    // Sample i in -1..1 (i < frames()).
    float sample(std::size_t i) const { return static_cast<float>(samples_[i]) * (1.0f / 32768.0f); }
    float seconds() const { return static_cast<float>(samples_.size()) / static_cast<float>(sampleRate_); }
    std::size_t bytes() const { return samples_.size() * sizeof(std::int16_t); }

private:
    std::string name_;
    int sampleRate_;
    std::vector<std::int16_t> samples_;
};

} // namespace engine
