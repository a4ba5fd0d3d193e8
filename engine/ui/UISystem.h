#pragma once

#include "common/Vec2.h"
#include "engine/scene/Ref.h"
#include "engine/scene/SceneSystem.h"
#include "engine/ui/PointerEvent.h"

#include <vector>

namespace engine {

class Canvas;
class Graphic;
class Node;
class Scene;

// The scene's canvases. After the frame hooks (and the tweens) it lays out the rect
// transforms, routes the primary pointer and rebuilds dirty graphics.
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

    // Canvases in drawing order.
    std::vector<Canvas*> canvasesInOrder() const;
    // The live graphics of a canvas in drawing order (nested canvases excluded).
    std::vector<Graphic*> graphicsOf(const Canvas& canvas) const;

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

    Scene& scene_;
    std::vector<Canvas*> canvases_;
    std::vector<Graphic*> graphics_;
    Ref<Node> pressed_;
    Ref<Node> hovered_;
    bool pointerKnown_ = false;
    common::Vec2 lastPosition_;
    common::Vec2 pressPosition_;
};

} // namespace engine
