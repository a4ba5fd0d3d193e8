#pragma once

#include "common/Vec2.h"
#include "engine/scene/Ref.h"
#include "engine/scene/SceneSystem.h"
#include "engine/ui/PointerEvent.h"

#include <cstdint>
#include <vector>

namespace engine {

class Canvas;
class Graphic;
class Node;
class RectTransform;
class Scene;

// The scene's canvases. After the frame hooks (and the tweens) it lays out the rect
// transforms, routes the primary pointer and rebuilds dirty graphics.
//
// Layout runs only when something moved or resized: a rect transform's node moved by other
// code, or a size, anchor or pivot changed (RectTransform tells layoutChanged()). The order
// of each canvas's graphics and rect transforms is kept until the scene's hierarchy or the
// set of live UI parts changes.
//
// Pointer routing, every frame:
//   - the element under the pointer is the topmost graphic with raycastTarget whose
//     rectangle holds the pointer (later canvases by sortingOrder, later nodes in a
//     canvas's hierarchy are on top);
//   - its handler is the first node from the element upwards with a component other than
//     a RectTransform, a Canvas or a plain graphic; every component of that node gets the
//     pointer hooks;
//   - enter and exit follow the handler under the pointer; a lifted finger is nowhere, so
//     a release is followed by an exit;
//   - a press goes to the handler under the pointer, and its release goes to that same
//     handler wherever the pointer is then; drag handlers on it follow the press.
class UISystem final : public SceneSystem {
public:
    explicit UISystem(Scene& scene) : scene_(scene) {}
    int order() const override { return 100; }
    void afterFrame(float dt) override;

    void add(Canvas* c);
    void remove(Canvas* c);
    void add(Graphic* g);
    void remove(Graphic* g);
    // A rect transform went live or stopped being live.
    void partsChanged() { ++partsVersion_; }
    // A rectangle's size, anchors or pivot changed: the elements inside it must be placed again.
    void layoutChanged() { layoutStale_ = true; }

    // Canvases in drawing order.
    std::vector<Canvas*> canvasesInOrder() const;
    // The live graphics of a canvas in drawing order (nested canvases excluded).
    const std::vector<Graphic*>& graphicsOf(const Canvas& canvas) const;

    // The topmost raycast target under a screen point, or null.
    Graphic* raycast(common::Vec2 screen) const;
    // The node that receives the pointer hooks for a hit element, or null.
    static Node* handlerFor(Node& element);

    void layout();
    void routePointer();
    void rebuildDirtyGraphics();

private:
    template <class Hook>
    void deliver(Node* handler, Hook hook, const PointerEvent& e);

    // What one walk over a canvas found, in hierarchy order.
    struct CanvasParts {
        const Canvas* canvas = nullptr;
        std::vector<Graphic*> graphics;
        std::vector<RectTransform*> rects;
    };
    const CanvasParts& partsOf(const Canvas& canvas) const;
    void refreshParts() const;
    const std::vector<Canvas*>& sortedCanvases() const;
    bool anyRectMoved() const;

    Scene& scene_;
    std::vector<Canvas*> canvases_;
    mutable std::vector<Canvas*> sorted_;
    std::vector<Graphic*> graphics_;
    mutable std::vector<CanvasParts> parts_;
    // The scene's hierarchy version and our own parts version the parts were found at.
    mutable std::uint64_t partsHierarchy_ = ~std::uint64_t{0};
    mutable std::uint64_t partsFoundAt_ = ~std::uint64_t{0};
    std::uint64_t partsVersion_ = 0;
    bool layoutStale_ = true;
    Ref<Node> pressed_;
    Ref<Node> hovered_;
    bool pointerKnown_ = false;
    common::Vec2 lastPosition_;
    common::Vec2 pressPosition_;
};

} // namespace engine
