#include "engine/camera/Camera.h"
#include "engine/camera/CameraRig.h"
#include "engine/camera/ImpulseSource.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/scene/Node.h"
#include "render/TestScene.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using common::Vec3;
using engine::Node;

constexpr const char* kScene = R"({"nodes": [
  {"name": "Main", "components": [{"type": "Camera"}]},
  {"name": "Target", "position": [0, 0, 10]},
  {"name": "Rig", "components": [{"type": "VirtualCamera", "priority": 10, "follow": "Target", "lookAt": "Target",
                                   "followOffset": [0, 3, -6], "damping": 0.5, "fieldOfView": 40}]},
  {"name": "Other", "position": [50, 0, 0], "active": false,
   "components": [{"type": "VirtualCamera", "priority": 20, "damping": 0}]},
  {"name": "Shaker", "components": [{"type": "ImpulseSource", "amplitude": 0.5, "duration": 0.25}]},
  {"name": "Spot", "position": [8, 0, 10]}
]})";

class CameraRigTest : public ::testing::Test {
protected:
    void SetUp() override {
        s = &testing_support::loadScene(rt, kScene);
        main = s->find("Main");
        target = s->find("Target");
        rig = s->find("Rig")->getComponent<engine::VirtualCamera>();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) testing_support::frame(rt);
    }
    engine::Runtime rt;
    engine::Scene* s = nullptr;
    engine::Node* main = nullptr;
    engine::Node* target = nullptr;
    engine::VirtualCamera* rig = nullptr;
};

TEST_F(CameraRigTest, FollowsAndLooksWithDampingThenHoldsStillOnceCleared) {
    frames(1);
    // The first frame cuts to the target pose.
    EXPECT_NEAR(Vec3::distance(main->position(), {0, 3, 4}), 0.0f, 1e-4f);
    EXPECT_NEAR(Vec3::dot(main->forward(), (Vec3{0, -3, 6}).normalized()), 1.0f, 1e-4f);
    EXPECT_FLOAT_EQ(main->getComponent<engine::Camera>()->fieldOfView, 40.0f);

    // A moved target is caught up with gradually: part of the way after one frame, about
    // 95 % after the damping time.
    target->setPosition({10, 0, 10});
    frames(1);
    const float afterOne = main->position().x;
    EXPECT_GT(afterOne, 0.5f);
    EXPECT_LT(afterOne, 3.0f);
    frames(29);
    EXPECT_NEAR(main->position().x, 9.5f, 0.3f);
    frames(60);
    EXPECT_NEAR(main->position().x, 10.0f, 0.01f);

    rig->clearTargets();
    const Vec3 heldPosition = main->position();
    const Vec3 heldForward = main->forward();
    target->setPosition({-30, 5, 40});
    frames(30);
    EXPECT_EQ(main->position(), heldPosition);
    EXPECT_NEAR(Vec3::dot(main->forward(), heldForward), 1.0f, 1e-6f);
}

TEST_F(CameraRigTest, ClearingOnlyTheLookAtKeepsFollowing) {
    frames(1);
    rig->lookAt.reset();
    const Vec3 heldForward = main->forward();
    target->setPosition({4, 0, 10});
    frames(120);
    EXPECT_NEAR(main->position().x, 4.0f, 0.01f);
    EXPECT_NEAR(Vec3::dot(main->forward(), heldForward), 1.0f, 1e-6f);
}

TEST_F(CameraRigTest, TheHighestPriorityVirtualCameraDrives) {
    frames(1);
    s->findIncludingInactive("Other")->setActive(true);
    frames(1);
    EXPECT_EQ(main->position(), (Vec3{50, 0, 0}));
    s->find("Other")->setActive(false);
    frames(1);
    EXPECT_NEAR(Vec3::distance(main->position(), {0, 3, 4}), 0.0f, 1e-4f);
}

TEST_F(CameraRigTest, ACameraAtRestIsDrivenAgainByWhateverMovesUnderIt) {
    // Once the camera has come to rest nothing is written to it; each of these must still
    // reach it at the next frame.
    struct Case {
        const char* what;
        std::function<void()> poke;
        bool backToRest = false; // the camera is put back where the rig holds it
    };
    const Case cases[] = {
        {"the followed node alone moves",
         [this] {
             rig->lookAt.reset();
             frames(1); // at rest again: only the position is driven now
             target->setPosition({2, 0, 10});
         }},
        {"the rig's node is moved", [this] { rig->node().setPosition({0, 9, 0}); }},
        {"the camera's node is moved", [this] { main->setPosition({0, -20, 0}); }, true},
        {"the offset changes", [this] { rig->followOffset = {0, 6, -6}; }},
        {"another node is followed", [this] { rig->follow = engine::Ref<engine::Node>(s->find("Spot")); }},
        {"another node is looked at", [this] { rig->lookAt = engine::Ref<engine::Node>(s->find("Spot")); }},
        {"the looked-at node alone moves",
         [this] {
             rig->follow.reset();
             frames(1); // at rest again: only the rotation is driven now
             target->setPosition({0, 5, 10});
         }},
    };
    for (const Case& c : cases) {
        SetUp(); // a fresh scene for each
        frames(400);
        const auto version = main->transformVersion();
        const Vec3 restPosition = main->position();
        const Vec3 restForward = main->forward();
        frames(3);
        ASSERT_EQ(main->transformVersion(), version) << "at rest, the camera is not written";

        c.poke();
        frames(1);
        const engine::Node& rigNode = rig->node();
        // The camera takes the rig's new pose, and the rig moved towards its targets.
        EXPECT_EQ(main->position(), rigNode.position()) << c.what;
        EXPECT_EQ(main->rotation(), rigNode.rotation()) << c.what;
        EXPECT_EQ(main->position() == restPosition && main->forward() == restForward, c.backToRest) << c.what;
        frames(300);
        if (Node* look = rig->lookAt.get()) {
            EXPECT_NEAR(Vec3::dot(main->forward(), (look->position() - main->position()).normalized()), 1.0f, 1e-4f)
                << c.what;
        }
        if (Node* follow = rig->follow.get()) {
            EXPECT_NEAR(Vec3::distance(main->position(), follow->position() + rig->followOffset), 0.0f, 1e-3f) << c.what;
        }
    }
    // The field of view is given while at rest too.
    rig->fieldOfView = 70.0f;
    frames(1);
    EXPECT_FLOAT_EQ(main->getComponent<engine::Camera>()->fieldOfView, 70.0f);
}

TEST_F(CameraRigTest, AnImpulseShakesTheCameraBrieflyAndLeavesItWhereItWas) {
    rig->node().setActive(false); // nothing drives the camera: the shake alone moves it
    main->setPosition({1, 2, 3});
    frames(1);
    s->find("Shaker")->getComponent<engine::ImpulseSource>()->fireImpulse();
    float largest = 0.0f;
    for (int i = 0; i < 10; ++i) {
        frames(1);
        largest = std::max(largest, Vec3::distance(main->position(), {1, 2, 3}));
        EXPECT_LE(Vec3::distance(main->position(), {1, 2, 3}), 0.5f * 1.42f);
    }
    EXPECT_GT(largest, 0.1f);
    frames(10); // past 0.25 s
    EXPECT_FALSE(s->system<engine::CameraRig>().isShaking());
    EXPECT_NEAR(Vec3::distance(main->position(), {1, 2, 3}), 0.0f, 1e-5f);
}

} // namespace
