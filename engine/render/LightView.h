#pragma once

#include "common/Vec3.h"
#include "engine/mesh/Mesh.h"
#include "engine/render/Matrix4.h"

namespace engine {

class Camera;

// The box a directional light's shadow map covers, fitted each frame to what the camera
// sees: across the light, the part of the surfaces in view that lies within
// kShadowDistance of the camera; along the light, from the first body that could cast a
// shadow onto them. The box's size and position move in steps, the size in eighths of a
// power of two and the position in whole texels, so that the shadows of still bodies stay
// still while the camera follows the play.
class LightView {
public:
    // Surfaces further from the camera than this (world units) get no shadows: a phone
    // screen has no pixels to spare for them.
    static constexpr float kShadowDistance = 40.0f;

    // Starts a fit for light travelling along `direction` (a unit vector), seen by `camera`.
    void begin(common::Vec3 direction, const Camera& camera);
    // A body whose shadow may fall on a surface in view.
    void addCaster(const Bounds& world);
    // A lit surface that the camera sees.
    void addReceiver(const Bounds& world);
    // Fits the box for a map of `side` x `side` texels; false when no surface in view
    // needs shadows.
    bool finish(int side);

    // World point to the map: x, y and depth in -1..1 inside the box.
    const Matrix4& viewProjection() const { return viewProjection_; }
    // World units across one texel (the larger of the two sides).
    float texelSize() const { return texelSize_; }

private:
    common::Vec3 toLight(common::Vec3 world) const {
        return {common::Vec3::dot(world, right_), common::Vec3::dot(world, up_), common::Vec3::dot(world, forward_)};
    }
    void addSliceCorners();

    common::Vec3 right_, up_, forward_;
    // The camera, for the depth of the farthest surface in view and the corners of its view.
    common::Vec3 eye_, eyeForward_, eyeRight_, eyeUp_;
    float nearClip_ = 0.0f, farClip_ = 0.0f, halfHeight_ = 0.0f, halfWidth_ = 0.0f;
    float farthestReceiver_ = 0.0f;
    bool anyReceiver_ = false;
    Bounds casters_, receivers_, slice_;
    bool anyCaster_ = false;

    Matrix4 viewProjection_{};
    float texelSize_ = 0.0f;
};

} // namespace engine
