/*
 * Passes a request to play through the player's on/off choice, the platform's device policy and a
 * per-clip merge window, then on to the open device and the start listener. setSoundOn,
 * setDeviceUse and frame decide when a device exists; play and stop only use the one that is
 * there. A device that fails to open or is lost sets deviceFailed_, which makes openDevice return
 * at once from then on.
 */
#include "engine/audio/Audio.h"

#include "engine/audio/AudioDevice.h"
#include "engine/audio/SoundClips.h"
#include "engine/audio/Vibration.h"
#include "engine/core/Log.h"
#include "engine/core/Store.h"
#include "engine/core/Time.h"

namespace engine {

Audio::Audio(Store& store, const Time& time)
    : store_(store), time_(time), soundOn_(store.getInt(kSoundKey, 1) != 0) {}

// Defined here because the header only forward-declares AudioDevice, and unique_ptr needs the
// complete type to delete it.
Audio::~Audio() = default;

void Audio::setSoundOn(bool on) {
    store_.setInt(kSoundKey, on ? 1 : 0);
    soundOn_ = on;
    if (!on) closeDevice();
    else if (use_ == DeviceUse::Now || (use_ == DeviceUse::AtFirstTouch && touched_)) openDevice();
}

void Audio::setDeviceUse(DeviceUse use) {
    use_ = use;
    if (use == DeviceUse::None) closeDevice();
    else if (use == DeviceUse::Now && soundOn_) openDevice();
}

void Audio::frame(bool touched) {
    if (device_ && device_->lost()) {
        logWarning("the sound device went away; playing on without sound");
        device_.reset();
        deviceFailed_ = true;
    }
    if (touched && !touched_) {
        touched_ = true;
        if (use_ == DeviceUse::AtFirstTouch && soundOn_) openDevice();
    }
}

void Audio::openDevice() {
    if (device_ || deviceFailed_) return;
    std::string error;
    device_ = AudioDevice::open(error);
    if (device_) return;
    deviceFailed_ = true;
    logWarning("no sound device (" + error + "); playing on without sound");
}

void Audio::closeDevice() { device_.reset(); }

SoundId Audio::play(const std::string& clip, const VoiceSettings& settings, int vibrateMs) {
    if (!soundOn_ || clip.empty()) return 0;
    // Nobody would hear of it: the clip is not even made (tests and plain headless runs).
    if (!device_ && !listener_) return 0;
    auto made = SoundClips::load(clip);
    if (!made) return 0;
    const auto last = lastStart_.find(clip);
    // With kMergeFrames at 3, a clip started at frame 10 is refused through frame 12 and starts
    // again at 13. A refused request leaves lastStart_ alone, so it does not extend the window.
    if (last != lastStart_.end() && time_.frameCount - last->second < kMergeFrames) return 0;
    lastStart_[clip] = time_.frameCount;

    const SoundId id = nextId_++;
    if (device_) device_->start(id, std::move(made), settings);
    // The buzz goes with the sound where the player could hear it, even when the speaker failed.
    if (use_ != DeviceUse::None) vibrate(vibrateMs);
    if (listener_) listener_(clip, settings);
    return id;
}

void Audio::stop(SoundId id) {
    if (device_ && id != 0) device_->stop(id);
}

} // namespace engine
