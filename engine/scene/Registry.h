#pragma once

#include "engine/scene/Component.h"

#include <any>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>

namespace engine {

// Every component type that scene files may name, with the methods that events may bind.
// Types register themselves from their own .cpp through registerComponent<T>(name).
class ComponentRegistry {
public:
    using Factory = std::unique_ptr<Component> (*)();

    struct Entry {
        std::string name;
        Factory create;
        std::uint8_t heardHooks = 0; // see Component::hearsBecameVisible, hearsTriggers
        std::unordered_map<std::string, std::any> methods; // std::function<void(Component&, Args...)>
    };

    static ComponentRegistry& instance();

    Entry& add(const std::string& name, std::type_index type, Factory create, std::uint8_t heardHooks);
    const Entry* find(const std::string& name) const;
    const Entry* find(std::type_index type) const;
    // The registered name of a type, or its mangled name when unregistered.
    const char* nameOf(std::type_index type) const;
    std::vector<std::string> names() const;

private:
    std::unordered_map<std::string, Entry> byName_;
    std::unordered_map<std::type_index, Entry*> byType_;
};

// Builder returned by registerComponent, so that a registration reads as one statement:
//   static const auto reg = engine::registerComponent<Walker>("Walker")
//       .method("LineCreated", &Walker::LineCreated);
template <class T>
class ComponentRegistration {
public:
    explicit ComponentRegistration(ComponentRegistry::Entry& e) : entry_(&e) {}

    template <class... Args>
    ComponentRegistration& method(const std::string& name, void (T::*fn)(Args...)) {
        std::function<void(Component&, Args...)> call = [fn](Component& c, Args... a) {
            (static_cast<T&>(c).*fn)(a...);
        };
        if constexpr (sizeof...(Args) == 0) {
            entry_->methods[name] = std::function<void(Component&)>(call);
        } else {
            entry_->methods[name] = std::move(call);
        }
        return *this;
    }

private:
    ComponentRegistry::Entry* entry_;
};

template <class T>
ComponentRegistration<T> registerComponent(const std::string& name) {
    auto& e = ComponentRegistry::instance().add(
        name, typeid(T), []() -> std::unique_ptr<Component> { return std::make_unique<T>(); },
        heardHooksOf<T>());
    return ComponentRegistration<T>(e);
}

} // namespace engine
