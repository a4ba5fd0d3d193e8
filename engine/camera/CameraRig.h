#pragma once

#include "common/Vec3.h"
#include "engine/scene/SceneSystem.h"

#include <vector>

namespace engine {

class Camera;
class Scene;
class VirtualCamera;

// Drives the main camera after the frame hooks: the live virtual camera with the highest
// priority moves towards its follow target's offset and turns towards its look-at target
// (damped), and the main camera takes its pose and field of view. A camera shake from an
// ImpulseSource is laid on top and taken off again before the next frame, so that a
// camera that nothing drives returns to where it was.
class CameraRig final : public SceneSystem {
public:
    explicit CameraRig(Scene& scene) : scene_(scene) {}
    int order() const override { return 200; }
    void afterFrame(float dt) override;

    void add(Camera* c);
    void remove(Camera* c);
    void add(VirtualCamera* v);
    void remove(VirtualCamera* v);

    // The live camera with the highest priority, or null.
    Camera* mainCamera() const;
    // The live virtual camera with the highest priority, or null.
    VirtualCamera* activeVirtualCamera() const;

    // Starts a shake; one under way is replaced when the new one is at least as strong.
    void shake(float amplitude, float duration, float frequency);
    bool isShaking() const { return shakeLeft_ > 0.0f; }

private:
    void drive(VirtualCamera& vcam, Camera& cam, float dt);
    void applyShake(Camera& cam, float dt);
    void removeShake();

    Scene& scene_;
    std::vector<Camera*> cameras_;
    std::vector<VirtualCamera*> virtualCameras_;
    VirtualCamera* lastDriver_ = nullptr;

    float shakeAmplitude_ = 0.0f;
    float shakeDuration_ = 0.0f;
    float shakeFrequency_ = 0.0f;
    float shakeLeft_ = 0.0f;
    float shakeTime_ = 0.0f;
    Camera* shaken_ = nullptr;
    common::Vec3 appliedShake_;
};

} // namespace engine
