#pragma once

#include "engine/scene/Node.h"
#include "engine/scene/SceneSystem.h"

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace engine {

class Runtime;
class Template;

// Owns the nodes of one scene and calls their components' hooks.
// A scene is live when it runs inside a Runtime; template prototypes live in scenes that are
// not live, whose components never get onEnable or any hook.
class Scene {
public:
    Scene(std::string name, Runtime* runtime);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }
    // Live once goLive() has run: components then get onEnable and hooks.
    bool isLive() const { return live_; }
    // True while the scene is being torn down: every component leaves, one after the other,
    // so what one leaves behind need not be kept in order for those that stay.
    bool isClosing() const { return closing_; }
    // False until the scene's first frame has run. Its labels, layout and shadows are made
    // in that frame, so a scene put in place at the end of a frame is not worth drawing yet.
    bool hasRunAFrame() const { return hasRunAFrame_; }
    Runtime* runtime() const { return runtime_; }

    // Creates an active node at the origin, under `parent` (local pose identity) or at the root.
    Node* createNode(std::string name, Node* parent = nullptr);
    // Room for the nodes and components of `like` and their hook lists, for a scene about to
    // become a copy of it.
    void reserveLike(const Scene& like);

    // Marks the node and its subtree destroyed at once (refs become absent, hooks stop);
    // memory is released at the end of the frame.
    void destroy(Node* node);
    void destroy(Component* component);

    // The first active node of that name in hierarchy order, or null.
    Node* find(const std::string& name) const;
    // The same, inactive nodes included.
    Node* findIncludingInactive(const std::string& name) const;
    const std::vector<Node*>& roots() const { return roots_; }
    // Every component, in the order they joined (the order their hooks run in).
    const std::vector<Component*>& components() const { return components_; }
    std::size_t nodeCount() const { return nodes_.size(); }
    // Changes whenever a node is created, reparented, switched on or off, or destroyed: what
    // keeps the result of a walk over the tree compares it to know when to walk again.
    std::uint64_t hierarchyVersion() const { return hierarchyVersion_; }
    // Changes whenever a component with a trigger hook of its own joins a node.
    std::uint64_t triggerListenersVersion() const { return triggerListenersVersion_; }
    // Changes whenever a component with a became-visible hook of its own joins a node or is
    // destroyed.
    std::uint64_t sightListenersVersion() const { return sightListenersVersion_; }

    // Copies `source` and its subtree into this scene (from this scene or another one):
    // every component with its fields and the active flags. References that point inside
    // the copied hierarchy are remapped to the copy; references outside are kept.
    // The copy's world pose is `position`/`rotation`, under `parent` or at the root.
    Node* instantiate(const Node& source, common::Vec3 position, common::Quat rotation,
                      Node* parent = nullptr);
    // A copy at the source's own world pose.
    Node* instantiate(const Node& source, Node* parent = nullptr);

    // Per-scene systems, created on first use. Found by a slot of their type, not by a
    // search: systems are asked for in every hook of every frame.
    template <class T>
    T& system() {
        if (T* found = findSystem<T>()) return *found;
        auto owned = std::make_unique<T>(*this);
        T& ref = *owned;
        addSystem(systemSlot<T>(), stepsOf<T>(), std::move(owned));
        return ref;
    }
    template <class T>
    T* findSystem() const {
        const std::size_t slot = systemSlot<T>();
        return slot < systemsBySlot_.size() ? static_cast<T*>(systemsBySlot_[slot]) : nullptr;
    }

    // Frame loop steps, called by the Runtime (and by tests that drive a scene directly).
    void runStarts() {
        if (startsDue_) startPending();
    }
    void physicsStep(float dt);
    void frame(float dt);
    void endOfFrame();

    // Makes every component of a freshly loaded scene live; the loader calls it once all
    // fields are set.
    void goLive();

private:
    friend class Node;
    friend class Component;
    // Each system type's slot, the same in every scene, given out as the type is first used.
    template <class T>
    static std::size_t systemSlot() {
        static const std::size_t slot = nextSystemSlot();
        return slot;
    }
    static std::size_t nextSystemSlot();
    // The frame loop's steps that a system type has of its own: it is called for those only.
    enum SystemStep { kPhysicsStep, kAfterFrame, kEndOfFrame, kSystemSteps };
    template <class T>
    static constexpr std::uint8_t stepsOf() {
        std::uint8_t steps = 0;
        if (!std::is_same_v<decltype(&T::physicsStep), void (SceneSystem::*)(float)>) steps |= 1u << kPhysicsStep;
        if (!std::is_same_v<decltype(&T::afterFrame), void (SceneSystem::*)(float)>) steps |= 1u << kAfterFrame;
        if (!std::is_same_v<decltype(&T::endOfFrame), void (SceneSystem::*)()>) steps |= 1u << kEndOfFrame;
        return steps;
    }
    void addSystem(std::size_t slot, std::uint8_t steps, std::unique_ptr<SceneSystem> s);
    void refreshSystemPasses();
    template <class Step>
    void forEachSystem(SystemStep which, Step&& step);
    void startPending();
    void registerComponent(Component* c);
    void markDestroyed(Node* node);
    void markDestroyed(Component* c);
    void detachFromParent(Node* node);
    template <class Hook>
    void forEachLive(const std::vector<Component*>& list, Hook&& hook);

    std::string name_;
    Runtime* runtime_;
    bool live_ = false;
    bool closing_ = false;
    bool hasRunAFrame_ = false;
    int suspendLive_ = 0; // while copying, new components wait for their fields
    std::vector<std::unique_ptr<Node>> nodes_;
    std::vector<Node*> roots_;
    std::vector<Component*> components_;   // in creation order; hooks run in this order
    std::vector<Component*> frameHooked_;  // those with a frame hook of their own, in the same order
    std::vector<Component*> stepHooked_;   // those with a physics-step hook of their own
    std::vector<Component*> pendingStart_;
    // Set when a component that has not started goes live: until then, a pass over those
    // waiting to start would find none ready.
    bool startsDue_ = false;
    bool hasDestroyed_ = false;
    std::uint64_t hierarchyVersion_ = 0;
    std::uint64_t triggerListenersVersion_ = 0;
    std::uint64_t sightListenersVersion_ = 0;
    std::vector<std::unique_ptr<SceneSystem>> systems_; // in the order they were made
    std::vector<SceneSystem*> systemsBySlot_;            // null where a type has none here
    struct OrderedSystem {
        SceneSystem* system;
        std::uint8_t steps; // bits of SystemStep
    };
    std::vector<OrderedSystem> systemOrder_;
    // Per step, those of systemOrder_ that have it, as a pass over the systems found them.
    std::vector<SceneSystem*> systemsPass_[kSystemSteps];
    bool systemsChanged_ = false;
    int systemPasses_ = 0;                  // passes over the systems under way
};

} // namespace engine
