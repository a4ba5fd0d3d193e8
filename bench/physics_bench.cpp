// One physics step of N ragdolls tumbling onto a ground, through the engine's physics layer
// and through the same world built directly in Bullet, measured side by side. The layer's
// overhead is the difference: node sync (push, pull) and contact dispatch.
//
// Each iteration drops fresh ragdolls and times kSteps steps (falling, landing, piling up,
// settling), so that both sides run the same mix of work.

#include "engine/core/Runtime.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RagdollJoint.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/detail/BulletMath.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Template.h"

#include <BulletSoftBody/btSoftBodyRigidBodyCollisionConfiguration.h>
#include <BulletSoftBody/btSoftRigidDynamicsWorld.h>
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <map>
#include <memory>
#include <vector>

namespace {

using common::Quat;
using common::Vec3;
using engine::detail::toBt;

constexpr int kSteps = 150;
constexpr float kDt = engine::Time::kFixedStep;

// Where ragdoll i starts: a grid, staggered heights, each turned and tilted a little.
Vec3 placeOf(int i) { return {(i % 6) * 1.2f - 3.0f, 1.0f + (i % 3) * 0.7f, (i / 6) * 1.2f - 3.0f}; }
// The yaw grows by 37 degrees per ragdoll, so ragdoll 3 is turned 111 degrees, while the tilts of
// 20 and 10 degrees are the same for each.
Quat turnOf(int i) { return Quat::euler(20.0f, 37.0f * i, 10.0f); }

// Loaded on the first call, which falls in untimed world construction, and held by the static
// pointer so that the returned reference stays valid.
const engine::Node& ragdollTemplate() {
    static std::shared_ptr<engine::Template> t = engine::Resources::load("Ragdoll");
    return t->root();
}

// ---- through the engine's physics layer ----------------------------------------------

struct LayerWorld {
    engine::Runtime rt;
    // Not owned: it points into the scene that rt holds, so it must not outlive that scene.
    engine::PhysicsWorld* world = nullptr;

    explicit LayerWorld(int ragdolls) {
        rt.setScene(std::make_unique<engine::Scene>("bench", &rt));
        engine::Scene& scene = *rt.scene();
        engine::Node* ground = scene.createNode("Ground");
        ground->setPosition({0, -0.5f, 0});
        ground->addComponent<engine::BoxCollider>()->setSize({40, 1, 40});
        for (int i = 0; i < ragdolls; ++i) scene.instantiate(ragdollTemplate(), placeOf(i), turnOf(i));
        world = &scene.system<engine::PhysicsWorld>();
    }
    // Calls the physics system directly rather than rt.frame, so the rest of a game frame stays
    // out of the timing.
    void step() { world->physicsStep(kDt); }
};

// ---- the same world, built directly in Bullet ------------------------------------------

btTransform poseOf(const engine::Node& n) { return btTransform(toBt(n.rotation()), toBt(n.position())); }

// Member order matters: the Bullet world keeps pointers to the four members above it, so they must
// be built before it and destroyed after it.
struct RawWorld {
    btSoftBodyRigidBodyCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btSoftRigidDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> objects;
    std::vector<std::unique_ptr<btTypedConstraint>> joints;

    explicit RawWorld(int ragdolls) {
        engine::detail::useMeanMaterialCombining();
        world.setGravity({0, -9.81f, 0});
        world.getSolverInfo().m_numIterations = 20;
        auto ground = std::make_unique<btCollisionObject>();
        // Bullet takes half extents, so this matches the layer's 40 x 1 x 40 ground; centred at y
        // = -0.5, its top lies at y = 0.
        shapes.push_back(std::make_unique<btBoxShape>(btVector3(20, 0.5f, 20)));
        ground->setCollisionShape(shapes.back().get());
        ground->setWorldTransform(btTransform(btQuaternion::getIdentity(), {0, -0.5f, 0}));
        ground->setFriction(0.6f);
        world.addCollisionObject(ground.get(), btBroadphaseProxy::StaticFilter,
                                 btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
        objects.push_back(std::move(ground));
        for (int i = 0; i < ragdolls; ++i) addRagdoll(btTransform(toBt(turnOf(i)), toBt(placeOf(i))));
    }
    // The joints, objects and shapes are declared after the world and so die before it; they are
    // taken out here while still alive, constraints before the bodies they link.
    ~RawWorld() {
        for (auto& j : joints) world.removeConstraint(j.get());
        for (auto& o : objects) world.removeCollisionObject(o.get());
    }

    void addRagdoll(const btTransform& at) {
        std::map<const engine::RigidBody*, btRigidBody*> bodies;
        ragdollTemplate().walk(true, [&](const engine::Node& n) {
            const auto* rb = n.getComponent<engine::RigidBody>();
            if (!rb) return true;
            // Each rigid body needs a capsule or box collider on its own node, since the shape is
            // used unconditionally below.
            btCollisionShape* shape = nullptr;
            Vec3 center;
            if (const auto* cap = n.getComponent<engine::CapsuleCollider>()) {
                // Bullet's capsule height excludes the round caps: a total height of 1.0 with
                // radius 0.2 gives a cylinder of 0.6.
                shape = new btCapsuleShape(cap->radius(), cap->height() - 2.0f * cap->radius());
                center = cap->center();
            } else if (const auto* box = n.getComponent<engine::BoxCollider>()) {
                const btVector3 half = toBt(box->size() * 0.5f);
                shape = new btBoxShape(half);
                shape->setMargin(std::min(0.04f, 0.2f * half.minAxis()));
                center = box->center();
            }
            shapes.emplace_back(shape);
            btVector3 inertia;
            shape->calculateLocalInertia(rb->mass(), inertia);
            // Read from right to left: collider centre, node pose in the template, ragdoll
            // placement. The body's origin is thus the collider's centre, not the node's origin.
            const btTransform t = at * poseOf(n) * btTransform(btQuaternion::getIdentity(), toBt(center));
            auto body = std::make_unique<btRigidBody>(rb->mass(), nullptr, shape, inertia);
            body->setWorldTransform(t);
            // setWorldTransform leaves the interpolation pose at the constructor's identity, so it
            // is set to match.
            body->setInterpolationWorldTransform(t);
            body->setFriction(0.6f);
            body->setDamping(engine::detail::bulletDamping(rb->drag()), engine::detail::bulletDamping(rb->angularDrag()));
            world.addRigidBody(body.get());
            bodies[rb] = body.get();
            // Moving the unique_ptr does not move the body, so the pointers held by the world and
            // the map remain valid.
            objects.push_back(std::move(body));
            return true;
        });
        // A second walk, because a joint may connect to a body that the first walk reaches only
        // later.
        ragdollTemplate().walk(true, [&](const engine::Node& n) {
            if (const auto* j = n.getComponent<engine::RagdollJoint>()) addJoint(*j, at, bodies);
            return true;
        });
    }

    void addJoint(const engine::RagdollJoint& j, const btTransform& at,
                  std::map<const engine::RigidBody*, btRigidBody*>& bodies) {
        // The keys are the template's own components, and at() throws if either end of the joint
        // has no body in this ragdoll.
        btRigidBody& a = *bodies.at(j.node().getComponent<engine::RigidBody>());
        btRigidBody& b = *bodies.at(j.connectedBody.get());
        const bool hinge = j.joint == "hinge";
        // Bullet's hinge turns about its frame's z axis and the cone twist twists about x, so this
        // rotates that axis onto the joint's. Both vectors must have unit length.
        const btQuaternion turn = shortestArcQuat(hinge ? btVector3(0, 0, 1) : btVector3(1, 0, 0), toBt(j.axis.normalized()));
        const btTransform pivot = at * poseOf(j.node()) * btTransform(turn, toBt(j.anchor));
        // The shared pivot is expressed relative to each body's actual transform, which includes
        // the collider offset; the bodies must still be in their starting poses.
        const btTransform frameA = a.getWorldTransform().inverse() * pivot;
        const btTransform frameB = b.getWorldTransform().inverse() * pivot;
        const float rad = SIMD_PI / 180.0f;
        if (hinge) {
            auto h = std::make_unique<btHingeConstraint>(a, b, frameA, frameB);
            h->setLimit(j.lowAngle * rad, j.highAngle * rad);
            // The axis argument differs by constraint type: the hinge takes -1 for its default
            // axis, while 0 on the cone twist selects the linear part.
            h->setParam(BT_CONSTRAINT_ERP, 0.8f, -1);
            joints.push_back(std::move(h));
        } else {
            auto c = std::make_unique<btConeTwistConstraint>(a, b, frameA, frameB);
            c->setLimit(j.swing1 * rad, j.swing2 * rad, j.twist * rad);
            c->setParam(BT_CONSTRAINT_ERP, 0.8f, 0);
            joints.push_back(std::move(c));
        }
        // True turns off collision between the two linked bodies, whose shapes may overlap at the
        // joint.
        world.addConstraint(joints.back().get(), true);
    }

    // With zero substeps Bullet advances by exactly one step of kDt, without accumulating or
    // interpolating time.
    void step() { world.stepSimulation(kDt, 0, kDt); }
};

// World must be constructible from a ragdoll count and offer step(). Building and destroying it
// are kept out of the timing. If two iterations take 0.6 s together, the counter reports 0.6 / (2
// * 150) = 2 ms per step.
template <class World>
void stepRagdolls(benchmark::State& state) {
    const int ragdolls = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto world = std::make_unique<World>(ragdolls);
        state.ResumeTiming();
        for (int i = 0; i < kSteps; ++i) world->step();
        state.PauseTiming();
        world.reset();
        state.ResumeTiming();
    }
    // Seconds per physics step.
    state.counters["step"] = benchmark::Counter(static_cast<double>(state.iterations() * kSteps),
                                                benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_RagdollStep_Layer(benchmark::State& state) { stepRagdolls<LayerWorld>(state); }
void BM_RagdollStep_RawBullet(benchmark::State& state) { stepRagdolls<RawWorld>(state); }

// Both sides run the same ragdoll counts, so their results compare pair by pair.
BENCHMARK(BM_RagdollStep_RawBullet)->Arg(1)->Arg(8)->Arg(32)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_RagdollStep_Layer)->Arg(1)->Arg(8)->Arg(32)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace
