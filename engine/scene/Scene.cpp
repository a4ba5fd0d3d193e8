#include "engine/scene/Scene.h"

#include "engine/scene/Clone.h"

#include <algorithm>
#include <atomic>

namespace engine {

Scene::Scene(std::string name, Runtime* runtime) : name_(std::move(name)), runtime_(runtime) {}

Scene::~Scene() {
    closing_ = true;
    // Engine components drop their library objects while the systems still exist.
    for (Component* c : components_) {
        if (c->live_) {
            c->live_ = false;
            c->onDisable();
        }
    }
    for (Component* c : components_)
        if (!c->isDestroyed()) c->onDestroy();
    roots_.clear();
    nodes_.clear();
    // Newest first: a system may use those that were there before it.
    systemOrder_.clear();
    systemsBySlot_.clear();
    while (!systems_.empty()) systems_.pop_back();
}

Node* Scene::createNode(std::string name, Node* parent) {
    nodes_.push_back(std::unique_ptr<Node>(new Node(*this, std::move(name))));
    Node* n = nodes_.back().get();
    ++hierarchyVersion_;
    if (parent && parent->scene_ == this && !parent->isDestroyed()) {
        n->parent_ = parent;
        parent->children_.push_back(n);
    } else {
        roots_.push_back(n);
    }
    return n;
}

void Scene::reserveLike(const Scene& like) {
    nodes_.reserve(nodes_.size() + like.nodes_.size());
    components_.reserve(components_.size() + like.components_.size());
    frameHooked_.reserve(frameHooked_.size() + like.frameHooked_.size());
    stepHooked_.reserve(stepHooked_.size() + like.stepHooked_.size());
}

void Scene::registerComponent(Component* c) {
    components_.push_back(c);
    if (c->hasFrameHook()) frameHooked_.push_back(c);
    if (c->hasPhysicsStepHook()) stepHooked_.push_back(c);
    if (live_) pendingStart_.push_back(c);
    c->updateLiveState();
}

void Scene::goLive() {
    if (live_) return;
    live_ = true;
    pendingStart_.insert(pendingStart_.end(), components_.begin(), components_.end());
    // Index loop: an enable hook may add components, which go live as they are added.
    for (std::size_t i = 0; i < components_.size(); ++i) components_[i]->updateLiveState();
}

void Scene::detachFromParent(Node* node) {
    auto& list = node->parent_ ? node->parent_->children_ : roots_;
    list.erase(std::remove(list.begin(), list.end(), node), list.end());
    node->parent_ = nullptr;
    node->invalidateWorld();
    ++hierarchyVersion_;
}

void Scene::markDestroyed(Node* node) {
    node->walk(true, [this](const Node& cn) {
        Node& n = const_cast<Node&>(cn);
        for (const auto& c : n.components_)
            if (!c->isDestroyed()) markDestroyed(c.get());
        n.markDestroyed();
        return true;
    });
}

void Scene::destroy(Node* node) {
    if (!node || node->isDestroyed() || node->scene_ != this) return;
    // Children first lose their live state while the hierarchy is still intact.
    markDestroyed(node);
    detachFromParent(node);
    hasDestroyed_ = true;
}

void Scene::destroy(Component* c) {
    if (!c || c->isDestroyed() || &c->scene() != this) return;
    markDestroyed(c);
    hasDestroyed_ = true;
}

void Scene::markDestroyed(Component* c) {
    if (c->hearsBecameVisible()) ++sightListenersVersion_;
    c->markDestroyed();
    c->updateLiveState();
    c->onDestroy();
}

Node* Scene::find(const std::string& name) const {
    Node* found = nullptr;
    for (Node* r : roots_) {
        if (!r->active_) continue;
        r->walk(false, [&](const Node& n) {
            if (n.name_ == name) found = const_cast<Node*>(&n);
            return found == nullptr;
        });
        if (found) break;
    }
    return found;
}

Node* Scene::findIncludingInactive(const std::string& name) const {
    Node* found = nullptr;
    for (Node* r : roots_) {
        r->walk(true, [&](const Node& n) {
            if (n.name_ == name) found = const_cast<Node*>(&n);
            return found == nullptr;
        });
        if (found) break;
    }
    return found;
}

Node* Scene::instantiate(const Node& source, common::Vec3 position, common::Quat rotation,
                         Node* parent) {
    ++suspendLive_;
    Node* copy = cloneTree(source, *this);
    if (parent) copy->setParent(parent, false);
    copy->setPositionAndRotation(position, rotation);
    --suspendLive_;
    copy->propagateLiveState();
    return copy;
}

Node* Scene::instantiate(const Node& source, Node* parent) {
    return instantiate(source, source.position(), source.rotation(), parent);
}

std::size_t Scene::nextSystemSlot() {
    static std::atomic<std::size_t> next{0};
    return next++;
}

void Scene::addSystem(std::size_t slot, std::uint8_t steps, std::unique_ptr<SceneSystem> s) {
    SceneSystem* raw = s.get();
    if (slot >= systemsBySlot_.size()) systemsBySlot_.resize(slot + 1, nullptr);
    systemsBySlot_[slot] = raw;
    systems_.push_back(std::move(s));
    systemOrder_.push_back({raw, steps});
    std::stable_sort(systemOrder_.begin(), systemOrder_.end(),
                     [](const OrderedSystem& a, const OrderedSystem& b) { return a.system->order() < b.system->order(); });
    systemsChanged_ = true;
}

void Scene::startPending() {
    startsDue_ = false;
    // Index loop: start hooks may create components, which start in this same pass.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < pendingStart_.size(); ++i) {
        Component* c = pendingStart_[i];
        if (c->isDestroyed() || c->started_) continue;
        if (!c->isLive()) {
            pendingStart_[kept++] = c; // starts when it first becomes live
            continue;
        }
        c->started_ = true;
        c->onStart();
    }
    pendingStart_.resize(std::min(kept, pendingStart_.size()));
}

template <class Hook>
void Scene::forEachLive(const std::vector<Component*>& list, Hook&& hook) {
    // Components added during the pass wait for their start hook; they are not visited.
    const std::size_t count = list.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = list[i];
        if (c->receivesHooks()) hook(*c);
    }
}

void Scene::refreshSystemPasses() {
    // A copy: a system made during the pass (a tween started by a button) would re-sort the
    // list under the loop and have a system run twice. It joins from the next pass on;
    // systems live as long as the scene, so the pointers stay good. The copy is taken again
    // only when the list changed, and never under a pass that is still going through it.
    for (int i = 0; i < kSystemSteps; ++i) {
        systemsPass_[i].clear();
        for (const OrderedSystem& o : systemOrder_)
            if (o.steps & (1u << i)) systemsPass_[i].push_back(o.system);
    }
    systemsChanged_ = false;
}

template <class Step>
void Scene::forEachSystem(SystemStep which, Step&& step) {
    if (systemsChanged_ && systemPasses_ == 0) refreshSystemPasses();
    const auto& systems = systemsPass_[which];
    ++systemPasses_;
    for (SceneSystem* s : systems) step(*s);
    --systemPasses_;
}

void Scene::physicsStep(float dt) {
    runStarts();
    forEachLive(stepHooked_, [](Component& c) { c.onPhysicsStep(); });
    forEachSystem(kPhysicsStep, [dt](SceneSystem& s) { s.physicsStep(dt); });
}

void Scene::frame(float dt) {
    runStarts();
    forEachLive(frameHooked_, [](Component& c) { c.onFrame(); });
    forEachSystem(kAfterFrame, [dt](SceneSystem& s) { s.afterFrame(dt); });
    hasRunAFrame_ = true;
}

void Scene::endOfFrame() {
    forEachSystem(kEndOfFrame, [](SceneSystem& s) { s.endOfFrame(); });
    if (!hasDestroyed_) return;
    hasDestroyed_ = false;
    auto gone = [](const Component* c) { return c->isDestroyed(); };
    components_.erase(std::remove_if(components_.begin(), components_.end(), gone), components_.end());
    frameHooked_.erase(std::remove_if(frameHooked_.begin(), frameHooked_.end(), gone), frameHooked_.end());
    stepHooked_.erase(std::remove_if(stepHooked_.begin(), stepHooked_.end(), gone), stepHooked_.end());
    pendingStart_.erase(std::remove_if(pendingStart_.begin(), pendingStart_.end(), gone),
                        pendingStart_.end());
    for (auto& n : nodes_) {
        auto& comps = n->components_;
        comps.erase(std::remove_if(comps.begin(), comps.end(),
                                   [](const std::unique_ptr<Component>& c) { return c->isDestroyed(); }),
                    comps.end());
    }
    nodes_.erase(std::remove_if(nodes_.begin(), nodes_.end(),
                                [](const std::unique_ptr<Node>& n) { return n->isDestroyed(); }),
                 nodes_.end());
}

} // namespace engine
