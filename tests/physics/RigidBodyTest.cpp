#include "PhysicsFixture.h"

#include <cmath>
#include <limits>

namespace {

using common::Vec3;
using engine::PushKind;
using engine::RigidBody;

constexpr float dt = engine::Time::kFixedStep;

TEST_F(PhysicsTest, DroppedBodyFollowsTheClosedFormOfTheStep) {
    engine::Node* n = ball("Ball", {0, 20, 0});
    const int N = 50;
    steps(N);
    // The world integrates velocity first, then position (semi-implicit Euler):
    // y_N = y_0 - g dt^2 N (N + 1) / 2, v_N = -g dt N.
    const float g = 9.81f;
    EXPECT_NEAR(n->position().y, 20.0f - g * dt * dt * N * (N + 1) / 2.0f, 1e-3f);
    EXPECT_NEAR(n->getComponent<RigidBody>()->velocity().y, -g * dt * N, 1e-3f);
    // And within a step's worth of the continuous fall of one second.
    EXPECT_NEAR(n->position().y, 20.0f - g * 0.5f, g * dt * 1.0f);
}

TEST_F(PhysicsTest, PushesChangeVelocityByModeAndMass) {
    struct Case {
        PushKind mode;
        float mass;
        Vec3 push;
        float expectedDv;
    };
    const Case cases[] = {
        {PushKind::Impulse, 1.0f, {4, 0, 0}, 4.0f},
        {PushKind::Impulse, 2.0f, {4, 0, 0}, 2.0f},        // dv = J / m
        {PushKind::Force, 2.0f, {100, 0, 0}, 1.0f},        // dv = F dt / m
        {PushKind::Force, 0.5f, {100, 0, 0}, 4.0f},
        {PushKind::VelocityChange, 5.0f, {3, 0, 0}, 3.0f}, // whatever the mass
    };
    for (const Case& c : cases) {
        engine::Node* n = ball("B", {0, 10, 0}, 0.5f, c.mass);
        auto* rb = n->getComponent<RigidBody>();
        rb->setUseGravity(false);
        rb->addForce(c.push, c.mode);
        steps(1);
        EXPECT_NEAR(rb->velocity().x, c.expectedDv, 1e-4f) << "mode " << static_cast<int>(c.mode) << " mass " << c.mass;
        scene->destroy(n);
    }
}

TEST_F(PhysicsTest, TorquesTurnBodiesByModeAndInertia) {
    // A solid sphere of radius 0.5 and mass 2 has inertia 2/5 m r^2 = 0.2.
    engine::Node* n = ball("B", {0, 10, 0}, 0.5f, 2.0f);
    auto* rb = n->getComponent<RigidBody>();
    rb->setUseGravity(false);
    rb->setAngularDrag(0.0f);
    rb->addTorque({0, 1, 0}, PushKind::Impulse);
    steps(1);
    EXPECT_NEAR(rb->angularVelocity().y, 5.0f, 1e-3f);
    rb->addTorque({0, 2, 0}, PushKind::VelocityChange);
    steps(1);
    EXPECT_NEAR(rb->angularVelocity().y, 7.0f, 1e-3f);
}

TEST_F(PhysicsTest, NonFiniteInputIsRefusedAndLeavesTheBodyAsItWas) {
    engine::LogCapture log;
    engine::Log::instance().setQuiet(true);
    engine::Node* n = ball("B", {0, 10, 0});
    auto* rb = n->getComponent<RigidBody>();
    rb->setUseGravity(false);
    rb->setVelocity({1, 2, 3});
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    rb->setVelocity({nan, 0, 0});
    rb->addForce({0, inf, 0}, PushKind::Impulse);
    rb->addForce({0, 0, nan}, PushKind::Force);
    rb->setAngularVelocity({inf, 0, 0});
    rb->addTorque({nan, 0, 0});
    EXPECT_EQ(rb->velocity(), Vec3(1, 2, 3));
    EXPECT_EQ(rb->angularVelocity(), Vec3());
    EXPECT_TRUE(log.contains("RigidBody on 'B': refused a non-finite velocity"));
    EXPECT_TRUE(log.contains("refused a non-finite force"));
    steps(1);
    EXPECT_TRUE(n->position().isFinite());
    EXPECT_NEAR(n->position().x, 0.02f, 1e-5f);
    engine::Log::instance().setQuiet(false);
}

TEST_F(PhysicsTest, BodyWithoutPositiveMassIsInertWithOneMessage) {
    engine::LogCapture log;
    engine::Log::instance().setQuiet(true);
    ground();
    for (float bad : {0.0f, -2.0f, std::numeric_limits<float>::quiet_NaN()}) {
        engine::Node* n = ball("Bad", {0, 3, 0}, 0.5f, bad);
        auto* rb = n->getComponent<RigidBody>();
        EXPECT_TRUE(rb->isInert());
        rb->addForce({0, 100, 0}, PushKind::Impulse);
        rb->setVelocity({1, 1, 1});
        steps(3);
        EXPECT_EQ(n->position(), Vec3(0, 3, 0)) << bad;
        EXPECT_EQ(rb->velocity(), Vec3()) << bad;
        scene->destroy(n);
        steps(1);
    }
    EXPECT_EQ(log.count("RigidBody on 'Bad': mass 0 is not a positive number; the body is inert"), 1);
    EXPECT_EQ(log.count("RigidBody on 'Bad': mass -2 is not a positive number; the body is inert"), 1);

    // A good mass brings the body to life.
    engine::Node* n = ball("Later", {0, 3, 0}, 0.5f, 0.0f);
    auto* rb = n->getComponent<RigidBody>();
    rb->setMass(1.0f);
    EXPECT_FALSE(rb->isInert());
    steps(5);
    EXPECT_LT(n->position().y, 3.0f);
    engine::Log::instance().setQuiet(false);
}

TEST_F(PhysicsTest, KinematicBodyMovedByItsNodePushesADynamicOne) {
    ground();
    engine::Node* pusher = box("Pusher", {-3, 0.5f, 0}, {1, 1, 1}, true);
    pusher->getComponent<RigidBody>()->setKinematic(true);
    engine::Node* crate = box("Crate", {0, 0.5f, 0}, {1, 1, 1}, true);
    steps(10);
    for (int i = 0; i < 100; ++i) {
        pusher->setPosition(pusher->position() + Vec3{0.05f, 0, 0});
        steps(1);
    }
    // The pusher went from -3 to 2: the crate was shoved ahead of it, not passed through.
    EXPECT_NEAR(pusher->position().x, 2.0f, 1e-4f);
    EXPECT_GT(crate->position().x, pusher->position().x + 0.9f);
}

TEST_F(PhysicsTest, KinematicChildFollowsItsMovingParent) {
    engine::Node* parent = scene->createNode("Carrier");
    engine::Node* child = box("Platform", {0, 0, 0}, {4, 0.2f, 4}, true);
    child->setParent(parent, false);
    child->setLocalPosition({0, 1, 0});
    child->getComponent<RigidBody>()->setKinematic(true);
    engine::Node* rider = ball("Rider", {0, 1.7f, 0}, 0.5f);
    steps(20);
    const float restY = rider->position().y;
    EXPECT_NEAR(restY, 1.6f, 0.05f);
    for (int i = 0; i < 50; ++i) {
        parent->setPosition(parent->position() + Vec3{0, 0.02f, 0});
        steps(1);
    }
    // The platform rose one unit with its parent and carried the rider up.
    EXPECT_NEAR(child->position().y, 2.0f, 1e-4f);
    EXPECT_NEAR(rider->position().y, restY + 1.0f, 0.08f);
}

TEST_F(PhysicsTest, DynamicBodyDrivesItsNodeWhateverItsParentDoes) {
    engine::Node* parent = scene->createNode("Mover");
    engine::Node* n = ball("Falling", {0, 10, 0});
    n->setParent(parent, true);
    steps(10);
    const Vec3 before = n->position();
    parent->setPosition({5, 0, 0});
    parent->setRotation(common::Quat::euler(0, 90, 0));
    steps(1);
    // Still where the simulation has it: straight down, not carried sideways.
    EXPECT_NEAR(n->position().x, before.x, 1e-4f);
    EXPECT_LT(n->position().y, before.y);

    // Writing the node's pose is a teleport that keeps the velocity.
    const float vy = n->getComponent<RigidBody>()->velocity().y;
    n->setPosition({1, 30, 1});
    steps(1);
    EXPECT_NEAR(n->position().x, 1.0f, 1e-4f);
    EXPECT_NEAR(n->position().y, 30.0f + (vy - 9.81f * dt) * dt, 1e-3f);
}

// A body that has stopped (asleep on the ground) is still its node's master: its parent's
// moves do not carry it off.
TEST_F(PhysicsTest, ABodyAtRestStaysWhereItIsWhenItsParentMoves) {
    ground();
    engine::Node* parent = scene->createNode("Mover");
    engine::Node* n = box("Crate", {0, 0.5f, 0}, {1, 1, 1}, true);
    n->setParent(parent, true);
    steps(200);
    ASSERT_LT(n->getComponent<RigidBody>()->velocity().length(), 1e-3f);
    const Vec3 before = n->position();
    parent->setPosition({5, 0, 0});
    steps(1);
    EXPECT_NEAR(n->position().x, before.x, 1e-4f);
    EXPECT_NEAR(n->position().y, before.y, 1e-4f);
}

// Bodies that have settled sleep (out of the solver) until something touches them; a moving
// kinematic body that only overlaps them without a shape to touch with does not count.
TEST_F(PhysicsTest, SettledBodiesSleepUntilSomethingTouchesThem) {
    ground();
    engine::Node* crate = box("Crate", {-3, 0.5f, 0}, {1, 1, 1}, true);
    // A kinematic body with no solid collider (a pinned axe's, whose blade is a trigger),
    // swaying inside the crate every step.
    engine::Node* ghost = scene->createNode("Ghost");
    ghost->setPosition({-3, 0.5f, 0});
    ghost->addComponent<RigidBody>()->setKinematic(true);
    engine::Node* blade = scene->createNode("Blade", ghost);
    blade->addComponent<engine::BoxCollider>()->setTrigger(true);
    // A still kinematic platform with a box resting on it.
    engine::Node* platform = box("Platform", {3, 0.25f, 0}, {2, 0.5f, 2}, true);
    platform->getComponent<RigidBody>()->setKinematic(true);
    engine::Node* rider = box("Rider", {3, 1.0f, 0}, {0.5f, 0.5f, 0.5f}, true);
    for (int i = 0; i < 200; ++i) {
        ghost->setPosition({-3, 0.5f + 0.01f * static_cast<float>(i % 2), 0});
        steps(1);
    }
    EXPECT_TRUE(crate->getComponent<RigidBody>()->isSleeping()) << "a shapeless body touches nothing";
    EXPECT_TRUE(rider->getComponent<RigidBody>()->isSleeping()) << "a still platform lets its load sleep";

    // The platform rises: what rests on it wakes and goes up with it.
    for (int i = 0; i < 25; ++i) {
        platform->setPosition(platform->position() + Vec3{0, 0.02f, 0});
        steps(1);
    }
    EXPECT_FALSE(rider->getComponent<RigidBody>()->isSleeping());
    EXPECT_NEAR(rider->position().y, 1.25f, 0.05f);
    // A ball dropped onto the sleeping crate wakes it.
    ball("Drop", {-3, 3, 0}, 0.3f);
    steps(40);
    EXPECT_FALSE(crate->getComponent<RigidBody>()->isSleeping());
}

TEST_F(PhysicsTest, SwitchedToDynamicAnImpulseInTheSameCallTakesEffect) {
    engine::Node* n = ball("Thrown", {0, 5, 0});
    auto* rb = n->getComponent<RigidBody>();
    rb->setKinematic(true);
    steps(5);
    EXPECT_EQ(n->position(), Vec3(0, 5, 0));
    rb->addForce({0, 0, 10}, PushKind::Impulse); // ignored: kinematic
    rb->setKinematic(false);
    rb->addForce({0, 0, 10}, PushKind::Impulse);
    steps(1);
    EXPECT_NEAR(rb->velocity().z, 10.0f, 1e-4f);
    EXPECT_NEAR(n->position().z, 10.0f * engine::Time::kFixedStep, 1e-4f) << "the node follows its body from the first step";
}

TEST_F(PhysicsTest, NestedDynamicBodiesKeepTheirWorldPoses) {
    // A chain of three free bodies, each the child of the last: every node must end where its
    // own body is, however the parents moved in the same step.
    engine::Node* a = ball("A", {0, 10, 0});
    engine::Node* b = ball("B", {2, 10, 0});
    engine::Node* c = ball("C", {4, 10, 0});
    b->setParent(a, true);
    c->setParent(b, true);
    a->getComponent<RigidBody>()->setVelocity({0, 0, 3});
    b->getComponent<RigidBody>()->setAngularVelocity({0, 2, 0});
    c->getComponent<RigidBody>()->setVelocity({1, 0, 0});
    steps(25);
    const float t = 25 * dt;
    EXPECT_NEAR(a->position().z, 3.0f * t, 1e-3f);
    EXPECT_NEAR(b->position().x, 2.0f, 1e-3f);
    EXPECT_NEAR(b->position().z, 0.0f, 1e-3f);
    EXPECT_NEAR(c->position().x, 4.0f + t, 1e-3f);
    EXPECT_NEAR(c->position().y, b->position().y, 1e-3f);
}

TEST_F(PhysicsTest, FrozenAxesAndDragShapeTheMotion) {
    engine::Node* n = ball("Locked", {0, 10, 0});
    auto* rb = n->getComponent<RigidBody>();
    rb->setAxisLocks(engine::AxisLocks::LockPositionY | engine::AxisLocks::LockRotation);
    rb->addForce({2, 5, 0}, PushKind::VelocityChange);
    rb->addTorque({0, 0, 3}, PushKind::VelocityChange);
    steps(10);
    EXPECT_NEAR(n->position().y, 10.0f, 1e-5f);
    EXPECT_NEAR(n->position().x, 0.4f, 1e-4f);
    EXPECT_NEAR(rb->angularVelocity().z, 0.0f, 1e-6f);

    engine::Node* d = ball("Dragged", {10, 10, 0});
    auto* drb = d->getComponent<RigidBody>();
    drb->setUseGravity(false);
    drb->setDrag(5.0f);
    drb->setVelocity({10, 0, 0});
    steps(1);
    // Each step keeps 1 / (1 + drag dt) of the velocity.
    EXPECT_NEAR(drb->velocity().x, 10.0f / (1.0f + 5.0f * dt), 1e-3f);
}

} // namespace
