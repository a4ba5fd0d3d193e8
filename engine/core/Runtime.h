#pragma once

#include "common/Vec2.h"
#include "engine/audio/Audio.h"
#include "engine/core/Analytics.h"
#include "engine/core/Input.h"
#include "engine/core/Random.h"
#include "engine/core/Store.h"
#include "engine/core/Time.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Scene;

// The running game: services that outlive a scene (time, input, store, analytics, random
// numbers, sound) and the current scene, driven one frame at a time.
//
// One frame:
//   1. the caller feeds input (input().beginFrame(), then pointer events); the sound
//      service hears of a first touch and of a sound device that went away;
//   2. start hooks of components that have not started;
//   3. while the accumulator holds a fixed step: physics-step hooks, then the scene's
//      systems (physics world: kinematic push, step, dynamic pull, contact dispatch);
//   4. frame hooks, then the systems' frame work (tweens, UI pointer events, dirty graphics);
//   5. end of frame: destroyed objects released; a requested scene load happens.
class Runtime {
public:
    struct Options {
        std::filesystem::path dataDir; // empty: store and analytics in memory only
        std::uint64_t seed = 1;
        WrittenHook onWritten;         // hears of every complete write of the store or analytics
    };

    // The reference screen: portrait 1080 x 1920 pixels.
    static constexpr common::Vec2 kScreenSize{1080.0f, 1920.0f};

    explicit Runtime(Options options);
    Runtime() : Runtime(Options{}) {}
    ~Runtime();

    Time& time() { return time_; }
    Input& input() { return input_; }
    Store& store() { return store_; }
    Analytics& analytics() { return analytics_; }
    Random& random() { return random_; }
    Audio& audio() { return audio_; }
    common::Vec2 screenSize() const { return kScreenSize; }

    Scene* scene() const { return scene_.get(); }
    // The name of the scene that is running ("" before the first load).
    const std::string& activeSceneName() const;

    // Loads a scene by name at once, replacing the current one; returns "" or the error.
    // The current scene stays when the load fails. Refused inside a frame (from a hook),
    // where the running scene must not be freed: hooks use loadScene.
    std::string loadSceneNow(const std::string& name);
    // Requests a load by name at the end of the frame. A failed load is logged and the
    // current scene stays.
    void loadScene(const std::string& name);
    // Puts an already built scene in place (tests); it goes live here. Refused inside a frame.
    void setScene(std::unique_ptr<Scene> scene);

    // Runs one frame of `realDt` seconds of real time.
    void frame(float realDt);

    // Called after every physics step with the step count.
    void addStepListener(std::function<void(long long step)> listener);

    // Analytics with the current step attached.
    void logEvent(const std::string& name) { analytics_.logEvent(name, time_.stepCount); }

private:
    void replaceScene(std::unique_ptr<Scene> next);

    Time time_;
    Input input_;
    Store store_;
    Analytics analytics_;
    Random random_;
    Audio audio_;
    std::unique_ptr<Scene> scene_;
    std::string pendingLoad_;
    bool hasPendingLoad_ = false;
    bool inFrame_ = false;
    std::vector<std::function<void(long long)>> stepListeners_;
};

} // namespace engine
