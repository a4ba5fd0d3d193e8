#pragma once

#include "engine/audio/Mixer.h"
#include "engine/core/Random.h"

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace engine {

class AudioDevice;
class Store;
struct Time;

// The game's sound, a service of the runtime that outlives every scene: a sound started
// just before a scene change (the MENU button's click) plays on into the next scene.
//
// Whether sound is on is the player's choice, kept in the store under "Sound" (1 on, 0 off,
// on when absent). While it is off no device is open and nothing starts.
//
// Where sound goes is the platform's to say (setDeviceUse): a run without a window opens no
// device and plays nothing, yet every sound it starts is told to the start listener (the
// command line's --sound-log), as it would have been heard. A device that cannot be opened
// or that goes away is reported once; the game plays on in silence.
class Audio {
public:
    static constexpr const char* kSoundKey = "Sound";
    // A clip asked for again within this many frames of its last start is not started
    // again: eleven bones of a ragdoll landing at once make one thud, not eleven.
    static constexpr long long kMergeFrames = 3;

    // How this run may use the platform's sound device.
    enum class DeviceUse {
        None,         // never (headless runs)
        Now,          // open it as soon as sound is on
        AtFirstTouch, // browsers refuse sound before the player has touched the page
    };

    Audio(Store& store, const Time& time);
    ~Audio();
    Audio(const Audio&) = delete;
    Audio& operator=(const Audio&) = delete;

    bool soundOn() const { return soundOn_; }
    // Stores the choice; off stops every sound and closes the device, on opens it where
    // the platform allows.
    void setSoundOn(bool on);

    void setDeviceUse(DeviceUse use);
    bool deviceOpen() const { return device_ != nullptr; }

    // Starts the clip named `clip` (assets/sounds); returns its id, or 0 when nothing
    // started: sound off, a clip that cannot be had (reported once), or the same clip
    // started within kMergeFrames. `vibrateMs` buzzes the phone with it.
    SoundId play(const std::string& clip, const VoiceSettings& settings, int vibrateMs = 0);
    // Ends a sound (a loop) at once; 0 or an ended sound is ignored.
    void stop(SoundId id);

    // Once a frame, before the scene's: notices a device that went away, and opens the
    // device at the first touch where the platform waits for one.
    void frame(bool touched);

    // Told each sound that starts: its clip's name and how it plays.
    using StartListener = std::function<void(const std::string& clip, const VoiceSettings& settings)>;
    void setStartListener(StartListener listener) { listener_ = std::move(listener); }

    // Numbers of the sounds' own (pitch variations), so that sound never shifts the
    // game's random sequence.
    Random& random() { return random_; }

private:
    void openDevice();
    void closeDevice();

    Store& store_;
    const Time& time_;
    bool soundOn_;
    DeviceUse use_ = DeviceUse::None;
    bool touched_ = false;
    bool deviceFailed_ = false; // reported; not tried again this run
    std::unique_ptr<AudioDevice> device_;
    StartListener listener_;
    std::map<std::string, long long> lastStart_; // clip -> frame
    SoundId nextId_ = 1;
    Random random_{0x5eedu};
};

} // namespace engine
