#pragma once

#include "common/Color.h"
#include "common/Vec2.h"
#include "common/Vec3.h"
#include "engine/camera/Ray.h"
#include "engine/scene/Component.h"

#include <array>

namespace engine {

// A perspective camera on its node: it looks along the node's forward (+z) with the node's
// up as up. Screen points are in reference pixels (1080 x 1920, origin bottom-left); the
// third component of a screen point is the distance in front of the camera, in world units.
//
// Several cameras may exist; the main camera is the live one with the highest `priority`
// (the first created wins a tie). Only the main camera draws.
class Camera final : public Component {
public:
    // Higher draws; ties go to the camera created first.
    std::int32_t priority = 0;
    // Vertical field of view in degrees, 1..179.
    float fieldOfView = 60.0f;
    // Clip distances in world units; 0 < nearClip < farClip.
    float nearClip = 0.3f;
    float farClip = 1000.0f;
    // The sky: what the frame shows where nothing is drawn.
    common::ColorRGBA backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};

    void fields(FieldVisitor& v) override;
    void onEnable() override;
    void onDisable() override;

    // The main camera of `scene`, or null when no camera is live.
    static Camera* main(Scene& scene);

    // Screen point (x, y in reference pixels, z = distance in front) to a world point.
    common::Vec3 screenToWorldPoint(common::Vec3 screen) const;
    // World point to a screen point; z is the distance in front (negative behind).
    common::Vec3 worldToScreenPoint(common::Vec3 world) const;
    // The ray from the camera through a screen point, starting on the near plane.
    Ray screenPointToRay(common::Vec2 screen) const;

    // The screen the camera maps onto, in reference pixels.
    common::Vec2 screenSize() const;
    float aspect() const { const auto s = screenSize(); return s.x / s.y; }

    // Column-major 4x4 matrices, as the renderer uploads them.
    std::array<float, 16> viewMatrix() const;
    std::array<float, 16> projectionMatrix() const;
};

} // namespace engine
