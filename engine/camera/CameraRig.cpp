#include "engine/camera/CameraRig.h"

#include "engine/camera/Camera.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/scene/Node.h"

#include <algorithm>
#include <cmath>
#include <cstring>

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

template <class T>
bool sameBits(const T& a, const T& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The version of a node's world pose, read after the pose so that the node is fresh.
std::uint32_t freshVersion(const Node& n) {
    (void)n.position();
    return n.worldVersion();
}

constexpr float kTwoPi = 6.28318530718f;

} // namespace

// A camera or virtual camera that comes or goes may take the place of one remembered still.
void CameraRig::add(Camera* c) {
    cameras_.push_back(c);
    still_.reset();
}

void CameraRig::remove(Camera* c) {
    removeFrom(cameras_, c);
    if (shaken_ == c) shaken_ = nullptr;
    still_.reset();
}

void CameraRig::add(VirtualCamera* v) {
    virtualCameras_.push_back(v);
    still_.reset();
}

void CameraRig::remove(VirtualCamera* v) {
    removeFrom(virtualCameras_, v);
    if (lastDriver_ == v) lastDriver_ = nullptr;
    still_.reset();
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
    // A newly active virtual camera cuts to its target pose rather than sweeping there.
    const float t = lastDriver_ == &vcam ? dampingStep(vcam.damping, dt) : 1.0f;
    lastDriver_ = &vcam;
    Node* follow = vcam.follow.get();
    Node* lookAt = vcam.lookAt.get();
    cam.fieldOfView = vcam.fieldOfView;
    if (stillHolds(vcam, cam, follow, lookAt, t)) return;

    Node& rigNode = vcam.node();
    Node& camNode = cam.node();
    const LocalPoses before{rigNode.localPosition(), camNode.localPosition(), rigNode.localRotation(),
                            camNode.localRotation()};
    moveRig(vcam, cam, follow, lookAt, t);
    const LocalPoses after{rigNode.localPosition(), camNode.localPosition(), rigNode.localRotation(),
                           camNode.localRotation()};
    if (sameBits(before, after)) rememberStill(vcam, cam, follow, lookAt, t);
    else still_.reset();
}

void CameraRig::moveRig(VirtualCamera& vcam, Camera& cam, Node* follow, Node* lookAt, float t) {
    Node& rigNode = vcam.node();
    if (follow) rigNode.setPosition(Vec3::lerp(rigNode.position(), follow->position() + vcam.followOffset, t));
    if (lookAt) {
        const Vec3 towards = lookAt->position() - rigNode.position();
        if (towards.lengthSquared() > 1e-8f)
            rigNode.setRotation(Quat::nlerp(rigNode.rotation(), Quat::lookRotation(towards), t));
    }
    if (&cam.node() != &rigNode) cam.node().setPositionAndRotation(rigNode.position(), rigNode.rotation());
}

bool CameraRig::stillHolds(const VirtualCamera& vcam, const Camera& cam, const Node* follow, const Node* lookAt,
                           float t) const {
    if (!still_) return false;
    const StillDrive& s = *still_;
    return s.vcam == &vcam && s.cam == &cam && sameBits(s.step, t) && sameBits(s.followOffset, vcam.followOffset) &&
           s.follow == (follow ? follow->id() : ObjectId{}) && s.lookAt == (lookAt ? lookAt->id() : ObjectId{}) &&
           s.rigVersion == freshVersion(vcam.node()) && s.camVersion == freshVersion(cam.node()) &&
           (!follow || s.followVersion == freshVersion(*follow)) &&
           (!lookAt || s.lookAtVersion == freshVersion(*lookAt));
}

void CameraRig::rememberStill(const VirtualCamera& vcam, const Camera& cam, const Node* follow, const Node* lookAt,
                              float t) {
    StillDrive s;
    s.vcam = &vcam;
    s.cam = &cam;
    s.rigVersion = freshVersion(vcam.node());
    s.camVersion = freshVersion(cam.node());
    if (follow) {
        s.follow = follow->id();
        s.followVersion = freshVersion(*follow);
    }
    if (lookAt) {
        s.lookAt = lookAt->id();
        s.lookAtVersion = freshVersion(*lookAt);
    }
    s.followOffset = vcam.followOffset;
    s.step = t;
    still_ = s;
}

// Fraction of the gap closed in `dt` so that about 95 % is closed after `damping` seconds,
// whatever the frame rate.
float CameraRig::dampingStep(float damping, float dt) {
    if (damping <= 0.0f) return 1.0f;
    // Equal values of both give the same step to the bit (+0 and -0 frame times alike).
    if (damping != stepDamping_ || dt != stepDt_) {
        stepDamping_ = damping;
        stepDt_ = dt;
        step_ = 1.0f - std::exp(-3.0f * dt / damping);
    }
    return step_;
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
