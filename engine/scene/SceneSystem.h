#pragma once

namespace engine {

// A per-scene service (physics world, tweens, UI, renderer lists) that the frame loop
// drives at fixed points. Systems are created on first use by Scene::system<T>() and are
// destroyed with their scene. Lower order values run first.
class SceneSystem {
public:
    virtual ~SceneSystem() = default;
    virtual int order() const { return 0; }
    // After the physics-step hooks of one fixed step of `dt` seconds.
    virtual void physicsStep(float /*dt*/) {}
    // After the frame hooks; `dt` is the scaled game time of the frame.
    virtual void afterFrame(float /*dt*/) {}
    // At the end of the frame, before destroyed objects are released.
    virtual void endOfFrame() {}
};

} // namespace engine
