/*
 * Checks how a camera converts between screen and world, and which camera a scene takes as its
 * main one. The conversions run on cameras placed by hand, on a reference screen of 1080 x 1920
 * with y up and z as the distance ahead; they are tested as round trips, against values worked out
 * by hand and against the ray through the same point. The last test loads a scene and switches its
 * cameras off and on. No test asks for a frame, so each answer must come from the state as it
 * stands.
 */
#include "support/ExpectNear.h"
#include "engine/camera/Camera.h"
#include "engine/scene/Node.h"
#include "render/TestScene.h"

#include <gtest/gtest.h>

namespace {

using common::Quat;
using common::Vec3;

using testing_support::expectNear;

class CameraConversions : public ::testing::Test {
protected:
    // Each call adds another node to the fixture's scene, which the returned reference depends on:
    // it must not be used once the node is destroyed.
    engine::Camera& cameraAt(Vec3 position, Vec3 eulerDegrees, float fov = 60.0f) {
        engine::Node* n = scene.createNode("Cam");
        n->setPosition(position);
        n->setEulerAngles(eulerDegrees);
        auto* cam = n->addComponent<engine::Camera>();
        cam->fieldOfView = fov;
        return *cam;
    }
    engine::Scene scene{"conversions", nullptr};
};

TEST_F(CameraConversions, ScreenPointsGoToTheWorldAndBack) {
    struct Case {
        Vec3 position, euler;
        float fov;
        Vec3 screen;
    };
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 0}, 60, {540, 960, 10}},
        {{0, 0, 0}, {0, 0, 0}, 60, {0, 0, 1}},
        {{3, 2, -7}, {20, 45, 0}, 40, {1080, 1920, 25}},
        {{-1, 5, 2}, {70, -30, 10}, 90, {100, 1500, 0.5f}},
    };
    for (const Case& c : cases) {
        engine::Camera& cam = cameraAt(c.position, c.euler, c.fov);
        const Vec3 world = cam.screenToWorldPoint(c.screen);
        expectNear(cam.worldToScreenPoint(world), c.screen, 0.05f, "round trip");
        // The distance is measured along the camera's forward axis.
        EXPECT_NEAR(Vec3::dot(world - c.position, cam.node().forward()), c.screen.z, 1e-3f);
        scene.destroy(&cam.node());
    }
}

TEST_F(CameraConversions, KnownPointsOfAnUnturnedCamera) {
    engine::Camera& cam = cameraAt({0, 1, -10}, {0, 0, 0}, 90);
    // Screen centre straight ahead; at 90 degrees the top edge at distance d is d above.
    expectNear(cam.screenToWorldPoint({540, 960, 4}), {0, 1, -6}, 1e-4f, "centre");
    // Half of 90 degrees has a tangent of 1, so 4 ahead the top edge is 4 above the camera's
    // height of 1, at y = 5, and z is -10 + 4 = -6.
    expectNear(cam.screenToWorldPoint({540, 1920, 4}), {0, 5, -6}, 1e-4f, "top edge");
    // Right of the screen is world right: x grows with screen x.
    expectNear(cam.screenToWorldPoint({1080, 960, 4}), {4 * 1080.0f / 1920.0f, 1, -6}, 1e-4f, "right edge");
    // Points behind the camera report a negative distance.
    EXPECT_LT(cam.worldToScreenPoint({0, 1, -20}).z, 0.0f);
    // A point in the camera's own plane stays finite.
    const Vec3 onPlane = cam.worldToScreenPoint({1, 1, -10});
    // The depth here is 0, so a plain perspective division would give an infinity or a NaN.
    EXPECT_TRUE(onPlane.isFinite());
}

TEST_F(CameraConversions, RayThroughAScreenPointPassesThroughItsWorldPoints) {
    engine::Camera& cam = cameraAt({2, 3, -4}, {15, -20, 0}, 60);
    const common::Vec2 screen{300, 1400};
    const engine::Ray ray = cam.screenPointToRay(screen);
    EXPECT_NEAR(ray.direction.length(), 1.0f, 1e-5f);
    expectNear(ray.origin, cam.screenToWorldPoint({screen.x, screen.y, cam.nearClip}), 1e-4f, "starts on the near plane");
    const Vec3 far = cam.screenToWorldPoint({screen.x, screen.y, 50});
    // The far point is 50 deep along the forward axis, not along the slanted ray, so its distance
    // on the ray is found by projecting onto the unit direction.
    const float along = Vec3::dot(far - ray.origin, ray.direction);
    expectNear(ray.getPoint(along), far, 1e-3f, "passes through the far point");
    expectNear(cam.screenPointToRay({540, 960}).direction, cam.node().forward(), 1e-5f, "centre ray is forward");
}

TEST(MainCamera, IsTheLiveCameraWithTheHighestPriority) {
    engine::Runtime rt;
    testing_support::loadScene(rt, R"({"nodes": [
      {"name": "A", "components": [{"type": "Camera", "priority": 1}]},
      {"name": "B", "components": [{"type": "Camera", "priority": 5}]},
      {"name": "C", "components": [{"type": "Camera", "priority": 5}]}
    ]})");
    engine::Scene& s = *rt.scene();
    auto cameraOf = [&](const char* name) { return s.findIncludingInactive(name)->getComponent<engine::Camera>(); };
    EXPECT_EQ(engine::Camera::main(s), cameraOf("B")) << "a tie goes to the first";
    s.find("B")->setActive(false);
    EXPECT_EQ(engine::Camera::main(s), cameraOf("C"));
    // This switches off the component while its node stays active; B above was ruled out through
    // its node instead.
    cameraOf("C")->setEnabled(false);
    EXPECT_EQ(engine::Camera::main(s), cameraOf("A"));
    s.destroy(s.find("A"));
    // A is destroyed, B inactive and C disabled: with no live camera the answer is null, which
    // callers must expect.
    EXPECT_EQ(engine::Camera::main(s), nullptr);
    s.findIncludingInactive("B")->setActive(true);
    EXPECT_EQ(engine::Camera::main(s), cameraOf("B"));
}

} // namespace
