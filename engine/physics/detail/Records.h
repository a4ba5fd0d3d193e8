#pragma once

// What the physics world keeps for each live physics component. Owned by detail::World;
// the component holds a plain pointer to its record while it is live.

#include "engine/physics/detail/ShapeBuilder.h"
#include "engine/scene/NodeWatch.h"
#include "engine/scene/Ref.h"

#include <LinearMath/btTransform.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class btCollisionObject;
class btCompoundShape;
class btRigidBody;
class btSoftBody;
class btTypedConstraint;

namespace engine {
class Collider;
class Component;
class Node;
class RigidBody;
class Rope;
}

namespace engine::detail {

struct BodyRecord;
class World;

// What a Bullet collision object's user index says it belongs to.
enum class ObjectKind : int { None = 0, Body = 1, Standalone = 2, Rope = 3 };

struct ColliderRecord {
    Collider* collider = nullptr;
    World* world = nullptr;
    // Which came first: the world's list of colliders is in this order.
    std::uint64_t order = 0;
    // On the world's list of colliders that may have changed (World::note).
    bool listed = false;
    // Listed only because its node or one above it moved (World::noteMoved): the refresh looks
    // at its place in its body alone.
    bool movedOnly = false;
    // On the world's list of colliders whose sleep state is looked at before each step.
    bool resting = false;
    // The body this collider is part of (solid) or follows (trigger); null when static.
    BodyRecord* owner = nullptr;
    // The nodes from the collider's node up to the owner's node (or to the root when
    // static), to notice reparenting.
    std::vector<const Node*> chain;
    BuiltShape built;
    // built.offset is the identity to the bit: a product with it is left out.
    bool plainOffset = true;
    ShapeKey key;
    // The node's world scale, read again only after a scale was written on it or above it
    // (or the hierarchy changed).
    common::Vec3 scale;
    bool scaleStale = true;
    int kind = 0;          // shapeKindOf(*collider)
    bool trigger = false;  // as built into the world
    int layer = 0;         // as built into the world
    // A component on the collider's node or its body's node hears trigger hooks: trigger
    // contacts of this collider are worked out (pairs nobody would hear of are never made).
    bool heard = false;
    bool reportedProblem = false;
    bool assigned = false; // placed in the world (as a part, a standalone object or inert)
    // A solid part on its body's own node: it moves with the body, nothing of it to place.
    bool onBodyNode = false;
    // A static collider or a trigger has a collision object of its own.
    std::unique_ptr<btCollisionObject> object;
    bool objectInWorld = false;
    // The pose of the shape relative to the owner's node (solid parts of a body).
    btTransform inBody = btTransform::getIdentity();
    // The world versions of the node and of the owner's node when inBody was last checked.
    std::optional<std::pair<std::uint32_t, std::uint32_t>> inBodyAt;
    // The node's world version when the collision object was last placed from it.
    std::optional<std::uint32_t> placedAt;
    // Placed or moved since the last step (a trigger on a body also: newly heard or put on
    // another layer): awake for that step, a static collider for that step only.
    bool movedSinceStep = false;
    int childIndex = -1;

    bool hasShape() const { return built.shape != nullptr; }
};

struct BodyRecord {
    RigidBody* body = nullptr;
    World* world = nullptr;
    // On the world's list of bodies whose node may have moved or been written.
    bool listed = false;
    // On the world's list of bodies awake or not yet settled (World::keepAwake).
    bool awake = false;
    std::unique_ptr<btRigidBody> rb;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btCollisionShape> emptyShape;
    std::vector<ColliderRecord*> solids;
    std::vector<ColliderRecord*> parts;    // the solids with a shape, in compound child order
    std::vector<ColliderRecord*> triggers;
    // Bullet's body sits at the centre of mass; this is where that is in the node's frame.
    // Its basis is the identity, which the push and a teleport rely on (timesMove).
    btTransform centerOfMass = btTransform::getIdentity();
    btTransform fromCenter = btTransform::getIdentity();  // centerOfMass.inverse()
    // The node's world transform, its inverse, and the node's world version they are of: the
    // parts on nodes of their own are placed in the body with the inverse.
    btTransform nodeWorld = btTransform::getIdentity();
    btTransform toNode = btTransform::getIdentity();
    std::optional<std::uint32_t> nodeWorldAt;
    bool inWorld = false;
    bool kinematic = false;                // as built
    int layer = 0;                         // as built
    bool heard = false;                    // the body's node or one of its parts' nodes hears triggers
    // The node's transform version after our own last write: any other value is a teleport.
    std::uint32_t syncedVersion = 0;
    // A kinematic body: the node's world version when the body was last placed from it, and
    // how many steps in a row it has not moved (after two it sleeps, see World::pushPoses).
    std::optional<std::uint32_t> pushedAt;
    int stillSteps = 0;
    // A kinematic body pushed to another pose for the coming step (World::restKinematic).
    bool moving = false;
    // Pushed since it was last found still: until then its pose and Bullet's pose of the step
    // before are known to be the same (only a push parts them; Bullet's step and a teleport
    // set both).
    bool pushedSinceStill = false;
    // A dynamic body: the Bullet pose and the parent's world version its node was last
    // written from; the same again would write the same local pose.
    btTransform pulledFrom;
    std::uint32_t pulledParentVersion = 0;
    bool pulled = false;
    // False until the first step has moved the body: until then it starts wherever its node
    // is, also when only a parent moved (a copy placed after it was made).
    bool simulated = false;
    // Linear velocity before this step and before the one before it: a contact that Bullet
    // saw coming a step early has already slowed the body by the time it touches.
    common::Vec3 velocityBeforeStep;
    common::Vec3 velocityStepBefore;
    int depth = 0;
    bool reportedInert = false;
    // On the world's list of bodies whose compound's bounds must be worked out again after
    // parts moved within it (World::refreshStructure).
    bool reshaped = false;
};

// The records that depend on one node, as its watch: told of the node's changes, it lists them
// with the world.
struct NodeRecords final : NodeWatch {
    World* world = nullptr;
    Node* node = nullptr;
    std::vector<ColliderRecord*> colliders;
    std::vector<BodyRecord*> bodies;
    // False only while every collider here is a solid part on its body's own node, which a
    // move of the node leaves as it is: then a move does not look at them (World::nodeMoved).
    bool collidersMove = false;

    void nodeMoved() override;
    void nodeRescaled() override;
    void layerChanged() override;
};

enum class JointKind { Fixed, Ragdoll };

struct JointRecord {
    Component* joint = nullptr;
    JointKind kind = JointKind::Fixed;
    std::unique_ptr<btTypedConstraint> constraint;
    BodyRecord* a = nullptr;
    BodyRecord* b = nullptr;  // null: held to the world
    bool reportedInert = false;
};

struct RopeRecord {
    Rope* rope = nullptr;
    std::unique_ptr<btSoftBody> soft;
    BodyRecord* ball = nullptr;
    int layer = 0;
    bool reportedProblem = false;
};

} // namespace engine::detail
