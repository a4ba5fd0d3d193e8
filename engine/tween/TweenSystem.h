#pragma once

#include "engine/scene/Object.h"
#include "engine/scene/SceneSystem.h"

#include <memory>
#include <vector>

namespace engine {

class Scene;

namespace detail {
class TweenState;
}

// Plays the tweens of one scene after the frame hooks, on the frame's scaled game time.
// Tweens made while it plays (in a sequence's callback) start in the next frame's update.
// The scene's end takes every tween with it.
class TweenSystem final : public SceneSystem {
public:
    explicit TweenSystem(Scene&) {}

    // Before the UI's pointer events and graphic rebuilds, so that a tweened alpha or
    // anchored position is drawn in the frame it was set.
    int order() const override { return -100; }
    void afterFrame(float dt) override;

    void add(std::shared_ptr<detail::TweenState> tween);
    // Ends every other punch of this owner: one that has begun is put back at rest at
    // once. A newer punch thus swings about the true rest value, not about a swing.
    void settlePunches(ObjectId owner);
    // Tweens and sequences that play or wait to (those in a sequence not counted).
    std::size_t playingCount() const;

private:
    void dropDead();

    std::vector<std::shared_ptr<detail::TweenState>> playing_;
};

} // namespace engine
