#pragma once

#include "common/Quat.h"
#include "common/Vec3.h"
#include "engine/scene/Object.h"
#include "engine/scene/SceneSystem.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace engine {

class Camera;
class Node;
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
    // The local poses a drive writes: the rig's node's and the camera's node's.
    struct LocalPoses {
        common::Vec3 rigPosition, camPosition;
        common::Quat rigRotation, camRotation;
    };
    // What a drive that changed nothing read: while all of it stays as it was, to the bit,
    // the next drive would change nothing either and is passed over. Versions are read
    // from fresh poses (a stale node's version does not move again until it is read).
    struct StillDrive {
        const VirtualCamera* vcam = nullptr;
        const Camera* cam = nullptr;
        std::uint32_t rigVersion = 0, camVersion = 0;
        ObjectId follow, lookAt;
        std::uint32_t followVersion = 0, lookAtVersion = 0;
        common::Vec3 followOffset;
        float step = 0.0f;
    };

    void drive(VirtualCamera& vcam, Camera& cam, float dt);
    void moveRig(VirtualCamera& vcam, Camera& cam, Node* follow, Node* lookAt, float t);
    bool stillHolds(const VirtualCamera& vcam, const Camera& cam, const Node* follow, const Node* lookAt,
                    float t) const;
    void rememberStill(const VirtualCamera& vcam, const Camera& cam, const Node* follow, const Node* lookAt,
                       float t);
    float dampingStep(float damping, float dt);
    void applyShake(Camera& cam, float dt);
    void removeShake();

    Scene& scene_;
    std::vector<Camera*> cameras_;
    std::vector<VirtualCamera*> virtualCameras_;
    VirtualCamera* lastDriver_ = nullptr;
    std::optional<StillDrive> still_;
    // The last damping step worked out, by its damping and frame time: most frames ask the same.
    float stepDamping_ = 0.0f, stepDt_ = 0.0f, step_ = 1.0f;

    float shakeAmplitude_ = 0.0f;
    float shakeDuration_ = 0.0f;
    float shakeFrequency_ = 0.0f;
    float shakeLeft_ = 0.0f;
    float shakeTime_ = 0.0f;
    Camera* shaken_ = nullptr;
    common::Vec3 appliedShake_;
};

} // namespace engine
