#pragma once

#include "common/Color.h"
#include "common/Vec2.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerEvent.h"

namespace engine {

// An on-screen joystick over its RectTransform's area (in stage scenes the object "FJ",
// the lower two thirds of the screen). Where the finger goes down inside the area the
// base appears; the handle follows the finger up to `radius` reference pixels from the
// base. horizontal() and vertical() are the handle's offset over `radius`, each in -1..1,
// right and up positive. Lifting the finger hides the joystick and returns both to 0.
// The area itself is not drawn; only the base and handle while a finger is down.
class FloatingJoystick final : public Graphic, public PointerDragHandler {
public:
    // Reach of the handle from the base, in reference pixels.
    float radius = 150.0f;
    common::ColorRGBA baseColor{1.0f, 1.0f, 1.0f, 0.35f};
    common::ColorRGBA handleColor{1.0f, 1.0f, 1.0f, 0.8f};

    void fields(FieldVisitor& v) override;
    void onDisable() override;
    void onPointerDown(const PointerEvent& e) override;
    void onPointerDrag(const PointerEvent& e) override;
    void onPointerUp(const PointerEvent& e) override;
    void onPopulateMesh(VertexList& vh) override;
    bool onUpdateMesh(VertexList& built) override;

    float horizontal() const { return input_.x; }
    float vertical() const { return input_.y; }
    common::Vec2 direction() const { return input_; }
    // A finger is down on the joystick and its base is shown.
    bool isShown() const { return shown_; }
    // Screen positions of the base and the handle (meaningful while shown).
    common::Vec2 basePosition() const { return base_; }
    common::Vec2 handlePosition() const { return base_ + input_ * radius; }

private:
    void release();
    // A screen point in the node's local units, in the node's plane.
    common::Vec3 local(common::Vec2 screen) const;

    bool shown_ = false;
    common::Vec2 base_;
    common::Vec2 input_;
};

} // namespace engine
