#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/Rope.h"
#include "engine/physics/detail/BulletMath.h"
#include "engine/physics/detail/World.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

#include <BulletSoftBody/btSoftRigidDynamicsWorld.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace engine::detail {

namespace {

float safeDivide(float a, float b) { return b != 0.0f ? a / b : 0.0f; }

// Writes a node's world pose through its local pose, with one walk up for the parent.
void setWorldPose(Node& node, common::Vec3 p, common::Quat q) {
    if (const Node* parent = node.parent()) {
        const Node::WorldPose pp = parent->worldPose();
        const common::Quat inv = pp.rotation.inverse();
        const common::Vec3 local = inv * (p - pp.position);
        node.setLocalPose({safeDivide(local.x, pp.scale.x), safeDivide(local.y, pp.scale.y),
                           safeDivide(local.z, pp.scale.z)},
                          inv * q);
    } else {
        node.setLocalPose(p, q);
    }
}

// Summed over every world: benchmarks read it around whole runs that reload their scenes.
std::chrono::nanoseconds libraryStepTotal{0};

// Most objects keep their state from step to step: Bullet's setter is out of line.
void rest(const btCollisionObject& object, int state) {
    if (object.getActivationState() != state) object.forceActivationState(state);
}

int depthOf(const Node& node) {
    int d = 0;
    for (const Node* n = node.parent(); n; n = n->parent()) ++d;
    return d;
}

} // namespace

void World::step(float dt) {
    refreshListeners();
    refreshStructure();
    pushPoses(true);
    // Joints and ropes hold their bodies as they are after the push.
    buildPendingJoints();
    buildPendingRopes();
    wakeBodiesJoinedToMovers();
    // One step of exactly dt: the engine's clock does the fixed stepping.
    const auto libraryStart = std::chrono::steady_clock::now();
    dynamics_->stepSimulation(dt, 0, dt);
    libraryStepTotal += std::chrono::steady_clock::now() - libraryStart;
    movedAsleep_.clear();  // the step refreshed every bound
    if (!ropes_.empty()) {
        softInfo_->m_sparsesdf.GarbageCollect();
        tetherRopeBalls();
    }
    pullPoses();
    contacts_.collect(*dispatcher_, recordsVersion_);
    contacts_.dispatch();
}

std::chrono::nanoseconds World::libraryStepTime() { return libraryStepTotal; }

void World::wakeBodiesJoinedToMovers() {
    // Bullet wakes what a moving kinematic body touches, but not what hangs on it by a joint:
    // kinematic bodies stay out of its islands. A body asleep on such a joint would stay where
    // it fell asleep while its anchor drives off. A dynamic partner woken here wakes the rest
    // of its island (the other bodies joined to it) in the same step.
    if (kinematicMovers_ == 0) return;
    if (drivenJointsStale_) findDrivenJoints();
    auto moving = [](const BodyRecord* b) { return b && b->kinematic && b->moving; };
    auto wake = [](BodyRecord* b) {
        if (b && !b->kinematic && !b->rb->isActive()) b->rb->activate(true);
    };
    for (const JointRecord* j : drivenJoints_) {
        if (moving(j->a)) wake(j->b);
        if (moving(j->b)) wake(j->a);
    }
}

void World::findDrivenJoints() {
    drivenJoints_.clear();
    auto kinematic = [](const BodyRecord* b) { return b && b->kinematic; };
    auto dynamic = [](const BodyRecord* b) { return b && !b->kinematic; };
    for (const auto& j : joints_)
        if (j->constraint && ((kinematic(j->a) && dynamic(j->b)) || (kinematic(j->b) && dynamic(j->a))))
            drivenJoints_.push_back(j.get());
    drivenJointsStale_ = false;
}

void World::endOfFrame() { contacts_.flushExits(); }

void World::pushPoses(bool beforeStep) {
    // Index loops: a body pushed is noted again (already listed, so nothing is added).
    for (std::size_t i = 0; i < movedBodies_.size(); ++i) {
        BodyRecord& b = *movedBodies_[i];
        if (b.inWorld) pushBody(b);
        b.listed = false;
    }
    movedBodies_.clear();
    for (ColliderRecord* c : refreshing_) placeCollider(*c);
    for (ColliderRecord* c : changed_) placeCollider(*c);
    refreshing_.clear();
    if (beforeStep) {
        kinematicMovers_ = 0;
        std::erase_if(awake_, [this](BodyRecord* b) {
            settleBody(*b);
            return !b->awake;
        });
        std::erase_if(resting_, [this](ColliderRecord* c) {
            if (!c->objectInWorld) {
                c->resting = false;
            } else if (c->owner) {
                restRider(*c);
            } else {
                // Awake for the step after a move; asleep after that until moved again.
                c->resting = c->movedSinceStep;
                restStatic(*c);
            }
            return !c->resting;
        });
    }
    for (auto& rp : ropes_) {
        RopeRecord& r = *rp;
        if (!r.soft || r.soft->m_nodes.size() == 0) continue;
        // Without an anchor the rope hangs from its own node, and goes where that node goes.
        const Node* anchor = r.rope->anchor.get();
        btSoftBody::Node& first = r.soft->m_nodes[0];
        first.m_x = toBt((anchor ? *anchor : r.rope->node()).position());
        first.m_q = first.m_x;
    }
}

inline void World::pushBody(BodyRecord& b) {
    const Node& node = b.body->node();
    if (b.kinematic) {
        // Only the target pose: Bullet derives the velocity that pushes what is in the way
        // from the pose of the previous step. A node that did not move leaves it as it is.
        if (b.pushedAt != node.worldVersion()) {
            b.rb->setWorldTransform(timesMove(worldTransform(node), b.centerOfMass.getOrigin()));
            b.pushedSinceStill = true;
            placed(*b.rb);
            b.pushedAt = node.worldVersion();
            keepAwake(b);
        }
    } else if (!b.simulated || node.transformVersion() != b.syncedVersion) {
        teleport(b);
    }
}

void World::placeCollider(ColliderRecord& c) {
    if (!c.objectInWorld) return;
    const Node& node = c.collider->node();
    if (c.placedAt == node.worldVersion()) return;
    const btTransform t = product(worldTransform(node), c.built.offset);
    if (!samePose(t, c.object->getWorldTransform())) {
        c.object->setWorldTransform(t);
        placed(*c.object);
        markMoved(c);
    }
    c.placedAt = node.worldVersion();
}

inline void World::settleBody(BodyRecord& b) {
    if (!b.inWorld) {
        b.awake = false;
        return;
    }
    if (b.kinematic) restKinematic(b);
    b.velocityStepBefore = b.velocityBeforeStep;
    b.velocityBeforeStep = fromBt(b.rb->getLinearVelocity());
    // Asleep, a body keeps its velocity (a dynamic one at rest, a kinematic one what Bullet
    // last worked out) until something wakes it, which lists it again.
    b.awake = b.rb->isActive() || !(b.velocityBeforeStep == b.velocityStepBefore);
}

inline void World::restKinematic(BodyRecord& b) {
    // A kinematic body that stands still sleeps, so that what rests on it may sleep too:
    // Bullet wakes whatever an awake kinematic body touches, every step. It sleeps only after
    // two still steps, when the velocity Bullet last worked out for it came from a pose that
    // did not change; it keeps that velocity while asleep. Moved again, it wakes before the
    // step, and what it touches wakes with it.
    btRigidBody& rb = *b.rb;
    const bool still =
        !b.pushedSinceStill || samePose(rb.getWorldTransform(), rb.getInterpolationWorldTransform());
    b.pushedSinceStill = !still;
    b.stillSteps = still ? b.stillSteps + 1 : 0;
    b.moving = !still;
    kinematicMovers_ += b.moving;
    if (b.stillSteps >= 2) {
        // Forced: a kinematic body's state keeps it from sleeping by any other way.
        if (rb.getActivationState() != ISLAND_SLEEPING) rb.forceActivationState(ISLAND_SLEEPING);
    } else if (rb.getActivationState() != DISABLE_DEACTIVATION) {
        rb.forceActivationState(DISABLE_DEACTIVATION);
    }
}

void World::restStatic(ColliderRecord& c) {
    // A static collider sleeps, as Bullet's own static bodies do: Bullet works out every pair
    // with an awake side each step, and a static object that never sleeps keeps every body
    // resting on it in that count. It is awake for the step after it was placed or moved, so
    // that it meets what lies where it went, asleep or not; like any static object it wakes
    // nothing.
    rest(*c.object, c.movedSinceStep ? ACTIVE_TAG : ISLAND_SLEEPING);
    c.movedSinceStep = false;
}

void World::restRider(ColliderRecord& c) {
    // A trigger riding on a body sleeps while the body sleeps and it did not move (a pinned
    // axe's): Bullet works out a pair only while one side is awake, and between two sides at
    // rest it would find what it found the step before.
    const bool awake = c.movedSinceStep || c.owner->rb->isActive();
    rest(*c.object, awake ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    c.movedSinceStep = false;
}

void World::sortBodiesByDepth() {
    // Depths change only with the hierarchy; a new body joins at the end of the list.
    if (sortedAt_ == scene_.hierarchyVersion() && sortedBodies_ == bodiesAdded_) return;
    sortedAt_ = scene_.hierarchyVersion();
    sortedBodies_ = bodiesAdded_;
    dynamicBodiesStale_ = true;
    bool sorted = true;
    int last = -1;
    for (auto& b : bodies_) {
        b->depth = depthOf(b->body->node());
        if (b->depth < last) sorted = false;
        last = b->depth;
    }
    if (!sorted)
        std::stable_sort(bodies_.begin(), bodies_.end(), [](const auto& a, const auto& b) { return a->depth < b->depth; });
}

void World::pullPoses() {
    // Parents first: a child's local pose is worked out from its parent's new pose.
    sortBodiesByDepth();
    if (dynamicBodiesStale_) {
        dynamicBodies_.clear();
        for (auto& b : bodies_)
            if (!b->kinematic) dynamicBodies_.push_back(b.get());
        dynamicBodiesStale_ = false;
    }
    for (BodyRecord* bp : dynamicBodies_) {
        BodyRecord& b = *bp;
        if (!b.inWorld) continue;
        Node& node = b.body->node();
        // A body that did not move (asleep, resting) under a parent that did not move: the
        // node already has the local pose this would write.
        const std::uint32_t parentVersion = node.parent() ? node.parent()->worldVersion() : 0;
        if (b.rb->isActive()) keepAwake(b);
        if (b.pulled && node.transformVersion() == b.syncedVersion && parentVersion == b.pulledParentVersion &&
            samePose(b.rb->getWorldTransform(), b.pulledFrom))
            continue;
        keepAwake(b);
        const btTransform t = product(b.rb->getWorldTransform(), b.fromCenter);
        pulling_ = &b;
        setWorldPose(node, fromBt(t.getOrigin()), fromBt(t.getRotation()));
        pulling_ = nullptr;
        b.syncedVersion = node.transformVersion();
        b.simulated = true;
        b.pulledFrom = b.rb->getWorldTransform();
        b.pulledParentVersion = node.parent() ? node.parent()->worldVersion() : 0;
        b.pulled = true;
    }
    for (auto& rp : ropes_) {
        RopeRecord& r = *rp;
        auto& points = r.rope->points_;
        if (!r.soft) {
            points.clear();
            continue;
        }
        points.resize(static_cast<std::size_t>(r.soft->m_nodes.size()));
        for (int i = 0; i < r.soft->m_nodes.size(); ++i) points[static_cast<std::size_t>(i)] = fromBt(r.soft->m_nodes[i].m_x);
    }
}

// ---- ray casts -------------------------------------------------------------------------

void World::refreshBounds() {
    // Bullet's pass before a step refreshes every object's bounds. Since the last one, only
    // awake objects and those the layer moved while asleep can have other bounds: the same
    // refreshes, in the same order, leave the broadphase exactly as that pass would.
    const btCollisionObjectArray& objects = dynamics_->getCollisionObjectArray();
    for (int i = 0; i < objects.size(); ++i) {
        btCollisionObject* o = objects[i];
        if (o->isActive() || std::find(movedAsleep_.begin(), movedAsleep_.end(), o) != movedAsleep_.end())
            dynamics_->updateSingleAabb(o);
    }
    movedAsleep_.clear();
}

namespace {

// Beyond this a ray of "unlimited" length stops: Bullet needs a finite end point.
constexpr float kFarthestRay = 1.0e6f;

struct RayFilter final : btCollisionWorld::ClosestRayResultCallback {
    std::uint32_t mask;
    bool triggers;
    ColliderRecord* hitCollider = nullptr;

    RayFilter(const btVector3& from, const btVector3& to, std::uint32_t m, bool t)
        : ClosestRayResultCallback(from, to), mask(m), triggers(t) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        switch (static_cast<ObjectKind>(o->getUserIndex())) {
        case ObjectKind::Body:
            return true;
        case ObjectKind::Standalone:
            // A collider of its own that the ray would not see is never tested at all (a
            // body's parts are told apart only where the ray meets them).
            return sees(*static_cast<const ColliderRecord*>(o->getUserPointer()));
        default:
            return false;
        }
    }

    bool sees(const ColliderRecord& c) const {
        return (!c.trigger || triggers) && ((mask >> c.collider->node().layer()) & 1u);
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        const int index = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        ColliderRecord* c = World::colliderOf(r.m_collisionObject, index);
        if (!c || !sees(*c)) return m_closestHitFraction;
        hitCollider = c;
        return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
    }
};

} // namespace

bool World::raycast(common::Vec3 origin, common::Vec3 direction, physics::RayHit& hit, float maxDistance,
                    std::uint32_t layerMask, physics::TriggerQuery triggers) {
    const common::Vec3 dir = direction.normalized();
    if (!origin.isFinite() || !direction.isFinite() || dir == common::Vec3::zero() || std::isnan(maxDistance) ||
        maxDistance <= 0.0f)
        return false;
    const float length = std::min(maxDistance, kFarthestRay);
    // Queries see what game code changed since the last step.
    refreshListeners();
    refreshStructure();
    pushPoses(false);
    buildPendingJoints();
    buildPendingRopes();
    refreshBounds();

    const btVector3 from = toBt(origin);
    const btVector3 to = toBt(origin + dir * length);
    RayFilter cb(from, to, layerMask, triggers == physics::TriggerQuery::Collide);
    dynamics_->rayTest(from, to, cb);
    if (!cb.hasHit() || !cb.hitCollider) return false;
    hit.point = fromBt(cb.m_hitPointWorld);
    hit.normal = fromBt(cb.m_hitNormalWorld).normalized();
    hit.distance = cb.m_closestHitFraction * length;
    hit.collider = cb.hitCollider->collider;
    hit.node = &hit.collider->node();
    hit.body = cb.hitCollider->owner ? cb.hitCollider->owner->body : nullptr;
    return true;
}

} // namespace engine::detail
