#include "engine/scene/Object.h"

#include <vector>

namespace engine {

namespace {
struct Slot {
    Object* object = nullptr;
    std::uint32_t generation = 1;
};

// All game code runs on the main thread, so the table needs no locking.
struct ObjectTable {
    std::vector<Slot> slots = std::vector<Slot>(1); // slot 0 stays empty: id 0 is "none"
    std::vector<std::uint32_t> freeList;

    ObjectId add(Object* o) {
        std::uint32_t index;
        if (!freeList.empty()) {
            index = freeList.back();
            freeList.pop_back();
        } else {
            index = static_cast<std::uint32_t>(slots.size());
            slots.push_back({});
        }
        slots[index].object = o;
        return {index, slots[index].generation};
    }

    void retire(ObjectId id) {
        Slot& s = slots[id.index];
        if (s.generation != id.generation) return;
        s.object = nullptr;
        ++s.generation;
    }

    void release(ObjectId id) {
        retire(id);
        freeList.push_back(id.index);
    }
};

ObjectTable& table() {
    // Never destroyed: objects held by other statics (cached templates) may outlive it.
    static ObjectTable* t = new ObjectTable;
    return *t;
}
} // namespace

Object::Object() : id_(table().add(this)) {}

Object::~Object() { table().release(id_); }

void Object::markDestroyed() {
    if (destroyed_) return;
    destroyed_ = true;
    table().retire(id_);
}

Object* Object::resolve(ObjectId id) {
    if (!id) return nullptr;
    auto& t = table();
    if (id.index >= t.slots.size()) return nullptr;
    const Slot& s = t.slots[id.index];
    return s.generation == id.generation ? s.object : nullptr;
}

} // namespace engine
