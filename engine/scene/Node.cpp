/*
 * Keeps the node tree and derives world poses lazily. A write of a local value marks the node and
 * its descendants stale, and the next read of a world value composes the stale poses from the
 * topmost one down. World setters convert through the parent's pose and write local values.
 * Switching a node or moving it to another parent also makes the components below it work out
 * again whether they are live.
 */
#include "engine/scene/Node.h"

#include "engine/core/Log.h"
#include "engine/scene/Registry.h"
#include "engine/scene/Scene.h"

#include <algorithm>

namespace engine {

using common::Quat;
using common::Vec3;

namespace {
// A zero divisor gives 0 rather than infinity or NaN, so an axis flattened by a zero scale cannot
// spoil a local pose.
float safeDiv(float a, float b) { return b == 0.0f ? 0.0f : a / b; }
Vec3 divide(Vec3 a, Vec3 b) { return {safeDiv(a.x, b.x), safeDiv(a.y, b.y), safeDiv(a.z, b.z)}; }
} // namespace

Node::Node(Scene& scene, std::string name) : scene_(&scene), name_(std::move(name)) {}

Node::~Node() = default;

void Node::setLayer(int layer) {
    const int before = layer_;
    // Compared after clamping: setting 40 on a node already at layer 31 tells the watch nothing.
    layer_ = std::clamp(layer, 0, 31);
    if (watch_ && layer_ != before) watch_->layerChanged();
}

bool Node::isActive() const {
    for (const Node* n = this; n; n = n->parent_)
        if (!n->active_) return false;
    return true;
}

void Node::setActive(bool on) {
    if (active_ == on || isDestroyed()) return;
    active_ = on;
    ++scene_->hierarchyVersion_;
    propagateLiveState();
}

void Node::propagateLiveState() {
    // Inactive children are visited too, and the constant true keeps the walk from ending early.
    walk(true, [](const Node& n) {
        for (const auto& c : n.components_) c->updateLiveState();
        return true;
    });
}

void Node::setLocalPosition(Vec3 p) {
    localPosition_ = p;
    touchTransform();
}

void Node::setLocalScale(Vec3 s) {
    localScale_ = s;
    touchTransform();
    rescaled();
}

// Unlike invalidateWorld this does not stop at a stale node, whose watches still have to hear of
// the new scale.
void Node::rescaled() {
    if (watch_) watch_->nodeRescaled();
    for (Node* c : children_) c->rescaled();
}

void Node::invalidateWorld() {
    // A stale node has changed since anyone last read its pose: its version moved already.
    if (worldStale_) return;
    worldStale_ = true;
    // Moves once per change from fresh to stale, so two writes with no read between them count as
    // one.
    ++worldVersion_;
    if (watch_) watch_->nodeMoved();
    for (Node* c : children_) c->invalidateWorld();
}

// Scales, then rotates, then moves: under an unrotated parent at x = 10 with scale 2, local x = 1
// lands at 12. The parent's world_ is read directly and must be fresh.
void Node::composeWorld() const {
    if (const Node* p = parent_) {
        const WorldPose& pw = p->world_;
        world_.position = pw.position + pw.rotation * Vec3::scale(pw.scale, localPosition_);
        world_.rotation = pw.rotation * localRotation_;
        world_.scale = Vec3::scale(pw.scale, localScale_);
    } else {
        world_ = {localPosition_, localRotation_, localScale_};
    }
    worldStale_ = false;
}

void Node::refreshWorld() const {
    // Most often only this node moved: its parent is up to date.
    if (!parent_ || !parent_->worldStale_) {
        composeWorld();
        return;
    }
    // Up to the first fresh parent, then down again: one composition per stale node.
    constexpr int kChain = 64;
    const Node* chain[kChain];
    int depth = 0;
    // At least this node is stale, so depth ends at 1 or more. With 100 stale nodes the chain
    // takes the lowest 64 and the call below handles the other 36.
    for (const Node* n = this; n && n->worldStale_ && depth < kChain; n = n->parent_) chain[depth++] = n;
    // Deeper stale runs than the chain holds bring the part above it up to date first.
    if (const Node* above = chain[depth - 1]->parent_; above && above->worldStale_) above->refreshWorld();
    for (int i = depth - 1; i >= 0; --i) chain[i]->composeWorld();
}

Vec3 Node::transformPoint(Vec3 local) const {
    const WorldPose& w = world();
    return w.position + w.rotation * Vec3::scale(w.scale, local);
}

Vec3 Node::inverseTransformPoint(Vec3 point) const {
    const WorldPose& w = world();
    // Undoes composeWorld's steps in reverse order; on an axis of zero scale the result is 0.
    return divide(w.rotation.inverse() * (point - w.position), w.scale);
}

void Node::setPosition(Vec3 p) {
    setLocalPosition(parent_ ? parent_->inverseTransformPoint(p) : p);
}

void Node::setRotation(Quat q) {
    setLocalRotation(parent_ ? parent_->rotation().inverse() * q : q);
}

void Node::setPositionAndRotation(Vec3 p, Quat q) {
    setPosition(p);
    setRotation(q);
}

void Node::rotateLocal(Vec3 degrees) {
    setLocalRotation(localRotation_ * Quat::euler(degrees));
}

bool Node::isAncestorOf(const Node* n) const {
    for (; n; n = n->parent_)
        if (n == this) return true;
    return false;
}

Node* Node::root() {
    Node* n = this;
    while (n->parent_) n = n->parent_;
    return n;
}

Node* Node::findChild(const std::string& name) const {
    for (Node* c : children_)
        if (c->name_ == name) return c;
    return nullptr;
}

bool Node::setParent(Node* newParent, bool keepWorldPose) {
    // A destroyed node is out of the hierarchy and about to be released: putting it back
    // under a live parent would leave that parent pointing at freed memory.
    if (isDestroyed()) return false;
    if (newParent == parent_) return true;
    if (newParent && (newParent->scene_ != scene_ || isAncestorOf(newParent))) {
        logWarning("cannot parent '" + name_ + "' under '" + newParent->name_ +
                   "': it is the node itself, one of its descendants, or in another scene");
        return false;
    }
    if (newParent && newParent->isDestroyed()) return false;
    // Read before relinking, since afterwards these would be worked out from the new parent.
    const Vec3 worldPos = position();
    const Quat worldRot = rotation();
    const Vec3 scaleBefore = worldScale();

    scene_->detachFromParent(this);
    parent_ = newParent;
    if (newParent) {
        newParent->children_.push_back(this);
    } else {
        scene_->roots_.push_back(this);
    }
    if (keepWorldPose) {
        const Vec3 parentScale = newParent ? newParent->worldScale() : Vec3::one();
        // World scale 6 under a parent of scale 2 becomes local 3. Written without a setter; the
        // calls that follow mark the pose stale.
        localScale_ = divide(scaleBefore, parentScale);
        setPosition(worldPos);
        setRotation(worldRot);
    }
    // Without keepWorldPose no setter has run, yet the same local values now mean another world
    // pose.
    touchTransform();
    propagateLiveState();
    return true;
}

Component* Node::addComponentByName(const std::string& typeName) {
    const auto* entry = ComponentRegistry::instance().find(typeName);
    return entry ? addComponentOf(*entry) : nullptr;
}

void Node::attach(std::unique_ptr<Component> c) {
    c->node_ = this;
    // Reads heardHooks_, so whoever makes the component must set that before attaching it.
    if (c->hearsTriggers()) ++scene_->triggerListenersVersion_;
    if (c->hearsBecameVisible()) ++scene_->sightListenersVersion_;
    Component* raw = c.get();
    components_.push_back(std::move(c));
    scene_->registerComponent(raw);
}

} // namespace engine
