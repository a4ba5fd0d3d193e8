#pragma once

#include "common/Vec3.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

#include <cstdint>

namespace game {

// Shows a finger picture next to the point of the screen the player touches, for as long
// as the finger is down. This object stays active to watch the pointer; the picture below
// it is what appears and hides.
class FingerController final : public engine::Component {
public:
    // The finger picture, a child of this object.
    engine::Ref<engine::Node> Finger;
    // Not read by the game.
    std::int32_t isFin = 0;
    // This object's world z at start; the hint keeps it.
    float iniZ = 0.0f;
    // The world point under the finger, refreshed every frame while it is down.
    common::Vec3 worldPos;
    // 1 while the finger is down.
    std::int32_t isTouch = 0;

    // How far in front of the main camera the touched point is taken, in world units.
    static constexpr float kTouchDepth = 10.0f;
    // Where the picture sits from the touched point, so that the fingertip is on it.
    static constexpr float kPictureShiftX = 0.35f;
    static constexpr float kPictureShiftY = -2.0f;

    void fields(engine::FieldVisitor& v) override;
    void onStart() override;
    void onFrame() override;
    void onPhysicsStep() override;

private:
    void readTouchedPoint();
    void showAtTouch();
    void setFingerShown(bool shown);
};

} // namespace game
