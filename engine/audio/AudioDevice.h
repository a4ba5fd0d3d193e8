#pragma once

#include "engine/audio/Mixer.h"

#include <memory>
#include <string>

namespace engine {

// The platform's sound output: the default audio device, fed by a Mixer from the device's
// own thread. Calls from the game lock the device for the moment they touch the mixer.
class AudioDevice {
public:
    // The default device, opened and playing; null with `error` when there is none.
    static std::unique_ptr<AudioDevice> open(std::string& error);
    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    // Output frames per second, as the device took them.
    int sampleRate() const;
    void start(SoundId id, std::shared_ptr<const SoundClip> clip, const VoiceSettings& settings);
    void stop(SoundId id);
    // True once the device has gone away (unplugged, its sound server gone); from then on
    // it plays nothing.
    bool lost() const;

private:
    struct Impl;
    explicit AudioDevice(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

} // namespace engine
