#pragma once

// The Bullet side of a scene's physics world: every live physics component's Bullet objects,
// the node <-> body synchronisation, joints, ropes, ray casts and the contact hooks.

#include "common/Vec3.h"
#include "engine/mesh/Mesh.h"
#include "engine/physics/Physics.h"
#include "engine/physics/detail/ContactTracker.h"
#include "engine/physics/detail/Records.h"

#include <BulletCollision/BroadphaseCollision/btOverlappingPairCache.h>
#include <BulletCollision/CollisionDispatch/btCollisionObject.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

class btBroadphaseInterface;
struct btDispatcherInfo;
class btCollisionDispatcher;
class btSequentialImpulseConstraintSolver;
class btSoftRigidDynamicsWorld;
struct btSoftBodyWorldInfo;

namespace engine {
class Scene;
}

namespace engine::detail {

class PairSide;

class World {
public:
    explicit World(Scene& scene);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // Components join in onEnable and leave in onDisable.
    BodyRecord* addBody(RigidBody& body);
    void removeBody(BodyRecord* record);
    ColliderRecord* addCollider(Collider& collider);
    void removeCollider(ColliderRecord* record);
    JointRecord* addJoint(Component& joint, JointKind kind);
    void removeJoint(JointRecord* record);
    RopeRecord* addRope(Rope& rope);
    void removeRope(RopeRecord* record);

    // Applied at once, so that a push right after a switch to dynamic takes effect.
    void rebuildBody(BodyRecord& record);
    // Drag, gravity and axis locks, which need no rebuild.
    void applyMotionSettings(BodyRecord& record);
    // The collider switched between trigger and solid.
    void triggerChanged(ColliderRecord& record);
    // Places the body at its node's pose now (teleport), keeping its velocity.
    void teleport(BodyRecord& record);
    // A shape field, the material or any field through fields() of the collider was written.
    void colliderChanged(ColliderRecord& record) { note(record); }
    // Game code woke the body or wrote its velocity.
    void bodyTouched(BodyRecord& record) { keepAwake(record); }
    // What a node's watch hears (NodeRecords).
    void nodeMoved(const NodeRecords& node) {
        if (node.collidersMove)
            for (ColliderRecord* c : node.colliders)
                if (!c->onBodyNode) noteMoved(*c);
        for (BodyRecord* b : node.bodies)
            if (b != pulling_) noteBody(*b);
    }
    void nodeRescaled(const NodeRecords& node);
    void nodeLayerChanged(const NodeRecords& node);

    // One physics step: push kinematic poses, step once, pull dynamic poses, dispatch.
    void step(float dt);
    void endOfFrame();
    // Inside Bullet's own step, every world of the process together.
    static std::chrono::nanoseconds libraryStepTime();

    bool raycast(common::Vec3 origin, common::Vec3 direction, physics::RayHit& hit, float maxDistance,
                 std::uint32_t layerMask, physics::TriggerQuery triggers);
    void setGravity(common::Vec3 g);
    common::Vec3 gravity() const { return gravity_; }
    void setLayerCollision(int a, int b, bool collide);
    bool layersCollide(int a, int b) const;

    Bounds boundsOf(const ColliderRecord& record) const;

    // Which collider a contact or ray hit on `object` (child `index` of a compound) belongs to.
    static ColliderRecord* colliderOf(const btCollisionObject* object, int index);

private:
    struct PairFilter final : btOverlapFilterCallback {
        const World* world = nullptr;
        bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
    };
    bool pairWanted(const PairSide& a, const PairSide& b) const;

    // Change lists. A collider or body on them is looked at in the coming step (or ray cast);
    // one off them is known to be as it was when last looked at.
    void note(ColliderRecord& c) {
        c.movedOnly = false;
        if (c.listed) return;
        c.listed = true;
        changed_.push_back(&c);
    }
    // Nothing but the pose of its node changed. No node moves while the refresh goes over the
    // list, so a collider it has yet to look at keeps what it was listed for.
    void noteMoved(ColliderRecord& c) {
        if (c.listed) return;
        c.listed = true;
        c.movedOnly = true;
        changed_.push_back(&c);
    }
    void noteBody(BodyRecord& b) {
        if (b.listed) return;
        b.listed = true;
        movedBodies_.push_back(&b);
    }
    void keepAwake(BodyRecord& b) {
        if (b.awake) return;
        b.awake = true;
        awake_.push_back(&b);
    }
    // Awake for the coming step (World::restStatic, restRider).
    void markMoved(ColliderRecord& c) {
        c.movedSinceStep = true;
        if (c.resting) return;
        c.resting = true;
        resting_.push_back(&c);
    }
    void watch(Node& node, ColliderRecord* c, BodyRecord* b);
    // After a collider's onBodyNode was set (only assignOwner sets it, after any detach):
    // whether some collider of its node is listed when the node moves.
    static void recountCollidersMove(const Node& node);
    void unwatch(Node& node, const ColliderRecord* c, const BodyRecord* b);

    // Structure.
    BodyRecord* ownerFor(const Node& node) const;
    void assignOwner(ColliderRecord& c);
    void detachFromOwner(ColliderRecord& c);
    bool chainIntact(const ColliderRecord& c) const;
    void takeOutOfWorld(BodyRecord& b);
    void rebuildDirty();
    void reassignBelow(const Node& node);
    bool ensureShape(ColliderRecord& c, common::Vec3 scale);
    void placeStandalone(ColliderRecord& c);
    void removeStandalone(ColliderRecord& c);
    void refreshStructure();
    void refreshCollider(ColliderRecord& c);
    void placeInBody(ColliderRecord& c);
    void dropJointsOf(const BodyRecord& body);
    void buildPendingJoints();
    void buildJoint(JointRecord& j);
    void wakeBodiesJoinedToMovers();
    void findDrivenJoints();
    void dropRopesOf(const BodyRecord& body);
    void buildPendingRopes();
    void tetherRopeBalls();
    void readd(btCollisionObject& object);
    // The layer moved an object in the world: one asleep is noted for refreshBounds.
    void placed(btCollisionObject& object) {
        if (!object.isActive()) movedAsleep_.push_back(&object);
    }
    // Bounds as Bullet's own pass before a step would leave them, for a query between steps.
    void refreshBounds();
    // Trigger listeners.
    bool colliderHeard(const ColliderRecord& c) const;
    bool bodyHeard(const BodyRecord& b) const;
    void refreshListeners();
    static void nearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info);

    // Poses.
    void pushPoses(bool beforeStep);
    // Inline (in WorldStep.cpp, their one caller's file): called for every moved or awake body,
    // each step, they share the push's saved registers instead of saving their own each time.
    inline void pushBody(BodyRecord& b);
    inline void settleBody(BodyRecord& b);
    inline void restKinematic(BodyRecord& b);
    void placeCollider(ColliderRecord& c);
    void restStatic(ColliderRecord& c);
    void restRider(ColliderRecord& c);
    void pullPoses();
    void sortBodiesByDepth();

    Scene& scene_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btBroadphaseInterface> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<btSoftBodyWorldInfo> softInfo_;
    std::unique_ptr<btSoftRigidDynamicsWorld> dynamics_;
    PairFilter filter_;

    std::vector<std::unique_ptr<BodyRecord>> bodies_;     // parents before children after each sort
    std::vector<std::unique_ptr<ColliderRecord>> colliders_;  // in `order`
    std::uint64_t collidersAdded_ = 0;
    std::vector<ColliderRecord*> meshColliders_; // their meshes change without telling
    std::vector<std::unique_ptr<NodeRecords>> watched_;
    // Colliders that may have changed since the last refresh, and those the refresh under way
    // looks at (in `order`; placed too by the push that follows).
    std::vector<ColliderRecord*> changed_;
    std::vector<ColliderRecord*> refreshing_;
    std::vector<BodyRecord*> movedBodies_;
    std::vector<BodyRecord*> reshaped_;
    // Bodies whose sleep or velocity bookkeeping may change at the coming step; the rest are
    // asleep with the same velocity as in the two steps before.
    std::vector<BodyRecord*> awake_;
    // Colliders with an object of their own whose sleep state may change at the coming step:
    // every trigger riding on a body, and static colliders moved since the step before.
    std::vector<ColliderRecord*> resting_;
    bool bodyLayersStale_ = false;
    // The dynamic body whose node pullPoses writes: its own write needs no look at the push.
    const BodyRecord* pulling_ = nullptr;
    std::uint64_t materialsSeen_ = ~std::uint64_t{0};
    std::vector<std::unique_ptr<JointRecord>> joints_;
    // Some joint of joints_ may be without its constraint: one added or dropped since the last
    // build, or one waiting for its bodies.
    bool jointsPending_ = false;
    std::vector<std::unique_ptr<RopeRecord>> ropes_;
    std::vector<BodyRecord*> dirty_;  // bodies whose shape or kind must be rebuilt
    // Objects the layer moved while they slept since Bullet last refreshed every bound (only
    // compared with, never followed: one may be gone by now).
    std::vector<const btCollisionObject*> movedAsleep_;
    ContactTracker contacts_;
    // Changes as a record is dropped, a collider is given its owner and kind and a body is
    // rebuilt: what colliderOf finds and the records it finds say stay the same until then.
    std::uint64_t recordsVersion_ = 0;

    common::Vec3 gravity_{0.0f, -9.81f, 0.0f};
    std::array<std::uint32_t, 32> layerMatrix_;  // bit b of row a: layers a and b collide
    std::uint64_t listenersSeen_ = ~std::uint64_t{0}; // the scene's trigger-listener version last looked at
    std::uint64_t hierarchySeen_ = ~std::uint64_t{0}; // the scene's hierarchy version at the last refresh
    std::uint64_t sortedAt_ = ~std::uint64_t{0};      // ... and when bodies_ was last sorted by depth
    int kinematicMovers_ = 0;                         // kinematic bodies moving in the coming step
    // The built joints between a kinematic and a dynamic body, in joints_ order: only these
    // can wake anything. Worked out again after a joint is built or dropped, or a body in
    // the world changes kind.
    std::vector<const JointRecord*> drivenJoints_;
    bool drivenJointsStale_ = true;
    std::uint64_t bodiesAdded_ = 0;                   // bodies that ever joined (removals keep the order)
    std::uint64_t sortedBodies_ = ~std::uint64_t{0};
    // The dynamic bodies of bodies_, in its order: the only ones pullPoses writes. Worked out
    // again after a sort, a body left or a body changed kind.
    std::vector<BodyRecord*> dynamicBodies_;
    bool dynamicBodiesStale_ = true;
};

// The physics world of a live component's scene (created on first use).
World& worldOf(const Component& component);

} // namespace engine::detail
