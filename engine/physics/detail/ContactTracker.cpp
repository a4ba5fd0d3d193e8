#include "engine/physics/detail/ContactTracker.h"

#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/detail/BulletMath.h"
#include "engine/physics/detail/World.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

#include <btBulletCollisionCommon.h>

namespace engine::detail {

namespace {

// A pair starts touching at this separation and keeps touching up to kKeep, so that a body
// resting on another does not flicker in and out of contact.
constexpr float kTouch = 0.001f;
constexpr float kKeep = 0.01f;

std::uint64_t keyOf(ObjectId a, ObjectId b) { return (std::uint64_t{a.index} << 32) | b.index; }

bool isLive(const Collider* c, ObjectId id) { return Object::resolve(id) == c && c->isLive(); }

bool isDynamicPart(const ColliderRecord& c) { return c.owner && !c.owner->kinematic; }

common::Vec3 velocityOf(const ColliderRecord& c) { return c.owner ? c.owner->velocityBeforeStep : common::Vec3{}; }
common::Vec3 velocityStepBeforeOf(const ColliderRecord& c) {
    return c.owner ? c.owner->velocityStepBefore : common::Vec3{};
}

const Node* bodyNodeOf(const ColliderRecord& r) { return r.owner ? &r.owner->body->node() : nullptr; }

} // namespace

bool ContactTracker::heardBy(const Component& c, EventKind kind) {
    switch (kind) {
    case EventKind::CollisionEnter: return true;
    case EventKind::TriggerStay: return c.hearsTriggerStay();
    default: return c.hearsTriggers();
    }
}

void ContactTracker::collect(btDispatcher& dispatcher, std::uint64_t recordsVersion) {
    ++step_;
    events_.clear();
    const int manifolds = dispatcher.getNumManifolds();
    if (looks_.size() < static_cast<std::size_t>(manifolds)) looks_.resize(static_cast<std::size_t>(manifolds));
    PointPair last;
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold& m = *dispatcher.getManifoldByIndexInternal(i);
        last.seen = false;
        for (int p = 0; p < m.getNumContacts(); ++p) {
            const btManifoldPoint& pt = m.getContactPoint(p);
            if (pt.getDistance() > kKeep) continue;
            // The points of one manifold mostly share their child shapes, hence their pair.
            if (!last.seen || last.index0 != pt.m_index0 || last.index1 != pt.m_index1)
                lookUpAgain(looks_[static_cast<std::size_t>(i)], last, m, pt.m_index0, pt.m_index1, recordsVersion);
            if (last.wanted && !last.done) {
                note(last, pt);
                if (!last.done) continue;
            }
            // Only a compound's child index names one of its colliders: between single shapes
            // every point has the same pair, and once it is settled the rest add nothing.
            if (!m.getBody0()->getCollisionShape()->isCompound() && !m.getBody1()->getCollisionShape()->isCompound())
                break;
        }
    }
    for (auto it = pairs_.begin(); it != pairs_.end();) {
        if (it->second.seenStep == step_) {
            ++it;
            continue;
        }
        if (it->second.trigger && it->second.announced)
            events_.push_back({EventKind::TriggerExit, it->first, it->second.a, it->second.b, it->second.idA,
                               it->second.idB, {}, {}, {}});
        it = pairs_.erase(it);
        ++pairsVersion_;
    }
    collectedForgets_ = forgets_;
}

void ContactTracker::lookUpAgain(ManifoldLook& look, PointPair& p, const btPersistentManifold& m, int index0,
                                 int index1, std::uint64_t records) {
    if (look.manifold == &m && look.body0 == m.getBody0() && look.body1 == m.getBody1() && look.records == records &&
        look.found.index0 == index0 && look.found.index1 == index1) {
        // Pairs made or dropped since, by other manifolds as a rule, leave the sides as they
        // were: only the pair is found again.
        if (look.pairs != pairsVersion_) {
            if (look.found.wanted) look.found.pair = findPair(look.found.key);
            look.pairs = pairsVersion_;
        }
        p = look.found;
        return;
    }
    lookUp(p, m, index0, index1);
    look = {&m, m.getBody0(), m.getBody1(), records, pairsVersion_, p};
}

void ContactTracker::lookUp(PointPair& p, const btPersistentManifold& m, int index0, int index1) {
    p.seen = true;
    p.index0 = index0;
    p.index1 = index1;
    p.wanted = false;
    p.done = false;
    ColliderRecord* r0 = World::colliderOf(m.getBody0(), index0);
    ColliderRecord* r1 = World::colliderOf(m.getBody1(), index1);
    if (!r0 || !r1 || r0 == r1) return;
    p.trigger = r0->trigger || r1->trigger;
    if (!p.trigger && !isDynamicPart(*r0) && !isDynamicPart(*r1)) return;
    p.wanted = true;
    // Pairs are kept in id order.
    p.flip = r0->collider->id().index > r1->collider->id().index;
    p.a = p.flip ? r1 : r0;
    p.b = p.flip ? r0 : r1;
    p.bodyNodeA = bodyNodeOf(*p.a);
    p.bodyNodeB = bodyNodeOf(*p.b);
    p.idA = p.a->collider->id();
    p.idB = p.b->collider->id();
    p.key = keyOf(p.idA, p.idB);
    p.pair = findPair(p.key);
}

ContactTracker::Pair* ContactTracker::findPair(std::uint64_t key) {
    auto it = pairs_.find(key);
    return it == pairs_.end() ? nullptr : &it->second;
}

void ContactTracker::note(PointPair& p, const btManifoldPoint& pt) {
    Pair* pair = p.pair;
    const bool known = pair && pair->idA == p.idA && pair->idB == p.idB && pair->trigger == p.trigger;
    if (!known) {
        if (pt.getDistance() > kTouch) return;
        pair = &begin(p);
    } else if (pair->seenStep != step_) {
        pair->seenStep = step_;
        // A pair whose enter could not be told (a side was gone) is told as new.
        const EventKind kind = !pair->announced ? (p.trigger ? EventKind::TriggerEnter : EventKind::CollisionEnter)
                               : p.trigger      ? EventKind::TriggerStay
                                                : EventKind::None;
        if (kind == EventKind::None) {
            p.done = true;
            return;
        }
        // Most overlaps go on for many steps told to nobody: they need no event.
        if (kind == EventKind::TriggerStay && unheard(*pair, p)) {
            p.done = true;
            return;
        }
        addEvent(kind, *pair, p);
    }
    if (pair->eventStep != step_ || events_[pair->event].kind != EventKind::CollisionEnter) {
        p.done = true;
        return;
    }
    addContact(events_[pair->event], p, pt);
}

ContactTracker::Pair& ContactTracker::begin(PointPair& p) {
    if (p.pair) {
        // The pair changed between trigger and solid: the old kind of contact ends.
        const Pair& old = *p.pair;
        if (old.trigger && old.announced)
            events_.push_back({EventKind::TriggerExit, p.key, old.a, old.b, old.idA, old.idB, {}, {}, {}});
        // An event of the old pair finds whatever pair has its key by then.
        if (old.eventStep == step_) events_[old.event].pair = nullptr;
        pairs_.erase(p.key);
    }
    ++pairsVersion_;
    Pair& pair = pairs_.try_emplace(p.key).first->second;
    pair.a = p.a->collider;
    pair.b = p.b->collider;
    pair.idA = p.idA;
    pair.idB = p.idB;
    pair.trigger = p.trigger;
    pair.seenStep = step_;
    p.pair = &pair;
    addEvent(p.trigger ? EventKind::TriggerEnter : EventKind::CollisionEnter, pair, p);
    return pair;
}

void ContactTracker::addContact(Event& hit, const PointPair& p, const btManifoldPoint& pt) {
    // Bullet's normal points from body 1 to body 0.
    const common::Vec3 normal = fromBt(pt.m_normalWorldOnB);
    const common::Vec3 mid = (fromBt(pt.getPositionWorldOnA()) + fromBt(pt.getPositionWorldOnB())) * 0.5f;
    hit.contacts.push_back({mid, p.flip ? -normal : normal, pt.getDistance(), p.a->collider, p.b->collider});
    // A point older than this step was seen coming, and the step that saw it already
    // slowed the bodies: the impact speed is the one from before that step.
    if (pt.getLifeTime() > 0) hit.relativeVelocity = hit.relativeVelocityStepBefore;
}

void ContactTracker::addEvent(EventKind kind, Pair& pair, const PointPair& p) {
    pair.eventStep = step_;
    pair.event = events_.size();
    // Only a collision tells the speed of the impact.
    const bool hit = kind == EventKind::CollisionEnter;
    events_.push_back({kind, p.key, p.a->collider, p.b->collider, p.idA, p.idB,
                       hit ? velocityOf(*p.b) - velocityOf(*p.a) : common::Vec3{},
                       hit ? velocityStepBeforeOf(*p.b) - velocityStepBeforeOf(*p.a) : common::Vec3{}, {}, false,
                       false, &pair, p.a, p.b});
}

std::uint64_t ContactTracker::stayVersion() const { return scene_.triggerListenersVersion() + 1; }

bool ContactTracker::unheard(const Pair& pair, const PointPair& p) const {
    // What heardStaying would find at dispatch. Hooks ahead of the stay would not change that:
    // a component they add starts after the step, a collider keeps its body until the world's
    // next refresh, and a pair they end has a side gone, told no stay.
    const std::uint64_t version = stayVersion();
    auto none = [version](const StayListeners& l, const Node* bodyNode) {
        return l.holdsFor(version, bodyNode) && !l.heard;
    };
    return none(pair.stayA, p.bodyNodeA) && none(pair.stayB, p.bodyNodeB);
}

void ContactTracker::dispatch() {
    // Hooks may add colliders (seen next step) and remove them (queued exits), never events.
    for (std::size_t i = 0; i < events_.size(); ++i) run(events_[i], false, false);
    events_.clear();
    flushExits();
}

void ContactTracker::forget(const Collider& collider) {
    for (auto it = pairs_.begin(); it != pairs_.end();) {
        const Pair& p = it->second;
        if (p.a != &collider && p.b != &collider) {
            ++it;
            continue;
        }
        if (p.trigger && p.announced)
            exits_.push_back({EventKind::TriggerExit, it->first, p.a, p.b, p.idA, p.idB, {}, {}, {},
                              p.a == &collider, p.b == &collider});
        it = pairs_.erase(it);
        ++pairsVersion_;
        ++forgets_;
    }
}

void ContactTracker::flushExits() {
    while (!exits_.empty()) {
        std::vector<Event> batch;
        batch.swap(exits_);
        for (Event& e : batch) run(e, e.aGone, e.bGone);
    }
}

void ContactTracker::clear() {
    pairs_.clear();
    ++pairsVersion_;
    ++forgets_;
    events_.clear();
    exits_.clear();
}

ContactTracker::Pair* ContactTracker::pairOf(const Event& e) {
    if (e.pair && forgets_ == collectedForgets_) return e.pair;
    return findPair(e.key);
}

void ContactTracker::run(Event& e, bool aGone, bool bGone) {
    if (e.kind == EventKind::TriggerExit) {
        // The side that went away is not told; the other is, with the gone collider, whose
        // memory lasts until the end of the frame.
        if (!aGone) tell(*e.a, *e.b, e.kind, nullptr);
        if (!bGone) tell(*e.b, *e.a, e.kind, nullptr);
        return;
    }
    if (!isLive(e.a, e.idA) || !isLive(e.b, e.idB)) return;
    Pair* pair = pairOf(e);
    if (pair) pair->announced = true;
    if (e.kind == EventKind::TriggerStay) {
        tellStay(e, pair);
        return;
    }
    if (e.kind == EventKind::TriggerEnter) {
        const std::uint64_t forgets = forgets_;
        tell(*e.a, *e.b, e.kind, nullptr);
        tell(*e.b, *e.a, e.kind, nullptr);
        // The step that starts an overlap is an overlapping step too: a boat entering water
        // floats from its first step, unless an enter hook ended the contact.
        if (isLive(e.a, e.idA) && isLive(e.b, e.idB)) tellStay(e, forgets_ == forgets ? pair : nullptr);
        return;
    }
    Collision forA;
    forA.collider = e.b;
    forA.node = &e.b->node();
    forA.body = e.b->attachedBody();
    forA.relativeVelocity = e.relativeVelocity;
    forA.contacts = e.contacts;
    Collision forB;
    forB.collider = e.a;
    forB.node = &e.a->node();
    forB.body = e.a->attachedBody();
    forB.relativeVelocity = -e.relativeVelocity;
    forB.contacts = std::move(e.contacts);
    for (ContactPoint& c : forB.contacts) {
        c.normal = -c.normal;
        std::swap(c.thisCollider, c.otherCollider);
    }
    tell(*e.a, *e.b, e.kind, &forA);
    tell(*e.b, *e.a, e.kind, &forB);
}

void ContactTracker::tellStay(Event& e, Pair* pair) {
    const std::uint64_t forgets = forgets_;
    auto record = [&](const ColliderRecord* r) { return forgets_ == collectedForgets_ ? r : nullptr; };
    if (!pair || heardStaying(pair->stayA, *e.a, record(e.recordA))) tell(*e.a, *e.b, EventKind::TriggerStay, nullptr);
    if (forgets_ != forgets) pair = nullptr;
    if (!pair || heardStaying(pair->stayB, *e.b, record(e.recordB))) tell(*e.b, *e.a, EventKind::TriggerStay, nullptr);
}

bool ContactTracker::heardStaying(StayListeners& listeners, Collider& side, const ColliderRecord* record) const {
    const std::uint64_t version = stayVersion();
    // The record, while it is known to be the side's, names its body without a call.
    const Node* bodyNode = nullptr;
    if (record) bodyNode = bodyNodeOf(*record);
    else if (const RigidBody* body = side.attachedBody()) bodyNode = &body->node();
    if (!listeners.holdsFor(version, bodyNode)) {
        listeners.version = version;
        listeners.bodyNode = bodyNode;
        listeners.heard = hasStayHook(side.node()) || (bodyNode && hasStayHook(*bodyNode));
    }
    return listeners.heard;
}

bool ContactTracker::hasStayHook(const Node& node) {
    for (const auto& c : node.components())
        if (c->hearsTriggerStay()) return true;
    return false;
}

void ContactTracker::tell(Collider& self, Collider& other, EventKind kind, const Collision* collision) {
    Node* own = &self.node();
    const RigidBody* body = self.attachedBody();
    Node* bodyNode = body ? &body->node() : nullptr;
    for (Node* node : {own, bodyNode == own ? nullptr : bodyNode}) {
        if (!node) continue;
        // Index loop: a hook may add components to the node (they wait for their start).
        const std::size_t count = node->components().size();
        for (std::size_t i = 0; i < count; ++i) {
            Component* c = node->components()[i].get();
            // Most components have no trigger hook of their own: theirs would do nothing.
            if (!heardBy(*c, kind) || !c->receivesHooks()) continue;
            switch (kind) {
            case EventKind::CollisionEnter: c->onCollisionEnter(*collision); break;
            case EventKind::TriggerEnter: c->onTriggerEnter(other); break;
            case EventKind::TriggerStay: c->onTriggerStay(other); break;
            case EventKind::TriggerExit: c->onTriggerExit(other); break;
            case EventKind::None: break;
            }
        }
    }
}

} // namespace engine::detail
