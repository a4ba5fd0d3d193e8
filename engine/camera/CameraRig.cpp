#include "engine/camera/CameraRig.h"

#include "engine/camera/Camera.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/scene/Node.h"

#include <algorithm>
#include <cmath>

namespace engine {

using common::Quat;
using common::Vec3;

namespace {

template <class T>
void removeFrom(std::vector<T*>& list, T* item) {
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

// Lists hold live components only (added on enable, removed on disable). The first of the
// highest priority wins, so that a tie goes to the one that went live first.
template <class T>
T* highestPriority(const std::vector<T*>& list) {
    T* best = nullptr;
    for (T* c : list)
        if (!best || c->priority > best->priority) best = c;
    return best;
}

// Fraction of the gap closed in `dt` so that about 95 % is closed after `damping` seconds,
// whatever the frame rate.
float dampingStep(float damping, float dt) {
    if (damping <= 0.0f) return 1.0f;
    return 1.0f - std::exp(-3.0f * dt / damping);
}

constexpr float kTwoPi = 6.28318530718f;

} // namespace

void CameraRig::add(Camera* c) { cameras_.push_back(c); }

void CameraRig::remove(Camera* c) {
    removeFrom(cameras_, c);
    if (shaken_ == c) shaken_ = nullptr;
}

void CameraRig::add(VirtualCamera* v) { virtualCameras_.push_back(v); }

void CameraRig::remove(VirtualCamera* v) {
    removeFrom(virtualCameras_, v);
    if (lastDriver_ == v) lastDriver_ = nullptr;
}

Camera* CameraRig::mainCamera() const { return highestPriority(cameras_); }

VirtualCamera* CameraRig::activeVirtualCamera() const { return highestPriority(virtualCameras_); }

void CameraRig::shake(float amplitude, float duration, float frequency) {
    if (duration <= 0.0f || amplitude <= 0.0f) return;
    const float currentStrength = isShaking() ? shakeAmplitude_ * shakeLeft_ / shakeDuration_ : 0.0f;
    if (amplitude < currentStrength) return;
    shakeAmplitude_ = amplitude;
    shakeDuration_ = duration;
    shakeFrequency_ = frequency;
    shakeLeft_ = duration;
    shakeTime_ = 0.0f;
}

void CameraRig::afterFrame(float dt) {
    removeShake();
    Camera* cam = mainCamera();
    if (!cam) return;
    if (VirtualCamera* vcam = activeVirtualCamera()) drive(*vcam, *cam, dt);
    applyShake(*cam, dt);
}

void CameraRig::drive(VirtualCamera& vcam, Camera& cam, float dt) {
    Node& rigNode = vcam.node();
    // A newly active virtual camera cuts to its target pose rather than sweeping there.
    const float t = lastDriver_ == &vcam ? dampingStep(vcam.damping, dt) : 1.0f;
    lastDriver_ = &vcam;
    if (Node* target = vcam.follow.get())
        rigNode.setPosition(Vec3::lerp(rigNode.position(), target->position() + vcam.followOffset, t));
    if (Node* target = vcam.lookAt.get()) {
        const Vec3 towards = target->position() - rigNode.position();
        if (towards.lengthSquared() > 1e-8f)
            rigNode.setRotation(Quat::nlerp(rigNode.rotation(), Quat::lookRotation(towards), t));
    }
    if (&cam.node() != &rigNode) cam.node().setPositionAndRotation(rigNode.position(), rigNode.rotation());
    cam.fieldOfView = vcam.fieldOfView;
}

void CameraRig::applyShake(Camera& cam, float dt) {
    if (!isShaking()) return;
    shakeTime_ += dt;
    shakeLeft_ -= dt;
    if (shakeLeft_ <= 0.0f) {
        shakeLeft_ = 0.0f;
        return;
    }
    const float fade = shakeLeft_ / shakeDuration_;
    const float phase = kTwoPi * shakeFrequency_ * shakeTime_;
    // Two unrelated rates, so that the camera does not just slide along one diagonal.
    const float x = std::sin(phase);
    const float y = std::sin(phase * 1.31f + 1.7f);
    const Vec3 offset = (cam.node().right() * x + cam.node().up() * y) * (shakeAmplitude_ * fade);
    cam.node().setPosition(cam.node().position() + offset);
    shaken_ = &cam;
    appliedShake_ = offset;
}

void CameraRig::removeShake() {
    if (!shaken_) return;
    shaken_->node().setPosition(shaken_->node().position() - appliedShake_);
    shaken_ = nullptr;
    appliedShake_ = {};
}

} // namespace engine
