#pragma once

#include "common/Vec2.h"
#include "engine/scene/Ref.h"
#include "engine/scene/SceneSystem.h"
#include "engine/ui/PointerEvent.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace engine {

class Canvas;
class Component;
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
//
// The handler under the pointer is looked for again only when the pointer moved or when
// something it depends on may have changed: the hierarchy, the canvases' order, a
// rectangle's shape, which components are live (and so the UI's parts), or, of the graphics
// the last look passed over, a raycastTarget or a world pose.
class UISystem final : public SceneSystem {
public:
    explicit UISystem(Scene& scene) : scene_(scene) {}
    int order() const override { return 100; }
    void afterFrame(float dt) override;

    void add(Canvas* c);
    void remove(Canvas* c);
    void add(Graphic* g);
    void remove(Graphic* g);
    // A graphic's vertices were marked for a rebuild: the pass after the frame looks for it.
    void graphicMarked() { graphicsMarked_ = true; }
    // A rect transform went live or stopped being live.
    void partsChanged() { ++partsVersion_; }
    // A rectangle's size, anchors or pivot changed: the elements inside it must be placed again.
    void layoutChanged() {
        layoutStale_ = true;
        ++layoutVersion_;
    }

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
    void findParts() const;
    const std::vector<Canvas*>& sortedCanvases() const;
    std::uint64_t canvasOrderVersion() const;
    bool anyRectMoved() const;

    // A graphic that a look for the pointer's element passed over, as it was then.
    struct SeenGraphic {
        const Graphic* graphic;
        const Node* node; // the graphic's, read without going through the graphic
        std::uint32_t worldVersion;
        bool raycastTarget;
    };
    // What raycast does, noting into `seen` (when given) every graphic it passed over.
    Graphic* cast(common::Vec2 screen, std::vector<SeenGraphic>* seen) const;
    // The handler under a known pointer: the last one found while nothing it depends on changed.
    Node* handlerUnder(common::Vec2 position);
    bool lastLookHolds(common::Vec2 position) const;

    Scene& scene_;
    std::vector<Canvas*> canvases_;
    mutable std::vector<Canvas*> sorted_;
    // The canvases and their sorting orders that sorted_ was worked out from.
    mutable std::vector<std::pair<Canvas*, std::int32_t>> sortedFrom_;
    // Changes whenever sorted_ is worked out anew.
    mutable std::uint64_t sortVersion_ = 0;
    // Set while sorted_ is known to match the canvases as they are, from the layout up to the
    // look for the pointer's element that follows it.
    bool orderJustChecked_ = false;
    std::vector<Graphic*> graphics_;
    // Set when a graphic joined or was marked since the last pass over the dirty ones: most
    // frames no graphic changes, and that pass is left out.
    bool graphicsMarked_ = false;
    mutable std::vector<CanvasParts> parts_;
    // Every canvas's rect transforms with their nodes, for the look for one moved by other
    // code that every frame makes. A rect found in place at a transform version of its node
    // stays in place while that version holds: the layout's own bookkeeping changes only with
    // a write to the node, or to match the node as it is.
    struct RectWatch {
        const Node* node;
        const RectTransform* rect;
        std::uint64_t inPlaceAt; // a transform version, or none yet
    };
    static constexpr std::uint64_t kNotYetInPlace = ~std::uint64_t{0};
    mutable std::vector<RectWatch> rectWatches_;
    // The scene's hierarchy version and our own parts version the parts were found at.
    mutable std::uint64_t partsHierarchy_ = ~std::uint64_t{0};
    mutable std::uint64_t partsFoundAt_ = ~std::uint64_t{0};
    std::uint64_t partsVersion_ = 0;
    bool layoutStale_ = true;
    std::uint64_t layoutVersion_ = 0;
    // The last look for the handler under the pointer and what it depended on.
    struct PointerLook {
        bool done = false;
        common::Vec2 position;
        std::uint64_t hierarchy = 0;
        std::uint64_t layout = 0;
        std::uint64_t liveStates = 0;
        std::uint64_t canvasOrder = 0;
        std::vector<SeenGraphic> seen;
        Ref<Node> handler;
    };
    PointerLook look_;
    std::vector<Component*> receivers_;
    // The component that last took a drag, as the handler it is: the cast across to the
    // handler costs more than the hook, and a held press drags the same one every frame.
    struct Dragger {
        ObjectId component;
        PointerDragHandler* handler = nullptr;
    };
    Dragger dragger_;
    Ref<Node> pressed_;
    Ref<Node> hovered_;
    bool pointerKnown_ = false;
    common::Vec2 lastPosition_;
    common::Vec2 pressPosition_;
};

} // namespace engine
