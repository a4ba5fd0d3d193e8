#include "engine/ui/UISystem.h"

#include "engine/core/Runtime.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <typeinfo>
#include <utility>

namespace engine {

using common::Vec2;

namespace {

template <class T>
void removeFrom(std::vector<T*>& list, T* item) {
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

struct PointerTraits {
    // Takes the pointer hooks: layout parts and plain pictures do not, anything else does.
    bool handles;
    // Follows a held press (a PointerDragHandler).
    bool drags;
};

PointerTraits pointerTraitsOfClass(const Component& c) {
    const bool drags = dynamic_cast<const PointerDragHandler*>(&c) != nullptr;
    if (dynamic_cast<const RectTransform*>(&c) || dynamic_cast<const Canvas*>(&c)) return {false, drags};
    if (dynamic_cast<const Graphic*>(&c)) return {drags, drags};
    return {true, drags};
}

// The answers depend on the class only: worked out once for each class met. A scene has a
// handful of classes under its pointer, so a short list is the quickest lookup.
PointerTraits pointerTraitsOf(const Component& c) {
    static std::vector<std::pair<const std::type_info*, PointerTraits>> known;
    const std::type_info& type = typeid(c);
    for (const auto& [t, traits] : known)
        if (*t == type) return traits;
    known.emplace_back(&type, pointerTraitsOfClass(c));
    return known.back().second;
}

// Depth first in child order over active nodes; nested canvases are left to themselves.
template <class F>
void walkCanvas(const Node& node, const Node& root, F&& visit) {
    if (!node.isActiveSelf()) return;
    if (&node != &root && node.getComponent<Canvas>()) return;
    visit(node);
    for (const Node* child : node.children()) walkCanvas(*child, root, visit);
}

} // namespace

void UISystem::add(Canvas* c) {
    canvases_.push_back(c);
    partsChanged();
    layoutChanged();
}
void UISystem::remove(Canvas* c) {
    removeFrom(canvases_, c);
    partsChanged();
    layoutChanged();
}
void UISystem::add(Graphic* g) {
    graphics_.push_back(g);
    graphicsMarked_ = true;
    partsChanged();
}
void UISystem::remove(Graphic* g) {
    removeFrom(graphics_, g);
    partsChanged();
}

void UISystem::afterFrame(float) {
    layout();
    // The layout has just worked out the canvases' order, and nothing runs between it and the
    // look for the pointer's element.
    orderJustChecked_ = true;
    routePointer();
    orderJustChecked_ = false;
    rebuildDirtyGraphics();
}

std::vector<Canvas*> UISystem::canvasesInOrder() const { return sortedCanvases(); }

void UISystem::refreshParts() const {
    // Asked a few times a frame; the walk is rare.
    if (partsHierarchy_ != scene_.hierarchyVersion() || partsFoundAt_ != partsVersion_) findParts();
}

void UISystem::findParts() const {
    partsHierarchy_ = scene_.hierarchyVersion();
    partsFoundAt_ = partsVersion_;
    parts_.resize(canvases_.size());
    rectWatches_.clear();
    for (std::size_t i = 0; i < canvases_.size(); ++i) {
        CanvasParts& p = parts_[i];
        p.canvas = canvases_[i];
        p.graphics.clear();
        p.rects.clear();
        walkCanvas(p.canvas->node(), p.canvas->node(), [&](const Node& n) {
            for (const auto& c : n.components()) {
                if (c->isDestroyed()) continue;
                if (auto* g = dynamic_cast<Graphic*>(c.get()); g && g->isLive()) p.graphics.push_back(g);
            }
            if (auto* rt = n.getComponent<RectTransform>()) {
                p.rects.push_back(rt);
                rectWatches_.push_back({&n, rt, kNotYetInPlace});
            }
        });
    }
}

const UISystem::CanvasParts& UISystem::partsOf(const Canvas& canvas) const {
    refreshParts();
    for (const CanvasParts& p : parts_)
        if (p.canvas == &canvas) return p;
    static const CanvasParts none;
    return none;
}

const std::vector<Graphic*>& UISystem::graphicsOf(const Canvas& canvas) const { return partsOf(canvas).graphics; }

const std::vector<Canvas*>& UISystem::sortedCanvases() const {
    // Sorting orders are plain fields that may change at any time: the order is worked out
    // again whenever a canvas or its sorting order differs from those it was worked out from.
    const auto sortedFromNow = [&] {
        if (sortedFrom_.size() != canvases_.size()) return false;
        for (std::size_t i = 0; i < canvases_.size(); ++i)
            if (sortedFrom_[i].first != canvases_[i] || sortedFrom_[i].second != canvases_[i]->sortingOrder)
                return false;
        return true;
    };
    if (sortedFromNow()) return sorted_;
    ++sortVersion_;
    sortedFrom_.clear();
    for (Canvas* c : canvases_) sortedFrom_.emplace_back(c, c->sortingOrder);
    auto before = [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; };
    sorted_.assign(canvases_.begin(), canvases_.end());
    std::stable_sort(sorted_.begin(), sorted_.end(), before);
    return sorted_;
}

std::uint64_t UISystem::canvasOrderVersion() const {
    if (!orderJustChecked_) sortedCanvases();
    return sortVersion_;
}

bool UISystem::anyRectMoved() const {
    refreshParts();
    // Most frames read only the nodes' versions, not the rect transforms as well.
    for (RectWatch& w : rectWatches_) {
        const std::uint32_t version = w.node->transformVersion();
        if (version == w.inPlaceAt) continue;
        if (w.rect->movedSinceLayout()) return true;
        w.inPlaceAt = version;
    }
    return false;
}

void UISystem::layout() {
    // Placing a canvas over the screen may resize it, which the check before cannot know of.
    bool needed = anyRectMoved();
    for (Canvas* c : sortedCanvases()) {
        if (layoutStale_ || c->movedSincePlaced()) c->placeOverScreen();
        needed = needed || layoutStale_;
        if (needed)
            for (RectTransform* rt : partsOf(*c).rects) rt->applyLayout();
    }
    layoutStale_ = false;
}

Graphic* UISystem::raycast(Vec2 screen) const { return cast(screen, nullptr); }

Graphic* UISystem::cast(Vec2 screen, std::vector<SeenGraphic>* seen) const {
    const auto& canvases = sortedCanvases();
    for (auto c = canvases.rbegin(); c != canvases.rend(); ++c) {
        const auto& graphics = graphicsOf(**c);
        for (auto g = graphics.rbegin(); g != graphics.rend(); ++g) {
            const bool target = (*g)->raycastTarget;
            const RectTransform* rt = target ? (*g)->rectTransform() : nullptr;
            // The pose is read before its version: a change after the read moves the version.
            const bool hit = rt && rt->containsScreenPoint(screen);
            if (seen) seen->push_back({*g, &(*g)->node(), (*g)->node().worldVersion(), target});
            if (hit) return *g;
        }
    }
    return nullptr;
}

bool UISystem::lastLookHolds(Vec2 position) const {
    // The live parts change only as components go live or stop: their version covers them.
    if (!look_.done || position != look_.position || scene_.hierarchyVersion() != look_.hierarchy ||
        layoutVersion_ != look_.layout ||
        Component::liveStateVersion() != look_.liveStates || canvasOrderVersion() != look_.canvasOrder)
        return false;
    // Graphics below the one hit were not looked at and cannot matter until one above changes.
    for (const SeenGraphic& s : look_.seen)
        if (s.graphic->raycastTarget != s.raycastTarget ||
            (s.raycastTarget && s.node->worldVersion() != s.worldVersion))
            return false;
    return true;
}

Node* UISystem::handlerUnder(Vec2 position) {
    if (lastLookHolds(position)) return look_.handler.get();
    look_.seen.clear();
    Graphic* hit = cast(position, &look_.seen);
    look_.handler = Ref<Node>(hit ? handlerFor(hit->node()) : nullptr);
    look_.done = true;
    look_.position = position;
    look_.hierarchy = scene_.hierarchyVersion();
    look_.layout = layoutVersion_;
    look_.liveStates = Component::liveStateVersion();
    look_.canvasOrder = canvasOrderVersion();
    return look_.handler.get();
}

Node* UISystem::handlerFor(Node& element) {
    for (Node* n = &element; n; n = n->parent())
        for (const auto& c : n->components())
            if (!c->isDestroyed() && c->isLive() && pointerTraitsOf(*c).handles) return n;
    return nullptr;
}

template <class Hook>
void UISystem::deliver(Node* handler, Hook hook, const PointerEvent& e) {
    if (!handler) return;
    // A hook may add, remove or destroy components; the list of receivers is fixed first, in
    // a buffer kept from call to call (taken while in use, should a hook route the pointer).
    std::vector<Component*> receivers = std::exchange(receivers_, {});
    receivers.clear();
    for (const auto& c : handler->components())
        if (!c->isDestroyed()) receivers.push_back(c.get());
    const Ref<Node> guard(handler);
    for (Component* c : receivers) {
        if (!guard) break;
        if (c->receivesHooks()) hook(*c, e);
    }
    receivers_ = std::move(receivers);
}

void UISystem::routePointer() {
    Runtime* runtime = scene_.runtime();
    if (!runtime) return;
    const Input& input = runtime->input();
    const Vec2 position = input.position();
    // Until the pointer has shown itself (and again after a finger lifts) it is nowhere.
    if (input.pressed() || input.held() || position != lastPosition_) pointerKnown_ = true;
    PointerEvent e{position, pressPosition_, position - lastPosition_};
    lastPosition_ = position;

    auto hoverTo = [&](Node* next) {
        Node* previous = hovered_.get();
        if (previous == next) return;
        hovered_ = Ref<Node>(next);
        deliver(previous, [](Component& c, const PointerEvent& ev) { c.onPointerExit(ev); }, e);
        deliver(next, [](Component& c, const PointerEvent& ev) { c.onPointerEnter(ev); }, e);
    };

    Node* under = pointerKnown_ ? handlerUnder(position) : nullptr;
    // The hooks from here on may reorder the canvases.
    orderJustChecked_ = false;
    hoverTo(under);

    if (input.pressed()) {
        pressPosition_ = e.pressPosition = position;
        pressed_ = Ref<Node>(under);
        deliver(under, [](Component& c, const PointerEvent& ev) { c.onPointerDown(ev); }, e);
    }
    if (input.pressed() || input.held())
        deliver(pressed_.get(), [this](Component& c, const PointerEvent& ev) {
            if (!pointerTraitsOf(c).drags) return;
            if (dragger_.component != c.id()) dragger_ = {c.id(), &dynamic_cast<PointerDragHandler&>(c)};
            dragger_.handler->onPointerDrag(ev);
        }, e);
    if (input.released()) {
        Node* pressTarget = pressed_.get();
        pressed_.reset();
        deliver(pressTarget, [](Component& c, const PointerEvent& ev) { c.onPointerUp(ev); }, e);
        pointerKnown_ = false;
        hoverTo(nullptr);
    }
}

void UISystem::rebuildDirtyGraphics() {
    if (!graphicsMarked_) return;
    // Cleared first: a graphic marked by a populate hook of this pass, behind the one being
    // built, is found by the next pass.
    graphicsMarked_ = false;
    // Index loop: a populate hook may add graphics.
    for (std::size_t i = 0; i < graphics_.size(); ++i) graphics_[i]->rebuildIfDirty();
}

} // namespace engine
