#pragma once

// Turns the contact manifolds of each step into enter / stay / exit hooks.

#include "engine/physics/Collision.h"
#include "engine/scene/Ref.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

class btDispatcher;
class btCollisionObject;

namespace engine::detail {

struct ColliderRecord;

class ContactTracker {
public:
    // Reads this step's manifolds and works out the hooks to call.
    void collect(btDispatcher& dispatcher);
    // Calls the hooks worked out by collect, then the exits queued by forget.
    void dispatch();
    // The collider leaves the world: its trigger contacts end (the other side is told at the
    // next dispatch or flush) and its collisions are forgotten.
    void forget(const Collider& collider);
    // Calls the queued exits of colliders that went away (before their memory is released).
    void flushExits();
    // Drops everything without calling hooks (the world is going away).
    void clear();

private:
    enum class EventKind { None, CollisionEnter, TriggerEnter, TriggerStay, TriggerExit };
    struct Pair {
        Collider* a = nullptr;
        Collider* b = nullptr;
        ObjectId idA, idB;
        bool trigger = false;
        bool announced = false; // the enter hooks were called
        std::uint64_t seenStep = 0;
    };
    struct Event {
        EventKind kind;
        std::uint64_t key;
        Collider* a;
        Collider* b;
        ObjectId idA, idB;
        common::Vec3 relativeVelocity;      // b's minus a's
        common::Vec3 relativeVelocityStepBefore;
        std::vector<ContactPoint> contacts; // as seen from a
        bool aGone = false;                 // exits of colliders that left the world
        bool bGone = false;
    };

    void run(Event& e, bool aGone, bool bGone);
    static void tell(Collider& self, Collider& other, EventKind kind, const Collision* collision);

    std::unordered_map<std::uint64_t, Pair> pairs_;
    std::vector<Event> events_;
    std::vector<Event> exits_;
    std::unordered_map<std::uint64_t, std::size_t> eventOf_; // this step's event of each pair
    std::uint64_t step_ = 0;
};

} // namespace engine::detail
