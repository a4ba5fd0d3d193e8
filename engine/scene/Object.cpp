#include "engine/scene/Object.h"

#include <vector>

namespace engine {

namespace {
using detail::ObjectSlot;

// All game code runs on the main thread, so the table needs no locking.
struct ObjectTable {
    std::vector<ObjectSlot> slots = std::vector<ObjectSlot>(1); // slot 0 stays empty: id 0 is "none"
    std::vector<std::uint32_t> freeList;

    ObjectTable() { publish(); }

    ObjectId add(Object* o) {
        std::uint32_t index;
        if (!freeList.empty()) {
            index = freeList.back();
            freeList.pop_back();
        } else {
            index = static_cast<std::uint32_t>(slots.size());
            slots.push_back({});
            publish();
        }
        slots[index].object = o;
        return {index, slots[index].generation};
    }

    void retire(ObjectId id) {
        ObjectSlot& s = slots[id.index];
        if (s.generation != id.generation) return;
        s.object = nullptr;
        ++s.generation;
    }

    void release(ObjectId id) {
        retire(id);
        freeList.push_back(id.index);
    }

    // The slots may have moved or grown: resolve reads them through detail::objectSlots.
    void publish() { detail::objectSlots = {slots.data(), static_cast<std::uint32_t>(slots.size())}; }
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

} // namespace engine
