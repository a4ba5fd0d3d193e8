#include "engine/core/Log.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/Rope.h"
#include "engine/physics/detail/BulletMath.h"
#include "engine/physics/detail/World.h"
#include "engine/scene/Node.h"

#include <BulletSoftBody/btSoftBodyHelpers.h>
#include <BulletSoftBody/btSoftRigidDynamicsWorld.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

namespace engine::detail {

RopeRecord* World::addRope(Rope& rope) {
    auto rec = std::make_unique<RopeRecord>();
    rec->rope = &rope;
    RopeRecord* raw = rec.get();
    ropes_.push_back(std::move(rec));
    // Built at the next step: the ball may not have joined the world yet.
    return raw;
}

void World::removeRope(RopeRecord* rec) {
    if (!rec) return;
    if (rec->soft) dynamics_->removeSoftBody(rec->soft.get());
    rec->rope->points_.clear();
    ropes_.erase(std::find_if(ropes_.begin(), ropes_.end(), [&](const auto& r) { return r.get() == rec; }));
}

void World::dropRopesOf(const BodyRecord& body) {
    // The rope's tie holds a pointer to the ball's Bullet body; it is tied again when the
    // ball is back.
    for (auto& r : ropes_) {
        if (!r->soft || r->ball != &body) continue;
        dynamics_->removeSoftBody(r->soft.get());
        r->soft.reset();
        r->ball = nullptr;
    }
}

void World::buildPendingRopes() {
    for (auto& rp : ropes_) {
        RopeRecord& r = *rp;
        if (r.soft) continue;
        const Rope& rope = *r.rope;
        if (!(rope.length > 0.0f) || !std::isfinite(rope.length) || !std::isfinite(rope.stiffness) ||
            !(rope.ropeMass > 0.0f) || !std::isfinite(rope.ropeMass)) {
            if (!r.reportedProblem)
                logWarning("Rope on '" + rope.node().name() + "': length and ropeMass must be positive numbers; "
                           "the rope does nothing");
            r.reportedProblem = true;
            continue;
        }
        BodyRecord* ball = nullptr;
        if (const RigidBody* b = rope.ball.get()) {
            ball = b->record_;
            if (!ball || !ball->inWorld) continue; // waits for the ball
        }
        r.reportedProblem = false;

        const common::Vec3 from = (rope.anchor ? *rope.anchor.get() : rope.node()).position();
        const common::Vec3 to = ball ? fromBt(ball->rb->getWorldTransform().getOrigin())
                                     : from + common::Vec3{0.0f, -rope.length, 0.0f};
        const int segments = std::clamp(rope.segments, 1, 256);
        // Fixed first node: the anchor end.
        std::unique_ptr<btSoftBody> soft(
            btSoftBodyHelpers::CreateRope(*softInfo_, toBt(from), toBt(to), segments - 1, 1));
        soft->m_materials[0]->m_kLST = std::clamp(rope.stiffness, 0.01f, 1.0f);
        soft->m_cfg.piterations = 32;
        soft->m_cfg.kAHR = 1.0f;
        soft->m_cfg.kDP = 0.002f;
        soft->setTotalMass(rope.ropeMass);
        soft->setMass(0, 0.0f); // setTotalMass frees every node; the anchor end stays fixed
        soft->getCollisionShape()->setMargin(0.05f);
        if (ball) {
            // The tied end keeps its share of the rope's mass: as heavy as the ball it would
            // take half of every push the ball gets. The rope holds the ball at full length
            // through tetherRopeBalls, not through its links.
            soft->appendAnchor(soft->m_nodes.size() - 1, ball->rb.get(), true, 1.0f);
        }
        // Bullet would take the rest lengths from the starting positions; the rope's own
        // length wins.
        soft->updateConstants();
        const float rest = rope.length / static_cast<float>(segments);
        for (int i = 0; i < soft->m_links.size(); ++i) {
            soft->m_links[i].m_rl = rest;
            soft->m_links[i].m_c1 = rest * rest;
        }
        soft->m_bUpdateRtCst = false;
        soft->setUserIndex(static_cast<int>(ObjectKind::Rope));
        soft->setUserPointer(&r);
        r.layer = rope.node().layer();
        r.ball = ball;
        dynamics_->addSoftBody(soft.get(), -1, -1);
        r.soft = std::move(soft);
    }
}

void World::tetherRopeBalls() {
    // Bullet's rope links stretch under a heavy ball (a chain of light nodes barely pulls a
    // heavy end). A rope is never longer than its length, so the ball is held to that.
    for (auto& rp : ropes_) {
        RopeRecord& r = *rp;
        if (!r.soft || !r.ball || !r.ball->inWorld || r.ball->kinematic) continue;
        btRigidBody& rb = *r.ball->rb;
        const btVector3 anchor = r.soft->m_nodes[0].m_x;
        btTransform t = rb.getWorldTransform();
        const btVector3 out = t.getOrigin() - anchor;
        const btScalar distance = out.length();
        const btScalar length = r.rope->length;
        if (distance <= length || distance < SIMD_EPSILON) continue;
        const btVector3 dir = out / distance;
        t.setOrigin(anchor + dir * length);
        rb.setWorldTransform(t);
        placed(rb);
        const btScalar away = rb.getLinearVelocity().dot(dir);
        if (away > 0) rb.setLinearVelocity(rb.getLinearVelocity() - dir * away);
    }
}

} // namespace engine::detail
