#pragma once

#include <cstdint>
#include <functional>

namespace engine {

// Index plus generation into the process-wide object table. Zero means "none".
struct ObjectId {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;
    constexpr bool operator==(const ObjectId&) const = default;
    constexpr explicit operator bool() const { return index != 0; }
    // Index and generation in one number, distinct for distinct ids on every platform
    // (std::size_t may be 32 bits wide, too narrow to hold both).
    constexpr std::uint64_t key() const { return (std::uint64_t{index} << 32) | generation; }
};

// Base of nodes and components: anything a Ref can point at.
// The handle stops resolving the moment the object is destroyed, even though its memory
// is only released at the end of the frame.
class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    ObjectId id() const { return id_; }
    bool isDestroyed() const { return destroyed_; }

    // Resolves a handle; null when empty, destroyed or released. Inline: every Ref::get
    // comes here, many times a physics step.
    static Object* resolve(ObjectId id);

protected:
    friend class Scene;
    // Invalidates every handle to this object at once.
    void markDestroyed();

private:
    ObjectId id_;
    bool destroyed_ = false;
};

namespace detail {
// A place of the process-wide object table: the object, and the generation a handle must
// carry to reach it (bumped when the object goes).
struct ObjectSlot {
    Object* object = nullptr;
    std::uint32_t generation = 1;
};
// The table's places as resolve reads them, published by the table whenever they move.
// Constant-initialised, so a handle resolved before the first object exists finds none.
struct ObjectSlots {
    const ObjectSlot* data = nullptr;
    std::uint32_t count = 0;
};
inline ObjectSlots objectSlots;
} // namespace detail

inline Object* Object::resolve(ObjectId id) {
    // Slot 0 never holds an object, so the empty id needs no test of its own.
    if (id.index >= detail::objectSlots.count) return nullptr;
    const detail::ObjectSlot& s = detail::objectSlots.data[id.index];
    return s.generation == id.generation ? s.object : nullptr;
}

} // namespace engine

template <>
struct std::hash<engine::ObjectId> {
    std::size_t operator()(engine::ObjectId id) const noexcept { return std::hash<std::uint64_t>{}(id.key()); }
};
