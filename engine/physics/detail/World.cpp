#include "engine/physics/detail/World.h"

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/detail/BulletMath.h"
#include "engine/physics/detail/PairSide.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

#include <BulletSoftBody/btSoftBodyRigidBodyCollisionConfiguration.h>
#include <BulletSoftBody/btSoftRigidDynamicsWorld.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <sstream>

namespace engine::detail {

namespace {

constexpr int kAllGroups = -1;

float frictionOf(const Collider& c) {
    const PhysicsMaterialRef& m = c.material();
    return m ? std::max(m->friction(), 0.0f) : PhysicsMaterial::kDefaultFriction;
}
float restitutionOf(const Collider& c) {
    const PhysicsMaterialRef& m = c.material();
    return m ? std::clamp(m->bounciness(), 0.0f, 1.0f) : PhysicsMaterial::kDefaultBounciness;
}

// The middle of the parts, weighted by the volume of their bounding boxes.
btTransform centerOfMassOf(const std::vector<ColliderRecord*>& parts) {
    btVector3 sum(0, 0, 0);
    btScalar weight = 0;
    for (const ColliderRecord* c : parts) {
        btVector3 lo, hi;
        c->built.shape->getAabb(btTransform::getIdentity(), lo, hi);
        const btVector3 size = hi - lo;
        const btScalar w = std::max(size.x() * size.y() * size.z(), btScalar(1e-9));
        sum += c->inBody.getOrigin() * w;
        weight += w;
    }
    btTransform t = btTransform::getIdentity();
    if (weight > 0) t.setOrigin(sum / weight);
    return t;
}

// One for the whole process: making it fills its pools of contact manifolds and algorithms,
// some megabytes, which every scene load paid for again. Worlds come one after the other on
// the one thread, and hand everything back to the pools as they go.
btSoftBodyRigidBodyCollisionConfiguration& sharedConfiguration() {
    static btSoftBodyRigidBodyCollisionConfiguration configuration;
    return configuration;
}

// What a world has of Bullet but its broadphase, left by a world that went empty for the next
// one: making them costs more than a scene's bodies (the dispatcher asks the configuration for
// every pair of shape kinds, the soft-body world lays out distance-field tables), and every
// stage reload paid it again. The broadphase is new with each world, so that its objects' ids,
// and with them the order Bullet goes through the pairs in, are a new world's.
struct SpareBullet {
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
    std::unique_ptr<btSoftBodyWorldInfo> softInfo;
    std::unique_ptr<btSoftRigidDynamicsWorld> dynamics;
};

// Made after the shared configuration, so gone before it.
std::unique_ptr<SpareBullet>& spareBullet() {
    static std::unique_ptr<SpareBullet> spare;
    return spare;
}

// As a new one: only ropes fill the table (and count its collections in puid), and walking
// all of its slots costs more than the rest of handing a world on.
void clearDistanceField(btSparseSdf<3>& field) {
    if (field.puid != 0 || field.ncells != 0) field.Reset();
}

bool hearsTriggers(const Node& node) {
    const auto& components = node.components();
    return std::any_of(components.begin(), components.end(),
                       [](const auto& c) { return c->hearsTriggers() && !c->isDestroyed(); });
}

bool nearIdentity(const btTransform& t) {
    const btQuaternion q = t.getRotation();
    return t.getOrigin().length2() < 1e-12f && q.x() * q.x() + q.y() * q.y() + q.z() * q.z() < 1e-12f;
}

} // namespace

World::World(Scene& scene) : scene_(scene), contacts_(scene) {
    useMeanMaterialCombining();

    layerMatrix_.fill(0xFFFFFFFFu);
    btSoftBodyRigidBodyCollisionConfiguration& configuration = sharedConfiguration();
    broadphase_ = std::make_unique<btDbvtBroadphase>();
    filter_.world = this;
    broadphase_->getOverlappingPairCache()->setOverlapFilterCallback(&filter_);
    if (std::unique_ptr<SpareBullet> spare = std::move(spareBullet())) {
        dispatcher_ = std::move(spare->dispatcher);
        solver_ = std::move(spare->solver);
        softInfo_ = std::move(spare->softInfo);
        dynamics_ = std::move(spare->dynamics);
        solver_->reset();
        dynamics_->setBroadphase(broadphase_.get());
        dynamics_->getWorldInfo().m_broadphase = broadphase_.get();
        clearDistanceField(dynamics_->getWorldInfo().m_sparsesdf);
        clearDistanceField(softInfo_->m_sparsesdf);
    } else {
        dispatcher_ = std::make_unique<btCollisionDispatcher>(&configuration);
        dispatcher_->setNearCallback(&World::nearCallback);
        solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
        dynamics_ = std::make_unique<btSoftRigidDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                                               &configuration);
        // Twice Bullet's default: chains of ten bodies (ragdolls) stay together when they land.
        dynamics_->getSolverInfo().m_numIterations = 20;
        softInfo_ = std::make_unique<btSoftBodyWorldInfo>();
        softInfo_->m_dispatcher = dispatcher_.get();
        softInfo_->m_sparsesdf.Initialize();
    }
    dynamics_->setGravity(toBt(gravity_));
    softInfo_->m_broadphase = broadphase_.get();
    softInfo_->m_gravity = toBt(gravity_);
}

World::~World() {
    // The records of the components that left while their scene closed are still here; the
    // components are gone by now: only Bullet objects are touched.
    contacts_.clear();
    for (auto& r : ropes_)
        if (r->soft) dynamics_->removeSoftBody(r->soft.get());
    for (auto& j : joints_)
        if (j->constraint) dynamics_->removeConstraint(j->constraint.get());
    for (auto& b : bodies_) takeOutOfWorld(*b);
    for (auto& c : colliders_) removeStandalone(*c);
    ropes_.clear();
    joints_.clear();
    bodies_.clear();
    colliders_.clear();
    const bool empty = dynamics_->getNumCollisionObjects() == 0 && dynamics_->getNumConstraints() == 0 &&
                       dynamics_->getSoftBodyArray().size() == 0 && dispatcher_->getNumManifolds() == 0;
    if (empty && !spareBullet()) {
        // The broadphase goes with this world: nothing handed on points at it.
        dynamics_->setBroadphase(nullptr);
        dynamics_->getWorldInfo().m_broadphase = nullptr;
        softInfo_->m_broadphase = nullptr;
        spareBullet().reset(new SpareBullet{std::move(dispatcher_), std::move(solver_), std::move(softInfo_),
                                            std::move(dynamics_)});
    }
    dynamics_.reset();
}

// ---- records -------------------------------------------------------------------------

BodyRecord* World::addBody(RigidBody& body) {
    auto rec = std::make_unique<BodyRecord>();
    rec->body = &body;
    rec->world = this;
    rec->emptyShape = std::make_unique<btEmptyShape>();
    btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, rec->emptyShape.get());
    rec->rb = std::make_unique<btRigidBody>(info);
    rec->rb->setUserIndex(static_cast<int>(ObjectKind::Body));
    rec->rb->setUserPointer(rec.get());
    rec->kinematic = body.isKinematic();
    BodyRecord* raw = rec.get();
    bodies_.push_back(std::move(rec));
    ++bodiesAdded_;
    body.record_ = raw;
    watch(body.node(), nullptr, raw);
    // Colliders below now belong to this body unless a nearer body claims them.
    reassignBelow(body.node());
    dirty_.push_back(raw);
    rebuildDirty();
    return raw;
}

void World::removeBody(BodyRecord* rec) {
    if (!rec) return;
    rec->body->record_ = nullptr;
    rec->body->inert_ = false;
    // The whole world goes with its scene (~World): no collider needs a new owner.
    if (scene_.isClosing()) return;
    ++recordsVersion_;
    dropJointsOf(*rec);
    dropRopesOf(*rec);
    takeOutOfWorld(*rec);
    std::vector<ColliderRecord*> owned = rec->solids;
    owned.insert(owned.end(), rec->triggers.begin(), rec->triggers.end());
    for (ColliderRecord* c : owned) detachFromOwner(*c);
    dirty_.erase(std::remove(dirty_.begin(), dirty_.end(), rec), dirty_.end());
    std::erase(movedBodies_, rec);
    std::erase(awake_, rec);
    unwatch(rec->body->node(), nullptr, rec);
    // The colliders fall to a body further up, or become static.
    for (ColliderRecord* c : owned) assignOwner(*c);
    bodies_.erase(std::find_if(bodies_.begin(), bodies_.end(), [&](const auto& b) { return b.get() == rec; }));
    dynamicBodiesStale_ = true;
    rebuildDirty();
}

ColliderRecord* World::addCollider(Collider& collider) {
    auto rec = std::make_unique<ColliderRecord>();
    rec->collider = &collider;
    rec->world = this;
    rec->kind = shapeKindOf(collider);
    rec->order = collidersAdded_++;
    ColliderRecord* raw = rec.get();
    colliders_.push_back(std::move(rec));
    collider.record_ = raw;
    watch(collider.node(), raw, nullptr);
    if (raw->kind == kMesh) meshColliders_.push_back(raw);
    note(*raw);
    assignOwner(*raw);
    rebuildDirty();
    return raw;
}

void World::removeCollider(ColliderRecord* rec) {
    if (!rec) return;
    rec->collider->record_ = nullptr;
    if (scene_.isClosing()) return;
    ++recordsVersion_;
    contacts_.forget(*rec->collider);
    detachFromOwner(*rec);
    for (auto* list : {&changed_, &refreshing_, &resting_, &meshColliders_}) std::erase(*list, rec);
    unwatch(rec->collider->node(), rec, nullptr);
    colliders_.erase(
        std::find_if(colliders_.begin(), colliders_.end(), [&](const auto& c) { return c.get() == rec; }));
    rebuildDirty();
}

void NodeRecords::nodeMoved() { world->nodeMoved(*this); }
void NodeRecords::nodeRescaled() { world->nodeRescaled(*this); }
void NodeRecords::layerChanged() { world->nodeLayerChanged(*this); }

void World::watch(Node& node, ColliderRecord* c, BodyRecord* b) {
    // Only this layer watches nodes.
    auto* records = static_cast<NodeRecords*>(node.watch());
    if (!records) {
        auto made = std::make_unique<NodeRecords>();
        made->world = this;
        made->node = &node;
        records = made.get();
        watched_.push_back(std::move(made));
        node.setWatch(records);
    }
    if (c) {
        records->colliders.push_back(c);
        records->collidersMove = records->collidersMove || !c->onBodyNode;
    }
    if (b) records->bodies.push_back(b);
}

void World::unwatch(Node& node, const ColliderRecord* c, const BodyRecord* b) {
    auto* records = static_cast<NodeRecords*>(node.watch());
    if (!records) return;
    std::erase(records->colliders, c);
    std::erase(records->bodies, b);
    if (!records->colliders.empty() || !records->bodies.empty()) return;
    node.setWatch(nullptr);
    std::erase_if(watched_, [&](const auto& w) { return w.get() == records; });
}

void World::recountCollidersMove(const Node& node) {
    auto* records = static_cast<NodeRecords*>(node.watch());
    if (!records) return;
    records->collidersMove = std::any_of(records->colliders.begin(), records->colliders.end(),
                                         [](const ColliderRecord* c) { return !c->onBodyNode; });
}

void World::nodeRescaled(const NodeRecords& node) {
    for (ColliderRecord* c : node.colliders) {
        c->scaleStale = true;
        note(*c);
    }
}

void World::nodeLayerChanged(const NodeRecords& node) {
    for (ColliderRecord* c : node.colliders) note(*c);
    // Bodies are re-layered in their own order, after the colliders (refreshStructure).
    if (!node.bodies.empty()) bodyLayersStale_ = true;
}

// ---- ownership -----------------------------------------------------------------------

BodyRecord* World::ownerFor(const Node& node) const {
    for (const Node* n = &node; n; n = n->parent())
        for (const auto& comp : n->components())
            if (auto* rb = dynamic_cast<RigidBody*>(comp.get()))
                if (rb->record_) return rb->record_;
    return nullptr;
}

void World::reassignBelow(const Node& node) {
    node.walk(true, [this](const Node& n) {
        // A node whose watch lists no collider has none in this world: its components need no
        // look (a body that goes live before the colliders below it, as every loaded one does).
        const auto* records = static_cast<const NodeRecords*>(n.watch());
        if (!records || records->colliders.empty()) return true;
        for (const auto& comp : n.components())
            if (auto* c = dynamic_cast<Collider*>(comp.get()))
                if (c->record_) assignOwner(*c->record_);
        return true;
    });
}

void World::assignOwner(ColliderRecord& c) {
    const Node& node = c.collider->node();
    BodyRecord* owner = ownerFor(node);
    const bool trigger = c.collider->isTrigger();
    if (c.assigned && owner == c.owner && trigger == c.trigger && chainIntact(c)) return;

    detachFromOwner(c);
    ++recordsVersion_;
    c.owner = owner;
    c.trigger = trigger;
    c.onBodyNode = owner && !trigger && &owner->body->node() == &node;
    recountCollidersMove(node);
    c.layer = node.layer();
    c.chain.clear();
    for (const Node* n = &node; n; n = n->parent()) {
        c.chain.push_back(n);
        if (owner && n == &owner->body->node()) break;
    }
    c.assigned = true;
    c.heard = colliderHeard(c);
    note(c);

    // A collider without a usable shape still belongs where it is, so that it joins in once
    // its mesh gets triangles.
    const bool hasShape = ensureShape(c, node.worldScale());
    if (owner && !trigger) {
        owner->solids.push_back(&c);
        takeOutOfWorld(*owner);
        dirty_.push_back(owner);
    } else {
        if (owner) owner->triggers.push_back(&c);
        if (hasShape) placeStandalone(c);
    }
}

void World::detachFromOwner(ColliderRecord& c) {
    if (!c.assigned) return;
    c.assigned = false;
    removeStandalone(c);
    BodyRecord* owner = c.owner;
    c.owner = nullptr;
    c.onBodyNode = false;
    if (!owner) return;
    auto drop = [&](std::vector<ColliderRecord*>& list) {
        auto it = std::find(list.begin(), list.end(), &c);
        if (it == list.end()) return false;
        list.erase(it);
        return true;
    };
    drop(owner->triggers);
    if (drop(owner->solids)) {
        // The body's shape still points at this collider's: out of the world until rebuilt.
        takeOutOfWorld(*owner);
        dirty_.push_back(owner);
    }
}

bool World::chainIntact(const ColliderRecord& c) const {
    const Node* n = &c.collider->node();
    for (const Node* expected : c.chain) {
        if (n != expected) return false;
        n = n->parent();
    }
    return c.owner || n == nullptr;
}

bool World::ensureShape(ColliderRecord& c, common::Vec3 scale) {
    const bool dynamicOwner = c.owner && !c.trigger && !c.owner->body->isKinematic();
    const ShapeKey key = shapeKeyOf(*c.collider, c.kind, scale, dynamicOwner);
    if (c.built.shape && key == c.key) return true;
    if (!c.built.shape && !c.built.problem.empty() && key == c.key) return false;
    c.key = key;
    c.built = buildShape(*c.collider, key);
    c.plainOffset = exactIdentity(c.built.offset);
    c.placedAt.reset();
    note(c);
    if (c.built.shape) {
        c.reportedProblem = false;
        return true;
    }
    if (!c.reportedProblem) {
        logWarning(std::string(c.collider->typeName()) + " on '" + c.collider->node().name() + "': " +
                   c.built.problem + "; the collider is inert");
        c.reportedProblem = true;
    }
    return false;
}

void World::placeStandalone(ColliderRecord& c) {
    if (!c.object) {
        c.object = std::make_unique<btCollisionObject>();
        c.object->setUserIndex(static_cast<int>(ObjectKind::Standalone));
        c.object->setUserPointer(&c);
    }
    btCollisionObject& o = *c.object;
    o.setCollisionShape(c.built.shape.get());
    int flags = c.trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0;
    if (c.owner) {
        // A trigger that rides on a body: moved with it, asleep while it is (World::restRider).
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        o.setActivationState(DISABLE_DEACTIVATION);
    } else {
        flags |= btCollisionObject::CF_STATIC_OBJECT;
    }
    o.setCollisionFlags(flags);
    o.setFriction(frictionOf(*c.collider));
    o.setRestitution(restitutionOf(*c.collider));
    o.setWorldTransform(worldTransform(c.collider->node()) * c.built.offset);
    if (c.objectInWorld) placed(o);
    c.placedAt.reset();
    note(c);
    markMoved(c);
    if (!c.objectInWorld) {
        dynamics_->addCollisionObject(&o, kAllGroups, kAllGroups);
        c.objectInWorld = true;
    }
}

void World::removeStandalone(ColliderRecord& c) {
    if (!c.objectInWorld) return;
    dynamics_->removeCollisionObject(c.object.get());
    c.objectInWorld = false;
}

void World::triggerChanged(ColliderRecord& c) {
    assignOwner(c);
    rebuildDirty();
}

// ---- bodies --------------------------------------------------------------------------

void World::takeOutOfWorld(BodyRecord& b) {
    if (!b.inWorld) return;
    dynamics_->removeRigidBody(b.rb.get());
    b.inWorld = false;
}

void World::rebuildDirty() {
    // Index loop: a rebuild never adds to the list, but keep it safe against that.
    for (std::size_t i = 0; i < dirty_.size(); ++i) {
        BodyRecord* b = dirty_[i];
        if (std::find(dirty_.begin(), dirty_.begin() + static_cast<std::ptrdiff_t>(i), b) !=
            dirty_.begin() + static_cast<std::ptrdiff_t>(i))
            continue;
        rebuildBody(*b);
    }
    dirty_.clear();
}

void World::rebuildBody(BodyRecord& b) {
    ++recordsVersion_;
    takeOutOfWorld(b);
    RigidBody& body = *b.body;
    const Node& node = body.node();
    const Node::WorldPose pose = node.worldPose();
    const btTransform nodeT = toBt(pose);
    const bool kinematic = body.isKinematic();
    const bool wasKinematic = b.kinematic;
    b.kinematic = kinematic;
    if (kinematic != wasKinematic) drivenJointsStale_ = dynamicBodiesStale_ = true;

    // The parts, with their shapes as this kind of body needs them (a mesh is a hull on a
    // dynamic body).
    b.parts.clear();
    for (ColliderRecord* c : b.solids) {
        const Node& cn = c->collider->node();
        const Node::WorldPose cp = &cn == &node ? pose : cn.worldPose();
        if (!ensureShape(*c, cp.scale)) continue;
        c->inBody = &cn == &node ? c->built.offset : nodeT.inverse() * toBt(cp) * c->built.offset;
        c->inBodyAt.reset();
        note(*c);
        b.parts.push_back(c);
    }
    b.centerOfMass = centerOfMassOf(b.parts);
    b.fromCenter = b.centerOfMass.inverse();
    const btTransform& fromCenter = b.fromCenter;
    const btTransform bodyT = nodeT * b.centerOfMass;
    btCollisionShape* shape = b.emptyShape.get();
    std::unique_ptr<btCompoundShape> compound;
    if (b.parts.size() == 1 && nearIdentity(fromCenter * b.parts[0]->inBody)) {
        shape = b.parts[0]->built.shape.get();
        b.parts[0]->childIndex = -1;
    } else if (!b.parts.empty()) {
        compound = std::make_unique<btCompoundShape>(b.parts.size() > 8);
        for (std::size_t i = 0; i < b.parts.size(); ++i) {
            compound->addChildShape(fromCenter * b.parts[i]->inBody, b.parts[i]->built.shape.get());
            b.parts[i]->childIndex = static_cast<int>(i);
        }
        shape = compound.get();
    }
    btRigidBody& rb = *b.rb;
    rb.setCollisionShape(shape);
    b.compound = std::move(compound);

    const float mass = body.mass();
    if (!(mass > 0.0f) || !std::isfinite(mass)) {
        // Out of the world for good: nothing may hold on to it.
        dropJointsOf(b);
        dropRopesOf(b);
        body.inert_ = true;
        if (!b.reportedInert) {
            std::ostringstream text;
            text << "RigidBody on '" << node.name() << "': mass " << mass
                 << " is not a positive number; the body is inert";
            logWarning(text.str());
            b.reportedInert = true;
        }
        return;
    }
    body.inert_ = false;
    b.reportedInert = false;

    int flags = rb.getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    if (kinematic) {
        rb.setMassProps(0.0f, btVector3(0, 0, 0));
        rb.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
        rb.forceActivationState(DISABLE_DEACTIVATION);
        rb.setLinearVelocity(btVector3(0, 0, 0));
        rb.setAngularVelocity(btVector3(0, 0, 0));
    } else {
        btVector3 inertia(0, 0, 0);
        if (shape == b.emptyShape.get()) {
            // A body without colliders still turns like a small ball.
            inertia.setValue(0.1f * mass, 0.1f * mass, 0.1f * mass);
        } else {
            shape->calculateLocalInertia(mass, inertia);
        }
        rb.setMassProps(mass, inertia);
        rb.setCollisionFlags(flags);
        rb.forceActivationState(ACTIVE_TAG);
        rb.setDeactivationTime(0.0f);
        if (wasKinematic) {
            rb.setLinearVelocity(btVector3(0, 0, 0));
            rb.setAngularVelocity(btVector3(0, 0, 0));
        }
    }
    rb.setWorldTransform(bodyT);
    rb.setInterpolationWorldTransform(bodyT);
    b.pushedAt.reset();
    b.stillSteps = 0;
    b.moving = false;
    b.pulled = false;
    noteBody(b);
    keepAwake(b);
    rb.updateInertiaTensor();
    const Collider* first = b.parts.empty() ? nullptr : b.parts[0]->collider;
    rb.setFriction(first ? frictionOf(*first) : PhysicsMaterial::kDefaultFriction);
    rb.setRestitution(first ? restitutionOf(*first) : PhysicsMaterial::kDefaultBounciness);
    applyMotionSettings(b);
    b.layer = node.layer();
    b.heard = bodyHeard(b);
    dynamics_->addRigidBody(&rb, kAllGroups, kAllGroups);
    b.inWorld = true;
    if (!kinematic && body.useGravity()) rb.setGravity(toBt(gravity_));
    b.syncedVersion = node.transformVersion();
    // Triggers riding on the body are filtered by its kind: let the broadphase look again.
    for (ColliderRecord* t : b.triggers)
        if (t->objectInWorld) readd(*t->object);
}

void World::applyMotionSettings(BodyRecord& b) {
    const RigidBody& body = *b.body;
    btRigidBody& rb = *b.rb;
    rb.setDamping(bulletDamping(body.drag()), bulletDamping(body.angularDrag()));
    const std::int32_t f = body.axisLocks();
    auto free = [f](std::int32_t flag) { return (f & flag) ? 0.0f : 1.0f; };
    rb.setLinearFactor(btVector3(free(AxisLocks::LockPositionX), free(AxisLocks::LockPositionY), free(AxisLocks::LockPositionZ)));
    rb.setAngularFactor(btVector3(free(AxisLocks::LockRotationX), free(AxisLocks::LockRotationY), free(AxisLocks::LockRotationZ)));
    if (body.useGravity()) {
        rb.setFlags(rb.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        if (!b.kinematic) rb.setGravity(toBt(gravity_));
    } else {
        rb.setFlags(rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        rb.setGravity(btVector3(0, 0, 0));
    }
    if (!b.kinematic) rb.activate(true);
    keepAwake(b);
}

void World::teleport(BodyRecord& b) {
    const Node& node = b.body->node();
    // A body written by game code before the step had its node's pose worked out already when
    // its parts were placed in it.
    const btTransform nodeT = b.nodeWorldAt == node.worldVersion() ? b.nodeWorld : worldTransform(node);
    const btTransform t = timesMove(nodeT, b.centerOfMass.getOrigin());
    b.rb->setWorldTransform(t);
    b.rb->setInterpolationWorldTransform(t);
    b.pushedAt.reset();
    b.pulled = false;
    if (!b.kinematic) b.rb->activate(true);
    noteBody(b);
    keepAwake(b);
    if (b.inWorld) placed(*b.rb);
    b.syncedVersion = node.transformVersion();
}

void World::readd(btCollisionObject& object) {
    if (auto* rb = btRigidBody::upcast(&object)) {
        dynamics_->removeRigidBody(rb);
        dynamics_->addRigidBody(rb, kAllGroups, kAllGroups);
    } else if (auto* soft = btSoftBody::upcast(&object)) {
        dynamics_->removeSoftBody(soft);
        dynamics_->addSoftBody(soft, kAllGroups, kAllGroups);
    } else {
        dynamics_->removeCollisionObject(&object);
        dynamics_->addCollisionObject(&object, kAllGroups, kAllGroups);
    }
}

// ---- trigger listeners ----------------------------------------------------------------

bool World::colliderHeard(const ColliderRecord& c) const {
    return hearsTriggers(c.collider->node()) || (c.owner && hearsTriggers(c.owner->body->node()));
}

bool World::bodyHeard(const BodyRecord& b) const {
    return hearsTriggers(b.body->node()) ||
           std::any_of(b.parts.begin(), b.parts.end(), [](const ColliderRecord* p) { return hearsTriggers(p->collider->node()); });
}

void World::refreshListeners() {
    if (listenersSeen_ == scene_.triggerListenersVersion()) return;
    listenersSeen_ = scene_.triggerListenersVersion();
    // Only ever from unheard to heard while a pair lasts: a pair worked out once must go on
    // being worked out, or its old contacts would stay as they were.
    for (auto& c : colliders_) {
        c->heard = c->heard || colliderHeard(*c);
        // Awake for a step, so that pairs nobody heard so far are worked out once (a rider
        // asleep against something asleep would otherwise never be looked at again).
        if (c->owner) markMoved(*c);
    }
    for (auto& b : bodies_) b->heard = b->heard || bodyHeard(*b);
}

namespace {

bool heardTrigger(const btCollisionObject& o, bool& trigger) {
    switch (static_cast<ObjectKind>(o.getUserIndex())) {
    case ObjectKind::Body:
        return static_cast<const BodyRecord*>(o.getUserPointer())->heard;
    case ObjectKind::Standalone: {
        const auto* c = static_cast<const ColliderRecord*>(o.getUserPointer());
        trigger = trigger || c->trigger;
        return c->heard;
    }
    default:
        return true;
    }
}

// A trigger overlap that no component on either side hears, between single shapes (a
// compound makes and drops a manifold for each of its parts as they meet, and is left to do
// so): it tells no one anything, yet a mesh side costs a test per triangle and a convex one
// deep inside a body part (a pinned axe's blade) a penetration search, every step.
bool unheardTrigger(const btCollisionObject& a, const btCollisionObject& b) {
    bool trigger = false;
    const bool heard = heardTrigger(a, trigger) | heardTrigger(b, trigger);
    return trigger && !heard && !a.getCollisionShape()->isCompound() && !b.getCollisionShape()->isCompound();
}

} // namespace

void World::nearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info) {
    auto* a = static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    auto* b = static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    if (!unheardTrigger(*a, *b)) {
        btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
        return;
    }
    // The pair keeps its algorithm and, with it, its manifold, made when Bullet would have
    // made them: Bullet feeds the solver its manifolds in the order they came and went, so
    // they must come and go as ever. A mesh's algorithm makes its manifold as it is made; a
    // convex one when first worked out, once here. The manifold is then kept empty.
    if (pair.m_algorithm || !dispatcher.needsCollision(a, b)) return;
    const btCollisionObjectWrapper wrapA(nullptr, a->getCollisionShape(), a, a->getWorldTransform(), -1, -1);
    const btCollisionObjectWrapper wrapB(nullptr, b->getCollisionShape(), b, b->getWorldTransform(), -1, -1);
    pair.m_algorithm = dispatcher.findAlgorithm(&wrapA, &wrapB, nullptr, BT_CONTACT_POINT_ALGORITHMS);
    if (!pair.m_algorithm || a->getCollisionShape()->isConcave() || b->getCollisionShape()->isConcave()) return;
    btManifoldResult result(&wrapA, &wrapB);
    pair.m_algorithm->processCollision(&wrapA, &wrapB, info, &result);
    btManifoldArray manifolds;
    pair.m_algorithm->getAllContactManifolds(manifolds);
    for (int i = 0; i < manifolds.size(); ++i) manifolds[i]->clearManifold();
}

// ---- per-step structure ----------------------------------------------------------------

void World::refreshStructure() {
    // Chains of parents change only with the scene's hierarchy, and a material's values
    // reach every collider that names it: then every collider is looked at.
    const bool reparented = hierarchySeen_ != scene_.hierarchyVersion();
    hierarchySeen_ = scene_.hierarchyVersion();
    if (reparented || materialsSeen_ != PhysicsMaterial::changes()) {
        materialsSeen_ = PhysicsMaterial::changes();
        for (auto& c : colliders_) {
            // A new parent may scale the node otherwise.
            c->scaleStale = c->scaleStale || reparented;
            note(*c);
        }
    } else {
        for (ColliderRecord* c : meshColliders_) note(*c);
    }
    // What this refresh changes is noted for the next one.
    refreshing_.swap(changed_);
    for (ColliderRecord* c : refreshing_) c->listed = false;
    // In the order of colliders_: shapes are put back into the world as a pass over all of
    // them would.
    std::sort(refreshing_.begin(), refreshing_.end(),
              [](const ColliderRecord* a, const ColliderRecord* b) { return a->order < b->order; });
    for (ColliderRecord* c : refreshing_) {
        if (reparented && !chainIntact(*c)) {
            assignOwner(*c);
            continue;
        }
        refreshCollider(*c);
    }
    for (BodyRecord* b : reshaped_) {
        b->reshaped = false;
        // One taken out of the world meanwhile is rebuilt, and its compound may point at a
        // part's shape already replaced.
        if (b->inWorld && b->compound) b->compound->recalculateLocalAabb();
    }
    reshaped_.clear();
    if (bodyLayersStale_) {
        bodyLayersStale_ = false;
        for (auto& b : bodies_) {
            const int layer = b->body->node().layer();
            if (b->inWorld && layer != b->layer) {
                b->layer = layer;
                readd(*b->rb);
            }
        }
    }
    rebuildDirty();
}

void World::refreshCollider(ColliderRecord& c) {
    if (c.movedOnly) {
        // Only its node or one above it moved: shape, layer and material are as last looked at.
        c.movedOnly = false;
        if (c.owner && !c.trigger && c.hasShape()) placeInBody(c);
        return;
    }
    const Node& node = c.collider->node();
    const bool standalone = !c.owner || c.trigger;
    if (c.scaleStale) {
        c.scale = node.worldScale();
        c.scaleStale = false;
    }
    const common::Vec3 scale = c.scale;
    const bool hadShape = c.hasShape();
    // Only a mesh's shape depends on its owner's kind.
    const bool dynamicOwner = c.kind == kMesh && c.owner && !c.trigger && !c.owner->body->isKinematic();
    if (!shapeKeyHolds(c.key, *c.collider, scale, dynamicOwner)) {
        // The shape is about to be replaced: nothing may point at it meanwhile.
        if (standalone) {
            removeStandalone(c);
            if (ensureShape(c, scale)) placeStandalone(c);
        } else {
            takeOutOfWorld(*c.owner);
            ensureShape(c, scale);
            dirty_.push_back(c.owner);
        }
        return;
    }
    if (!hadShape) return;
    if (standalone) {
        c.object->setFriction(frictionOf(*c.collider));
        c.object->setRestitution(restitutionOf(*c.collider));
        if (node.layer() != c.layer) {
            c.layer = node.layer();
            readd(*c.object);
            if (c.owner) markMoved(c); // to meet what it now overlaps
        }
        return;
    }
    placeInBody(c);
    BodyRecord& owner = *c.owner;
    if (!owner.parts.empty() && owner.parts[0] == &c) {
        owner.rb->setFriction(frictionOf(*c.collider));
        owner.rb->setRestitution(restitutionOf(*c.collider));
    }
}

void World::placeInBody(ColliderRecord& c) {
    // A part on a node of its own may have moved within its body.
    BodyRecord& owner = *c.owner;
    const Node& node = c.collider->node();
    const Node& bodyNode = owner.body->node();
    const std::pair<std::uint32_t, std::uint32_t> versions{node.worldVersion(), bodyNode.worldVersion()};
    if (&node == &bodyNode || !owner.inWorld || c.inBodyAt == versions) return;
    c.inBodyAt = versions;
    if (owner.nodeWorldAt != bodyNode.worldVersion()) {
        owner.nodeWorld = worldTransform(bodyNode);
        owner.toNode = owner.nodeWorld.inverse();
        owner.nodeWorldAt = bodyNode.worldVersion();
    }
    btTransform inBody = product(owner.toNode, worldTransform(node));
    if (!c.plainOffset) inBody = product(inBody, c.built.offset);
    if (samePose(inBody, c.inBody)) return;
    // A plain offset changes no value, only the sign of a zero, which the compare does not
    // see: it is applied only to what is kept.
    if (c.plainOffset) inBody = timesMove(inBody, btVector3(0.0f, 0.0f, 0.0f));
    c.inBody = inBody;
    if (owner.compound && c.childIndex >= 0) {
        // The compound's bounds once for all of its parts that moved.
        owner.compound->updateChildTransform(c.childIndex, product(owner.fromCenter, inBody), false);
        if (!owner.reshaped) {
            owner.reshaped = true;
            reshaped_.push_back(&owner);
        }
        placed(*owner.rb);
    } else {
        takeOutOfWorld(owner);
        dirty_.push_back(&owner);
    }
}

// ---- filtering -------------------------------------------------------------------------

ColliderRecord* World::colliderOf(const btCollisionObject* object, int index) {
    switch (static_cast<ObjectKind>(object->getUserIndex())) {
    case ObjectKind::Body: {
        auto* b = static_cast<BodyRecord*>(object->getUserPointer());
        if (b->parts.empty()) return nullptr;
        if (b->compound && index >= 0 && static_cast<std::size_t>(index) < b->parts.size()) return b->parts[index];
        return b->parts[0];
    }
    case ObjectKind::Standalone:
        return static_cast<ColliderRecord*>(object->getUserPointer());
    default:
        return nullptr;
    }
}

bool World::PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    return world->pairWanted(PairSide::of(*p0), PairSide::of(*p1));
}

bool World::pairWanted(const PairSide& sa, const PairSide& sb) const {
    if (!sa.valid() || !sb.valid()) return false;
    // A body whose colliders are all triggers (a pinned axe's) or that has none would get
    // empty contacts only; an awake kinematic one would still wake everything it overlaps.
    if (sa.shapeless() || sb.shapeless()) return false;
    if (sa.sameOwner(sb)) return false;
    if (!layersCollide(sa.layer(), sb.layer())) return false;
    if (sa.rope() || sb.rope()) {
        const PairSide& other = sa.rope() ? sb : sa;
        return !other.rope() && !other.trigger() && !other.dynamic();
    }
    // Pairs that could report nothing are never made: static with static, and solid
    // kinematic or static pairs.
    if (sa.trigger() || sb.trigger()) return sa.hasBody() || sb.hasBody();
    return sa.dynamic() || sb.dynamic();
}

void World::setLayerCollision(int a, int b, bool collide) {
    if (a < 0 || a > 31 || b < 0 || b > 31) {
        logWarning("physics: layer pair (" + std::to_string(a) + ", " + std::to_string(b) +
                   ") refused; layers are 0..31");
        return;
    }
    const std::uint32_t before = layerMatrix_[a];
    if (collide) {
        layerMatrix_[a] |= 1u << b;
        layerMatrix_[b] |= 1u << a;
    } else {
        layerMatrix_[a] &= ~(1u << b);
        layerMatrix_[b] &= ~(1u << a);
    }
    if (before == layerMatrix_[a]) return;
    // Existing broadphase pairs were filtered by the old matrix.
    for (auto& body : bodies_)
        if (body->inWorld) readd(*body->rb);
    for (auto& c : colliders_) {
        if (!c->objectInWorld) continue;
        readd(*c->object);
        if (c->owner) markMoved(*c);
    }
    for (auto& r : ropes_)
        if (r->soft) readd(*r->soft);
}

bool World::layersCollide(int a, int b) const {
    if (a < 0 || a > 31 || b < 0 || b > 31) return false;
    return (layerMatrix_[a] >> b) & 1u;
}

void World::setGravity(common::Vec3 g) {
    if (!g.isFinite()) {
        logWarning("physics: refused a non-finite gravity");
        return;
    }
    gravity_ = g;
    dynamics_->setGravity(toBt(g));
    softInfo_->m_gravity = toBt(g);
    // Bullet only tells awake bodies.
    for (auto& b : bodies_)
        if (b->inWorld && !b->kinematic && b->body->useGravity()) {
            b->rb->setGravity(toBt(g));
            b->rb->activate(true);
            keepAwake(*b);
        }
}

Bounds World::boundsOf(const ColliderRecord& c) const {
    const common::Vec3 at = c.collider->node().position();
    if (!c.hasShape()) return {at, at};
    btVector3 lo, hi;
    c.built.shape->getAabb(worldTransform(c.collider->node()) * c.built.offset, lo, hi);
    return {fromBt(lo), fromBt(hi)};
}

} // namespace engine::detail
