#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

#include <any>
#include <typeinfo>
#include <functional>
#include <string>
#include <vector>

namespace engine {

class Component;

// A listener bound in a scene file: a method of a component, found through the registry of
// bindable methods. The target is held by handle, so a destroyed listener is skipped.
struct EventBinding {
    ObjectId target;          // the component
    std::string component;    // registered type name, kept for copies and messages
    std::string method;
    std::any call;            // std::function<void(Component&, Args...)>
};

// Editor-bindable event field. Scene files bind listeners; code may add listeners too.
class EventBase {
public:
    virtual ~EventBase() = default;

    // Binds a registered method; false when its arguments do not fit this event.
    virtual bool bind(Component& target, const std::string& component, const std::string& method,
                      const std::any& registered) = 0;
    // A description of the event's argument list, for error messages.
    virtual const char* signature() const = 0;

    std::vector<EventBinding>& bindings() { return bindings_; }
    const std::vector<EventBinding>& bindings() const { return bindings_; }

protected:
    std::vector<EventBinding> bindings_;
};

template <class... Args>
class Event final : public EventBase {
public:
    using Listener = std::function<void(Args...)>;
    using Bound = std::function<void(Component&, Args...)>;

    Event() = default;
    // Copies take the bindings (the copier remaps their targets), not code listeners.
    Event(const Event& o) : EventBase() { bindings_ = o.bindings_; }
    Event& operator=(const Event& o) { bindings_ = o.bindings_; return *this; }

    void addListener(Listener l) { listeners_.push_back(std::move(l)); }

    // Calls the bound methods in binding order, then code listeners. Listeners whose
    // component has been destroyed are skipped.
    void invoke(Args... args) {
        const auto bindings = bindings_; // a listener may rebind or destroy
        for (const EventBinding& b : bindings) {
            auto* target = static_cast<Component*>(Object::resolve(b.target));
            const Bound* fn = std::any_cast<Bound>(&b.call);
            if (target && fn) (*fn)(*target, args...);
        }
        const auto listeners = listeners_;
        for (const Listener& l : listeners) l(args...);
    }

    bool bind(Component& target, const std::string& component, const std::string& method,
              const std::any& registered) override {
        Bound fn;
        if (const Bound* exact = std::any_cast<Bound>(&registered)) {
            fn = *exact;
        } else if (const auto* none = std::any_cast<std::function<void(Component&)>>(&registered)) {
            // A method without arguments may listen to any event.
            fn = [f = *none](Component& c, Args...) { f(c); };
        } else {
            return false;
        }
        bindings_.push_back({objectIdOf(target), component, method, std::move(fn)});
        return true;
    }

    const char* signature() const override { return typeid(Bound).name(); }

private:
    static ObjectId objectIdOf(Component& c) { return c.id(); }
    std::vector<Listener> listeners_;
};

} // namespace engine
