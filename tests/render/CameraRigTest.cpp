#include "engine/camera/Camera.h"
#include "engine/camera/CameraRig.h"
#include "engine/camera/ImpulseSource.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/scene/Node.h"
#include "render/TestScene.h"

#include <gtest/gtest.h>

namespace {

using common::Vec3;

constexpr const char* kScene = R"({"nodes": [
  {"name": "Main", "components": [{"type": "Camera"}]},
  {"name": "Target", "position": [0, 0, 10]},
  {"name": "Rig", "components": [{"type": "VirtualCamera", "priority": 10, "follow": "Target", "lookAt": "Target",
                                   "followOffset": [0, 3, -6], "damping": 0.5, "fieldOfView": 40}]},
  {"name": "Other", "position": [50, 0, 0], "active": false,
   "components": [{"type": "VirtualCamera", "priority": 20, "damping": 0}]},
  {"name": "Shaker", "components": [{"type": "ImpulseSource", "amplitude": 0.5, "duration": 0.25}]}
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
