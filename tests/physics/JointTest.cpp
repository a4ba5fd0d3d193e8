#include "PhysicsFixture.h"

#include "engine/physics/FixedJoint.h"

namespace {

using common::Vec3;
using engine::FixedJoint;
using engine::RigidBody;

TEST_F(PhysicsTest, FixedJointAddedAtRunTimePinsAndItsRemovalFrees) {
    engine::Node* hand = ball("Hand", {0, 5, 0}, 0.2f);
    steps(10);
    const Vec3 pinnedAt = hand->position();
    auto* joint = hand->addComponent<FixedJoint>();
    steps(100);
    EXPECT_TRUE(joint->isHolding());
    EXPECT_NEAR((hand->position() - pinnedAt).length(), 0.0f, 0.01f);
    // Pushed, it swings back.
    hand->getComponent<RigidBody>()->addForce({3, 0, 0}, engine::PushKind::Impulse);
    steps(50);
    EXPECT_NEAR((hand->position() - pinnedAt).length(), 0.0f, 0.02f);

    scene->destroy(joint);
    scene->destroy(joint); // a second destroy is harmless
    steps(20);
    EXPECT_LT(hand->position().y, pinnedAt.y - 0.5f);
}

TEST_F(PhysicsTest, FixedJointHoldsTwoBodiesTogether) {
    engine::Node* a = ball("A", {0, 5, 0}, 0.25f);
    engine::Node* b = ball("B", {1, 5, 0}, 0.25f);
    b->addComponent<FixedJoint>()->connectedBody = a->getComponent<RigidBody>();
    a->getComponent<RigidBody>()->addTorque({0, 0, 2}, engine::PushKind::Impulse);
    steps(40);
    EXPECT_NEAR((a->position() - b->position()).length(), 1.0f, 0.01f);
    EXPECT_LT(a->position().y, 4.0f); // falling together
    // The pair turns as one: b stays at the same place in a's frame.
    const Vec3 inA = a->inverseTransformPoint(b->position());
    EXPECT_NEAR(inA.x, 1.0f, 0.02f);
    EXPECT_NEAR(inA.y, 0.0f, 0.02f);
}

TEST_F(PhysicsTest, JointWithoutABodyIsInertWithOneMessage) {
    engine::LogCapture log;
    engine::Log::instance().setQuiet(true);
    engine::Node* lone = scene->createNode("Lone");
    auto* joint = lone->addComponent<FixedJoint>();
    steps(5);
    EXPECT_FALSE(joint->isHolding());
    EXPECT_EQ(log.count("FixedJoint on 'Lone': no rigid body on this node; the joint does nothing"), 1);
    // Once the node gets a body the joint holds it.
    lone->addComponent<engine::SphereCollider>();
    lone->addComponent<RigidBody>();
    steps(30);
    EXPECT_TRUE(joint->isHolding());
    EXPECT_NEAR(lone->position().y, 0.0f, 0.01f);
    engine::Log::instance().setQuiet(false);
}

TEST_F(PhysicsTest, JointOfABodyThatTurnsInertLetsGoAndHoldsAgainLater) {
    engine::Log::instance().setQuiet(true);
    engine::Node* a = ball("A", {0, 5, 0}, 0.25f);
    engine::Node* b = ball("B", {1, 5, 0}, 0.25f);
    auto* joint = b->addComponent<FixedJoint>();
    joint->connectedBody = a->getComponent<RigidBody>();
    steps(2);
    EXPECT_TRUE(joint->isHolding());
    a->getComponent<RigidBody>()->setMass(0.0f);
    steps(5);
    EXPECT_FALSE(joint->isHolding());
    a->getComponent<RigidBody>()->setMass(1.0f);
    steps(1);
    EXPECT_TRUE(joint->isHolding());
    engine::Log::instance().setQuiet(false);
}

TEST_F(PhysicsTest, JointLetsGoWhenItsConnectedBodyIsDestroyed) {
    engine::Node* anchor = ball("Anchor", {0, 5, 0}, 0.25f);
    anchor->getComponent<RigidBody>()->setKinematic(true);
    engine::Node* hanging = ball("Hanging", {0, 4, 0}, 0.25f);
    hanging->addComponent<FixedJoint>()->connectedBody = anchor->getComponent<RigidBody>();
    steps(20);
    EXPECT_NEAR(hanging->position().y, 4.0f, 0.01f);
    scene->destroy(anchor);
    steps(20);
    // Without its other end the joint holds its body to where it was.
    EXPECT_NEAR(hanging->position().y, 4.0f, 0.02f);
}

} // namespace

// A body asleep on a joint must wake when the body at the joint's other end moves: the
// solver only simulates awake bodies, and a kinematic body never wakes its partners itself.
TEST_F(PhysicsTest, BodiesAsleepOnAJointFollowTheBodyTheyHangFromWhenItMoves) {
    ground();
    struct Rig {
        engine::Node* cart;   // dynamic, on the ground
        engine::Node* anchor; // kinematic, riding on the cart
        engine::Node* upper;  // hangs from the anchor
        engine::Node* lower;  // hangs from the upper one
    };
    auto rig = [&](float x) {
        Rig r;
        r.cart = box("Cart", {x, 0.25f, 0}, {1, 0.5f, 1}, true);
        r.anchor = scene->createNode("Anchor", r.cart);
        r.anchor->setPosition({x, 3, 0});
        r.anchor->addComponent<RigidBody>()->setKinematic(true);
        r.upper = ball("Upper", {x, 2.5f, 0}, 0.2f);
        r.upper->addComponent<FixedJoint>()->connectedBody = r.anchor->getComponent<RigidBody>();
        r.lower = ball("Lower", {x, 2.0f, 0}, 0.2f);
        r.lower->addComponent<FixedJoint>()->connectedBody = r.upper->getComponent<RigidBody>();
        return r;
    };
    const Rig moved = rig(-3.0f);   // the anchor is moved directly
    const Rig carried = rig(3.0f);  // the anchor's parent drives off with it
    steps(200);
    for (const Rig* r : {&moved, &carried}) {
        ASSERT_TRUE(r->upper->getComponent<RigidBody>()->isSleeping());
        ASSERT_TRUE(r->lower->getComponent<RigidBody>()->isSleeping());
    }

    for (int i = 0; i < 50; ++i) {
        moved.anchor->setPosition(moved.anchor->position() + Vec3{0, 0, 0.04f});
        carried.cart->getComponent<RigidBody>()->setVelocity({0, 0, 2});
        steps(1);
    }
    for (const Rig* r : {&moved, &carried}) {
        SCOPED_TRACE(r == &moved ? "moved directly" : "carried by its parent");
        const float travelled = r->anchor->position().z;
        EXPECT_GT(travelled, 1.5f);
        EXPECT_NEAR(r->upper->position().z, travelled, 0.05f);
        EXPECT_NEAR(r->lower->position().z, travelled, 0.05f);
        EXPECT_NEAR(r->lower->position().y, 2.0f, 0.05f);
    }
}

TEST_F(PhysicsTest, ABodyAsleepOnAJointFollowsAnAnchorThatTurnedKinematicAfterTheJointWasMade) {
    // Which joints may wake a body is worked out once and kept: a body that changes kind
    // later must be seen. Something kinematic keeps moving elsewhere, so that the joints
    // are looked at while the anchor is still dynamic.
    engine::Node* mover = box("Mover", {20, 5, 0}, {1, 1, 1}, true);
    mover->getComponent<RigidBody>()->setKinematic(true);
    engine::Node* anchor = ball("Anchor", {0, 3, 0}, 0.2f);
    engine::Node* hanging = ball("Hanging", {0, 2.5f, 0}, 0.2f);
    hanging->addComponent<FixedJoint>()->connectedBody = anchor->getComponent<RigidBody>();
    auto moveOn = [&](engine::Node* n) { n->setPosition(n->position() + Vec3{0, 0, 0.04f}); };
    moveOn(mover);
    steps(1);
    anchor->getComponent<RigidBody>()->setKinematic(true);
    for (int i = 0; i < 200; ++i) {
        moveOn(mover);
        steps(1);
    }
    ASSERT_TRUE(hanging->getComponent<RigidBody>()->isSleeping());

    const Vec3 start = anchor->position();
    for (int i = 0; i < 50; ++i) {
        moveOn(mover);
        moveOn(anchor);
        steps(1);
    }
    EXPECT_NEAR(hanging->position().z - start.z, 2.0f, 0.05f);
}
