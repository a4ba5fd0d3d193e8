#pragma once

#include "engine/scene/Fields.h"
#include "engine/scene/Object.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <type_traits>

namespace engine {

class Node;
class Scene;
class Runtime;
class Collider;
struct Collision;
struct PointerEvent;

// Base of every script component and engine component. All hooks are empty by default and
// are called only while the component is enabled, its node is active in the hierarchy and
// its start hook has run (the start hook itself excepted).
//
// Lifecycle, in the order the engine calls it: attached (onEnable when live), start,
// then per physics step onPhysicsStep and contact hooks, per frame onFrame, pointer hooks,
// and finally onDisable / onDestroy.
class Component : public Object {
public:
    ~Component() override;

    Node& node() const { return *node_; }
    Scene& scene() const;
    // The running engine; components in templates (never started) have none.
    Runtime& runtime() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool on);
    // Enabled, node active in the hierarchy, not destroyed, in a running scene. Inline: the
    // scene asks it of every hooked component at every hook.
    bool isLive() const { return live_ && enabled_ && !isDestroyed(); }
    bool started() const { return started_; }
    // True when hooks other than start may be delivered.
    bool receivesHooks() const { return started_ && isLive(); }
    // Changes whenever any component goes live or stops being live, in any scene: what keeps
    // a result that depends on which components are live compares it to know when to work
    // it out again.
    static std::uint64_t liveStateVersion() { return liveStateVersion_.load(std::memory_order_relaxed); }

    // The registered type name ("RigidBody", "PlayerController").
    const char* typeName() const;
    // Whether this component's class has a became-visible hook of its own: the renderers of
    // its node are then watched for the main camera's view (and only those).
    bool hearsBecameVisible() const { return (heardHooks_ & kBecameVisibleHook) != 0; }
    // Whether it has a trigger hook (enter, stay or exit) of its own: trigger contacts are
    // worked out only for colliders that a component on their node or their body's node hears.
    bool hearsTriggers() const { return (heardHooks_ & kTriggerHooks) != 0; }
    // Whether it has a stay hook of its own: the physics step tells an ongoing overlap only to
    // the nodes that have one.
    bool hearsTriggerStay() const { return (heardHooks_ & kTriggerStayHook) != 0; }

    // Whether it has a frame hook or a physics-step hook of its own: the scene calls those
    // hooks only on the components that have them.
    bool hasFrameHook() const { return (heardHooks_ & kFrameHook) != 0; }
    bool hasPhysicsStepHook() const { return (heardHooks_ & kPhysicsStepHook) != 0; }

    // Bits of heardHooks: the hooks a class overrides that the engine does work only for.
    static constexpr std::uint8_t kBecameVisibleHook = 1;
    static constexpr std::uint8_t kTriggerHooks = 2;
    static constexpr std::uint8_t kFrameHook = 4;
    static constexpr std::uint8_t kPhysicsStepHook = 8;
    static constexpr std::uint8_t kTriggerStayHook = 16;

    // Declares the component's fields; see Fields.h.
    virtual void fields(FieldVisitor&) {}

    // Asked by the scene loader once every field of a scene file is set, before the scene
    // runs: what this component cannot work without and the scene lacks ("no rigid body on
    // this object"), or "" when nothing is missing. The loader refuses such a scene whole,
    // naming the file, the object and this text. Not asked of templates, whose copies are
    // asked inside the scene that copies them.
    virtual std::string missingPiece() const { return {}; }

    // Script hooks.
    virtual void onStart() {}
    virtual void onFrame() {}
    virtual void onPhysicsStep() {}
    virtual void onTriggerEnter(Collider&) {}
    // Every physics step of an overlap, the step of the enter included.
    virtual void onTriggerStay(Collider&) {}
    virtual void onTriggerExit(Collider&) {}
    virtual void onCollisionEnter(const Collision&) {}
    virtual void onBecameVisible() {}
    virtual void onPointerDown(const PointerEvent&) {}
    virtual void onPointerUp(const PointerEvent&) {}
    virtual void onPointerEnter(const PointerEvent&) {}
    virtual void onPointerExit(const PointerEvent&) {}

    // Engine hooks: the component became live (added to an active node of a running scene,
    // or its node was activated) or stopped being live. Engine components create and drop
    // their library objects here; fields are already set when a loaded or copied component
    // gets its first onEnable.
    virtual void onEnable() {}
    virtual void onDisable() {}
    // Called once when the component or its node is destroyed, after onDisable.
    virtual void onDestroy() {}

private:
    friend class Node;
    friend class Scene;
    void updateLiveState();

    Node* node_ = nullptr;
    std::uint8_t heardHooks_ = 0; // set as the component is made, from its class
    bool enabled_ = true;
    bool started_ = false;
    bool live_ = false; // onEnable has run without a matching onDisable

    static inline std::atomic<std::uint64_t> liveStateVersion_{0};
};

// Which of the hooks that the engine does work only for T overrides.
template <class T>
constexpr std::uint8_t heardHooksOf() {
    std::uint8_t hooks = 0;
    if (!std::is_same_v<decltype(&T::onBecameVisible), void (Component::*)()>) hooks |= Component::kBecameVisibleHook;
    if (!std::is_same_v<decltype(&T::onTriggerEnter), void (Component::*)(Collider&)> ||
        !std::is_same_v<decltype(&T::onTriggerStay), void (Component::*)(Collider&)> ||
        !std::is_same_v<decltype(&T::onTriggerExit), void (Component::*)(Collider&)>)
        hooks |= Component::kTriggerHooks;
    if (!std::is_same_v<decltype(&T::onTriggerStay), void (Component::*)(Collider&)>) hooks |= Component::kTriggerStayHook;
    if (!std::is_same_v<decltype(&T::onFrame), void (Component::*)()>) hooks |= Component::kFrameHook;
    if (!std::is_same_v<decltype(&T::onPhysicsStep), void (Component::*)()>) hooks |= Component::kPhysicsStepHook;
    return hooks;
}

} // namespace engine

// Reference fields need Node complete (to find a component on a named node); including it
// here makes every component that declares a Ref field get it, in any build type.
#include "engine/scene/Node.h"
