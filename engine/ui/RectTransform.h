#pragma once

#include "common/Vec2.h"
#include "engine/scene/Component.h"
#include "engine/ui/Rect.h"

#include <cstdint>
#include <optional>

namespace engine {

// Places a UI element inside its parent's rectangle. On the canvas, world units are
// reference pixels: the node's world position is the element's pivot on the screen.
//
// The anchors (0..1 of the parent's rectangle) give the reference point or stretch area;
// `anchoredPosition` is the pivot's offset from it; `sizeOffset` is the size beyond the
// stretch (the plain size when both anchors coincide); `pivot` (0..1 of the own rectangle)
// is the point that the position places.
//
// The node's local position is kept in step with the layout: setting a layout value
// moves the node at once; moving the node (setPosition, setParent keeping the world
// pose) changes anchoredPosition to match; a change of the parent's size moves the node
// at the next layout pass.
class RectTransform final : public Component {
public:
    void fields(FieldVisitor& v) override;
    void onEnable() override;
    void onDisable() override;

    common::Vec2 anchorMin() const { return anchorMin_; }
    common::Vec2 anchorMax() const { return anchorMax_; }
    common::Vec2 pivot() const { return pivot_; }
    common::Vec2 anchoredPosition() const;
    common::Vec2 sizeOffset() const { return sizeOffset_; }
    void setAnchorMin(common::Vec2 a);
    void setAnchorMax(common::Vec2 a);
    void setPivot(common::Vec2 p);
    void setAnchoredPosition(common::Vec2 p);
    void setSizeOffset(common::Vec2 s);

    // The element's rectangle in its own node's local units, relative to the pivot.
    Rect rect() const;
    // The pivot's world position (x, y are screen pixels on the canvas).
    common::Vec3 worldPosition() const;
    // The element's rectangle on the screen (axis-aligned bound of its corners).
    Rect worldRect() const;
    // True when the screen point falls inside the rectangle (rotation and scale honoured).
    bool containsScreenPoint(common::Vec2 p) const;

    // Writes the node's local position from the layout, or takes anchoredPosition from
    // the node if it was moved since the last layout.
    void applyLayout();
    // The node was moved by something other than the layout since the layout last placed it.
    bool movedSinceLayout() const { return syncedVersion_ && node().transformVersion() != *syncedVersion_; }

private:
    // Parent rectangle in the parent's local units, or a zero rect at its origin.
    Rect parentRect() const;
    common::Vec2 anchorReference() const;
    void writeNodePosition();
    // Tells the layout that this rectangle changed shape, so what is inside it moves.
    void reshaped();

    common::Vec2 anchorMin_{0.5f, 0.5f};
    common::Vec2 anchorMax_{0.5f, 0.5f};
    common::Vec2 pivot_{0.5f, 0.5f};
    common::Vec2 anchoredPosition_;
    common::Vec2 sizeOffset_{100.0f, 100.0f};
    // The node's transform version right after our last write; unset before the first.
    std::optional<std::uint32_t> syncedVersion_;
};

} // namespace engine
