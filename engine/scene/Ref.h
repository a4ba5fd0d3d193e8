#pragma once

#include "engine/scene/Object.h"

#include <cstddef>

namespace engine {

class Node;

// A weak, generation-checked handle to a node or a component. It is absent when empty or
// when its target has been destroyed, and it never dangles: every use goes through get(),
// which yields null for an absent target.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : id_(target ? target->id() : ObjectId{}) {}

    T* get() const { return static_cast<T*>(Object::resolve(id_)); }
    T* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }

    void reset() { id_ = {}; }
    ObjectId& id() { return id_; }
    ObjectId id() const { return id_; }

private:
    ObjectId id_;
};

} // namespace engine
