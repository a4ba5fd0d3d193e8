#pragma once

#include "engine/scene/Component.h"
#include "engine/ui/Rect.h"

#include <cstdint>

namespace engine {

// A screen overlay in reference pixels (1080 x 1920, origin bottom-left), drawn over the
// 3D view. Its node is placed at the middle of the screen and its RectTransform (added
// in the scene file) covers the screen, so that children's world positions are screen
// pixels. Canvases draw in `sortingOrder`, then in the order they went live; within one
// canvas, later nodes in the hierarchy draw over earlier ones and catch the pointer first.
class Canvas final : public Component {
public:
    std::int32_t sortingOrder = 0;

    void fields(FieldVisitor& v) override;
    void onEnable() override;
    void onDisable() override;

    // The canvas's own rectangle in canvas units, snapped to whole pixels.
    Rect pixelRect() const;
    // Puts the node (and its RectTransform) over the screen.
    void placeOverScreen();
    // The node may have been moved since it was last put over the screen (its RectTransform's
    // shape is the UI system's to watch).
    bool movedSincePlaced() const { return node().worldVersion() != placedAt_; }

private:
    // The node's world version once it was last put over the screen.
    std::uint32_t placedAt_ = ~std::uint32_t{0};
};

} // namespace engine
