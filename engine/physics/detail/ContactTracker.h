#pragma once

// Turns the contact manifolds of each step into enter / stay / exit hooks.

#include "engine/physics/Collision.h"
#include "engine/scene/Ref.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

class btDispatcher;
class btCollisionObject;
class btManifoldPoint;
class btPersistentManifold;

namespace engine {
class Component;
class Node;
class Scene;
}

namespace engine::detail {

struct ColliderRecord;

class ContactTracker {
public:
    // The scene whose world's contacts these are.
    explicit ContactTracker(const Scene& scene) : scene_(scene) {}

    // Reads this step's manifolds and works out the hooks to call. recordsVersion: the world's
    // version of its records (what a collision object and a child index stand for).
    void collect(btDispatcher& dispatcher, std::uint64_t recordsVersion);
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
    // Whether a side of a trigger pair has a stay hook on its node or its body's node, as
    // last looked: good while the scene gets no new trigger listener and the side keeps its
    // body (most overlaps go on for many steps, told to nobody on one side or both).
    struct StayListeners {
        std::uint64_t version = 0; // the scene's trigger-listener version plus one; 0: not looked
        const Node* bodyNode = nullptr;
        bool heard = false;
        bool holdsFor(std::uint64_t v, const Node* node) const { return version == v && bodyNode == node; }
    };
    struct Pair {
        Collider* a = nullptr;
        Collider* b = nullptr;
        ObjectId idA, idB;
        bool trigger = false;
        bool announced = false; // the enter hooks were called
        std::uint64_t seenStep = 0;
        // This step's event of the pair, when eventStep is this step.
        std::uint64_t eventStep = 0;
        std::size_t event = 0;
        StayListeners stayA, stayB;
    };
    // The pair of a manifold's contact point, worked out once for the points that follow it
    // with the same child shapes.
    struct PointPair {
        bool seen = false; // worked out for this manifold
        int index0 = 0, index1 = 0;
        bool wanted = false; // a pair that can report something
        bool flip = false;   // the manifold's first body is the pair's b
        bool trigger = false;
        ColliderRecord* a = nullptr;
        ColliderRecord* b = nullptr;
        // The sides' bodies' nodes (null: no body), fixed while the records are.
        const Node* bodyNodeA = nullptr;
        const Node* bodyNodeB = nullptr;
        ObjectId idA, idB;
        std::uint64_t key = 0;
        Pair* pair = nullptr; // as found in pairs_, null when it has none
        bool done = false;    // seen this step, and its further points add nothing
    };
    // A manifold's pair as last worked out, at the manifold's place in the dispatcher's list:
    // good while that place holds the same manifold between the same objects and the world's
    // records did not change since (most pairs go on touching for many steps); its Pair is
    // found again when pairs_ changed (`pairs`).
    struct ManifoldLook {
        const btPersistentManifold* manifold = nullptr; // only compared, never followed
        const btCollisionObject* body0 = nullptr;
        const btCollisionObject* body1 = nullptr;
        std::uint64_t records = 0;
        std::uint64_t pairs = 0;
        PointPair found;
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
        // The pair and the sides' records as collect left them: good while no pair was
        // forgotten since (a collider leaving the world ends its pairs).
        Pair* pair = nullptr;
        const ColliderRecord* recordA = nullptr;
        const ColliderRecord* recordB = nullptr;
    };

    void lookUp(PointPair& p, const btPersistentManifold& m, int index0, int index1);
    void lookUpAgain(ManifoldLook& look, PointPair& p, const btPersistentManifold& m, int index0, int index1,
                     std::uint64_t records);
    Pair* findPair(std::uint64_t key);
    void note(PointPair& p, const btManifoldPoint& pt);
    Pair& begin(PointPair& p);
    static void addContact(Event& hit, const PointPair& p, const btManifoldPoint& pt);
    void addEvent(EventKind kind, Pair& pair, const PointPair& p);
    // Nobody on either side of the trigger pair hears its stay, as last looked.
    bool unheard(const Pair& pair, const PointPair& p) const;
    Pair* pairOf(const Event& e);
    void run(Event& e, bool aGone, bool bGone);
    void tellStay(Event& e, Pair* pair);
    bool heardStaying(StayListeners& listeners, Collider& side, const ColliderRecord* record) const;
    // The scene's trigger-listener version plus one, the version a side's StayListeners are
    // good for (0 stands for "never looked").
    std::uint64_t stayVersion() const;
    static bool hasStayHook(const Node& node);
    static bool heardBy(const Component& c, EventKind kind);
    static void tell(Collider& self, Collider& other, EventKind kind, const Collision* collision);

    const Scene& scene_;
    std::unordered_map<std::uint64_t, Pair> pairs_;
    std::uint64_t pairsVersion_ = 0; // counts the pairs made and dropped
    std::vector<ManifoldLook> looks_;
    std::vector<Event> events_;
    std::vector<Event> exits_;
    std::uint64_t step_ = 0;
    std::uint64_t forgets_ = 0; // pairs ended by forget: a Pair* held across a hook may be gone
    std::uint64_t collectedForgets_ = 0; // forgets_ as the last collect ended
};

} // namespace engine::detail
