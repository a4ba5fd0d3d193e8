#include "PhysicsFixture.h"

#include "engine/physics/Physics.h"
#include "engine/physics/Rope.h"

#include <algorithm>

namespace {

using common::Vec3;
using engine::Rope;

TEST_F(PhysicsTest, RopeHoldsItsBallFromTheAnchorAndFollowsTheAnchor) {
    engine::Node* anchor = scene->createNode("Anchor");
    anchor->setPosition({0, 10, 0});
    engine::Node* ballNode = ball("Ball", {0, 7, 0}, 0.3f);
    auto* rope = scene->createNode("Rope")->addComponent<Rope>();
    rope->anchor = anchor;
    rope->ball = ballNode->getComponent<engine::RigidBody>();
    rope->length = 3.0f;
    rope->segments = 12;
    rope->stiffness = 1.0f;
    EXPECT_TRUE(rope->points().empty());
    steps(150);

    ASSERT_EQ(rope->points().size(), 13u);
    EXPECT_EQ(rope->points().front(), Vec3(0, 10, 0));
    // Hanging: the ball a rope's length below the anchor, not fallen away.
    EXPECT_NEAR(Vec3::distance(ballNode->position(), anchor->position()), 3.0f, 0.15f);
    EXPECT_NEAR(Vec3::distance(rope->points().back(), ballNode->position()), 0.0f, 0.05f);

    // The anchor jumps two units: it carries the rope's first point at once, and the ball,
    // once the rope has caught it, swings below its new place no further than the rope allows.
    anchor->setPosition({2, 10, 0});
    float farthest = 0.0f, rightmost = 0.0f;
    for (int i = 0; i < 150; ++i) {
        steps(1);
        if (i > 25) farthest = std::max(farthest, Vec3::distance(ballNode->position(), anchor->position()));
        rightmost = std::max(rightmost, ballNode->position().x);
    }
    EXPECT_EQ(rope->points().front(), Vec3(2, 10, 0));
    EXPECT_LT(farthest, 3.3f);
    EXPECT_GT(rightmost, 2.5f);

    // Without its ball the rope still hangs from the anchor.
    scene->destroy(ballNode);
    steps(100);
    ASSERT_EQ(rope->points().size(), 13u);
    EXPECT_NEAR(rope->points().back().y, 7.0f, 0.3f);
}

TEST_F(PhysicsTest, RopeLengthIsItsRestLength) {
    engine::Node* anchor = scene->createNode("Anchor");
    anchor->setPosition({0, 10, 0});
    // The ball starts 5 units away on a rope 2 long: it is pulled in.
    engine::Node* ballNode = ball("Ball", {5, 10, 0}, 0.3f);
    auto* rope = scene->createNode("Rope")->addComponent<Rope>();
    rope->anchor = anchor;
    rope->ball = ballNode->getComponent<engine::RigidBody>();
    rope->length = 2.0f;
    rope->segments = 8;
    steps(400);
    EXPECT_NEAR(Vec3::distance(ballNode->position(), anchor->position()), 2.0f, 0.2f);
}

TEST_F(PhysicsTest, RopeWithoutAnAnchorHangsFromItsOwnNodeWhereverThatNodeGoes) {
    engine::Node* carrier = scene->createNode("Carrier");
    carrier->setPosition({0, 10, 0});
    engine::Node* ropeNode = scene->createNode("Rope", carrier);
    ropeNode->setLocalPosition({0, 1, 0});
    engine::Node* ballNode = ball("Ball", {0, 8, 0}, 0.3f);
    auto* rope = ropeNode->addComponent<Rope>();
    rope->ball = ballNode->getComponent<engine::RigidBody>();
    rope->length = 3.0f;
    rope->segments = 8;
    steps(50);
    ASSERT_FALSE(rope->points().empty());
    EXPECT_EQ(rope->points().front(), Vec3(0, 11, 0));

    // Carried along at a runner's pace, the rope's top goes with its node and the ball is
    // dragged after it, never more than the rope's length behind.
    for (int i = 0; i < 100; ++i) {
        carrier->setPosition(carrier->position() + Vec3{0, 0, 0.15f});
        steps(1);
        EXPECT_EQ(rope->points().front(), ropeNode->position()) << "step " << i;
        EXPECT_LT(Vec3::distance(ballNode->position(), ropeNode->position()), 3.05f) << "step " << i;
    }
    EXPECT_GT(ballNode->position().z, 10.0f);
}

TEST_F(PhysicsTest, AHeldBallLetGoOnASlackRopeFliesWithItsImpulseUntilTheRopeIsTaut) {
    engine::Node* anchor = scene->createNode("Anchor");
    anchor->setPosition({0, 10, 0});
    engine::Node* ballNode = ball("Ball", {1, 9, 0}, 0.3f, 10.0f);
    auto* body = ballNode->getComponent<engine::RigidBody>();
    body->setKinematic(true);
    auto* rope = scene->createNode("Rope")->addComponent<Rope>();
    rope->anchor = anchor;
    rope->ball = body;
    rope->length = 4.0f;
    rope->ropeMass = 0.5f;
    steps(100); // the rope sags between the anchor and the held ball
    ASSERT_FALSE(rope->points().empty());

    // 150 on 10 kg is 15 units a second; at most the whole rope's weight is dragged along
    // with the ball until the rope is taut, a fifth of a second later.
    body->setKinematic(false);
    body->addForce({150, 0, 0}, engine::PushKind::Impulse);
    const float slowest = 150.0f / (10.0f + rope->ropeMass);
    for (int i = 0; i < 8; ++i) {
        steps(1);
        EXPECT_GT(body->velocity().x, slowest - 0.2f) << "step " << i;
        EXPECT_LT(body->velocity().x, 15.01f) << "step " << i;
    }
    // Then the rope holds it.
    steps(30);
    EXPECT_LT(Vec3::distance(ballNode->position(), anchor->position()), 4.05f);
}

} // namespace
