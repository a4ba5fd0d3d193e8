#pragma once

#include "common/Quat.h"
#include "common/Vec3.h"
#include "engine/scene/Component.h"
#include "engine/scene/NodeWatch.h"
#include "engine/scene/Object.h"
#include "engine/scene/Ref.h"

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace engine {

class Scene;

// A scene object: name, tag, layer, active flag, transform and components.
// The scene owns every node; the hierarchy is kept by parent and child pointers.
// World pose is derived from the local pose and the parents'; setting a world value
// writes the local one.
class Node final : public Object {
public:
    ~Node() override;

    Scene& scene() const { return *scene_; }

    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string t) { tag_ = std::move(t); }
    // Physics layer, 0..31; values outside are clamped.
    int layer() const { return layer_; }
    void setLayer(int layer);

    bool isActiveSelf() const { return active_; }
    bool isActive() const;
    void setActive(bool on);

    // Local transform.
    common::Vec3 localPosition() const { return localPosition_; }
    common::Quat localRotation() const { return localRotation_; }
    common::Vec3 localScale() const { return localScale_; }
    common::Vec3 localEulerAngles() const { return localRotation_.eulerAngles(); }
    void setLocalPosition(common::Vec3 p);
    // Inline, as the pose setters below: a quaternion handed to a call goes through memory in
    // two halves and is read back whole, which stalls; the animator and the physics write
    // several nodes every step.
    void setLocalRotation(common::Quat q) {
        localRotation_ = q.normalized();
        touchTransform();
    }
    void setLocalScale(common::Vec3 s);
    // Both at once, one change for those who watch the node.
    void setLocalPose(common::Vec3 p, common::Quat q) {
        localPosition_ = p;
        localRotation_ = q.normalized();
        touchTransform();
    }
    void setLocalEulerAngles(common::Vec3 degrees) { setLocalRotation(common::Quat::euler(degrees)); }

    // World transform, worked out once after each change of this node's or a parent's pose.
    common::Vec3 position() const { return world().position; }
    common::Quat rotation() const { return world().rotation; }
    common::Vec3 worldScale() const { return world().scale; }
    common::Vec3 eulerAngles() const { return rotation().eulerAngles(); }
    void setPosition(common::Vec3 p);
    void setRotation(common::Quat q);
    void setEulerAngles(common::Vec3 degrees) { setRotation(common::Quat::euler(degrees)); }
    void setPositionAndRotation(common::Vec3 p, common::Quat q);
    common::Vec3 forward() const { return rotation() * common::Vec3::forward(); }
    common::Vec3 up() const { return rotation() * common::Vec3::up(); }
    common::Vec3 right() const { return rotation() * common::Vec3::right(); }
    // World position, rotation and lossy scale.
    struct WorldPose {
        common::Vec3 position;
        common::Quat rotation;
        common::Vec3 scale = common::Vec3::one();
    };
    WorldPose worldPose() const { return world(); }
    common::Vec3 transformPoint(common::Vec3 local) const;
    common::Vec3 inverseTransformPoint(common::Vec3 point) const;
    // Rotates about the node's own axes by Euler angles in degrees.
    void rotateLocal(common::Vec3 degrees);

    // Bumped whenever this node's own local pose is written, so that physics can tell a
    // teleport of a dynamic body from its own motion.
    std::uint32_t transformVersion() const { return transformVersion_; }
    // Changes whenever the world pose may have changed (this node's local pose or a
    // parent's written, a new parent): what keeps something worked out from the world pose
    // reads this after reading the pose, and works it out again only when it differs.
    std::uint32_t worldVersion() const { return worldVersion_; }
    // At most one watch per node (null: none); it must be taken off before it goes away.
    NodeWatch* watch() const { return watch_; }
    void setWatch(NodeWatch* w) { watch_ = w; }

    // Hierarchy. With keepWorldPose the world position, rotation and (as far as possible)
    // scale stay as they were; without it the local values are kept. Parenting under a
    // descendant, under itself or across scenes is refused with a log message; parenting
    // a destroyed node, or under one, is refused quietly.
    Node* parent() const { return parent_; }
    bool setParent(Node* newParent, bool keepWorldPose = true);
    const std::vector<Node*>& children() const { return children_; }
    Node* root();
    bool isAncestorOf(const Node* n) const;
    // The first direct child of that name, or null.
    Node* findChild(const std::string& name) const;

    // Components.
    template <class T, class... A>
    T* addComponent(A&&... args) {
        auto c = std::make_unique<T>(std::forward<A>(args)...);
        T* raw = c.get();
        raw->heardHooks_ = heardHooksOf<T>();
        attach(std::move(c));
        return raw;
    }
    Component* addComponentByName(const std::string& typeName);
    // A component made by a registry entry found already (copies of templates).
    template <class RegistryEntry>
    Component* addComponentOf(const RegistryEntry& entry) {
        auto c = entry.create();
        Component* raw = c.get();
        raw->heardHooks_ = entry.heardHooks;
        attach(std::move(c));
        return raw;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // The first live (not destroyed) component of type T on this node.
    template <class T>
    T* getComponent() const {
        for (const auto& c : components_)
            if (!c->isDestroyed())
                if (auto* t = as<T>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> getComponents() const {
        std::vector<T*> out;
        for (const auto& c : components_)
            if (!c->isDestroyed())
                if (auto* t = as<T>(c.get())) out.push_back(t);
        return out;
    }
    // Depth first over this node and its descendants; inactive nodes are skipped unless
    // includeInactive (this node itself is always searched).
    template <class T>
    T* getComponentInSubtree(bool includeInactive = false) const {
        T* found = nullptr;
        walk(includeInactive, [&](const Node& n) {
            if (!found) found = n.getComponent<T>();
            return found == nullptr;
        });
        return found;
    }
    template <class T>
    std::vector<T*> getComponentsInSubtree(bool includeInactive = false) const {
        std::vector<T*> out;
        walk(includeInactive, [&](const Node& n) {
            for (T* t : n.getComponents<T>()) out.push_back(t);
            return true;
        });
        return out;
    }
    // This node, then its parents up to the root.
    template <class T>
    T* getComponentInAncestors() const {
        for (const Node* n = this; n; n = n->parent_)
            if (T* t = n->getComponent<T>()) return t;
        return nullptr;
    }

    // Visits this node and its descendants depth first in child order while `fn` returns
    // true. Inactive descendants are skipped unless includeInactive.
    template <class F>
    bool walk(bool includeInactive, F&& fn) const {
        if (!fn(*this)) return false;
        for (const Node* c : children_)
            if (includeInactive || c->active_)
                if (!c->walk(includeInactive, fn)) return false;
        return true;
    }

private:
    // A final type is told by its exact type, much cheaper than a cast through the hierarchy
    // (a collider looks for its mesh holder every step).
    template <class T>
    static T* as(Component* c) {
        if constexpr (std::is_final_v<T>)
            return typeid(*c) == typeid(T) ? static_cast<T*>(c) : nullptr;
        else
            return dynamic_cast<T*>(c);
    }

    friend class Scene;
    explicit Node(Scene& scene, std::string name);
    void attach(std::unique_ptr<Component> c);
    void propagateLiveState();
    // A write of the local pose: the world poses of this node and everything below it are stale.
    void touchTransform() {
        ++transformVersion_;
        // A node already stale hears no invalidation: its watch is told of the write itself.
        if (watch_ && worldStale_) watch_->nodeMoved();
        invalidateWorld();
    }
    void invalidateWorld();
    // Tells every watch of the subtree, stale or not, that its world scale may have changed.
    void rescaled();
    const WorldPose& world() const {
        if (worldStale_) refreshWorld();
        return world_;
    }
    void refreshWorld() const;
    // This node's world pose from its parent's, which is up to date.
    void composeWorld() const;

    Scene* scene_;
    std::string name_;
    std::string tag_; // empty: no tag
    int layer_ = 0;
    bool active_ = true;
    common::Vec3 localPosition_;
    common::Quat localRotation_;
    common::Vec3 localScale_ = common::Vec3::one();
    std::uint32_t transformVersion_ = 0;
    // Stale implies stale below: a node is brought up to date only after its parents, so a
    // fresh node never sits under a stale one, and invalidation can stop at a stale node.
    mutable WorldPose world_;
    mutable bool worldStale_ = true;
    std::uint32_t worldVersion_ = 0;
    NodeWatch* watch_ = nullptr;
    Node* parent_ = nullptr;
    std::vector<Node*> children_;
    std::vector<std::unique_ptr<Component>> components_;
};

template <class T>
const RefType& refTypeOf() {
    static const RefType t{typeid(T), [](Node& n) -> Object* { return n.getComponent<T>(); }};
    return t;
}

template <>
inline const RefType& refTypeOf<Node>() {
    static const RefType t{typeid(Node), [](Node& n) -> Object* { return &n; }};
    return t;
}

// Switches a node that may be absent; an absent one is left alone.
inline void setActive(const Ref<Node>& node, bool on) {
    if (node) node->setActive(on);
}

} // namespace engine
