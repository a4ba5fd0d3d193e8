/*
 * Connects a Mixer to SDL's audio output. SDL calls fill on its own thread to pull samples, while
 * start and stop come from the game and take the device lock, since both sides use the same voice
 * list. open initialises the audio subsystem and starts playback, and the destructor undoes both.
 */
#include "engine/audio/AudioDevice.h"

#include <SDL.h>

namespace engine {

namespace {
constexpr int kWantedRate = 48000;
// Frames per callback: about 11 ms at 48 kHz on the desktop; browsers want bigger buffers.
#ifdef __EMSCRIPTEN__
constexpr Uint16 kBufferFrames = 1024;
#else
constexpr Uint16 kBufferFrames = 512;
#endif
} // namespace

struct AudioDevice::Impl {
    SDL_AudioDeviceID device = 0;
    Mixer mixer{kWantedRate};

    static void fill(void* self, Uint8* stream, int bytes) {
        // Stereo 16-bit: four bytes a frame.
        static_cast<Impl*>(self)->mixer.mix(reinterpret_cast<std::int16_t*>(stream),
                                            static_cast<std::size_t>(bytes) / 4);
    }
};

std::unique_ptr<AudioDevice> AudioDevice::open(std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    // On the heap because SDL keeps its address as userdata: the Impl must stay put while its
    // ownership moves into the AudioDevice.
    auto impl = std::make_unique<Impl>();
    SDL_AudioSpec want{};
    want.freq = kWantedRate;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = kBufferFrames;
    want.callback = &Impl::fill;
    want.userdata = impl.get();
    SDL_AudioSpec have{};
    // The device may choose its rate (the mixer follows it); SDL converts anything else.
    impl->device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (impl->device == 0) {
        error = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    // SDL opens a device paused, so the callback is not yet running while the mixer is replaced by
    // one at the obtained rate and its buffer is reserved. Unpausing has to come after both.
    impl->mixer = Mixer(have.freq);
    impl->mixer.reserveFrames(have.samples);
    SDL_PauseAudioDevice(impl->device, 0);
    return std::unique_ptr<AudioDevice>(new AudioDevice(std::move(impl)));
}

AudioDevice::AudioDevice(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

AudioDevice::~AudioDevice() {
    // Closing comes first, so that the callback has ended before impl_ and its mixer are
    // destroyed.
    SDL_CloseAudioDevice(impl_->device);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

int AudioDevice::sampleRate() const { return impl_->mixer.sampleRate(); }

void AudioDevice::start(SoundId id, std::shared_ptr<const SoundClip> clip, const VoiceSettings& settings) {
    SDL_LockAudioDevice(impl_->device);
    impl_->mixer.start(id, std::move(clip), settings);
    SDL_UnlockAudioDevice(impl_->device);
}

void AudioDevice::stop(SoundId id) {
    SDL_LockAudioDevice(impl_->device);
    impl_->mixer.stop(id);
    SDL_UnlockAudioDevice(impl_->device);
}

bool AudioDevice::lost() const { return SDL_GetAudioDeviceStatus(impl_->device) == SDL_AUDIO_STOPPED; }

} // namespace engine
