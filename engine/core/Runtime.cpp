/*
 * Owns the running scene and drives it one frame at a time: clocks and audio first, then pending
 * starts, fixed physics steps, the per-frame update and the end-of-frame work. Scene changes go
 * through replaceScene, and inFrame_ keeps them out while scene hooks run. A load requested by
 * loadScene waits until the frame has finished.
 */
#include "engine/core/Runtime.h"

#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneLoader.h"

namespace engine {

Runtime::Runtime(Options options)
    : store_(options.dataDir.empty() ? Store() : Store(options.dataDir, options.onWritten)),
      analytics_(options.dataDir.empty() ? Analytics() : Analytics(options.dataDir, options.onWritten)),
      random_(options.seed), audio_(store_, time_) {}

// Members are destroyed after this body, so the scene goes while the store, analytics and audio
// still exist.
Runtime::~Runtime() { scene_.reset(); }

const std::string& Runtime::activeSceneName() const {
    // Static because the caller gets a reference, which must outlive the call.
    static const std::string none;
    return scene_ ? scene_->name() : none;
}

std::string Runtime::loadSceneNow(const std::string& name) {
    // The scene whose hooks are running would be freed under them.
    if (inFrame_) {
        const std::string error = "scene '" + name + "' cannot be loaded at once inside a frame; use loadScene";
        logError(error);
        return error;
    }
    // The new scene is built before the old one is touched, so a failed load leaves the current
    // scene running.
    auto result = SceneLoader::loadScene(name, this);
    if (!result.scene) return result.error;
    replaceScene(std::move(result.scene));
    return {};
}

// Only notes the name; a later request in the same frame overwrites an earlier one.
void Runtime::loadScene(const std::string& name) {
    pendingLoad_ = name;
    hasPendingLoad_ = true;
}

void Runtime::setScene(std::unique_ptr<Scene> scene) {
    if (inFrame_) {
        logError("a scene cannot be put in place inside a frame");
        return;
    }
    replaceScene(std::move(scene));
}

void Runtime::replaceScene(std::unique_ptr<Scene> next) {
    // The old scene goes first, so that no two scenes share the physics of one frame.
    scene_.reset();
    scene_ = std::move(next);
    if (scene_) {
        log("scene '" + scene_->name() + "' loaded");
        // Called once scene_ is set, so code run by goLive already sees the new scene as the
        // active one.
        scene_->goLive();
    }
}

void Runtime::addStepListener(std::function<void(long long)> listener) {
    stepListeners_.push_back(std::move(listener));
}

void Runtime::frame(float realDt) {
    time_.unscaledDeltaTime = realDt;
    // A time scale of 0 gives no game time and so no physics steps, but the scene's frame calls
    // still run.
    time_.deltaTime = realDt * time_.timeScale;
    time_.time += time_.deltaTime;
    ++time_.frameCount;
    audio_.frame(input_.pressed());

    if (scene_) {
        inFrame_ = true;
        scene_->runStarts();
        time_.accumulator += static_cast<double>(time_.deltaTime);
        // The small slack keeps 60 frames of 1/60 s at exactly 50 steps despite rounding.
        constexpr double kSlack = 1e-7;
        // Runs as many whole steps as the saved time covers. With 1/50 s steps and 1/60 s frames,
        // the first frame runs none, and the second has 0.0333 s, runs one and carries 0.0133 s
        // over.
        while (time_.accumulator + kSlack >= Time::kFixedStep) {
            time_.accumulator -= Time::kFixedStep;
            ++time_.stepCount;
            // Set before the step, so that lines logged during it carry its number.
            Log::instance().setStep(time_.stepCount);
            scene_->physicsStep(Time::kFixedStep);
            for (const auto& l : stepListeners_) l(time_.stepCount);
        }
        // A step taken on the slack can leave a tiny negative remainder.
        if (time_.accumulator < 0.0) time_.accumulator = 0.0;
        scene_->frame(time_.deltaTime);
        scene_->endOfFrame();
        inFrame_ = false;
    }

    if (hasPendingLoad_) {
        // Cleared before loading, so a request made while the new scene goes live is kept for the
        // next frame.
        hasPendingLoad_ = false;
        auto result = SceneLoader::loadScene(pendingLoad_, this);
        if (result.scene) {
            // Time left over from the old scene must not count towards the new one's first step.
            time_.accumulator = 0.0;
            replaceScene(std::move(result.scene));
        } else {
            logError("scene load refused, keeping '" + activeSceneName() + "': " + result.error);
        }
    }
}

} // namespace engine
