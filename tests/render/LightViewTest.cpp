// The shadow map's fit to the camera: what it covers, and that the shadows of still bodies
// keep still on the map while the camera follows the play.

#include "engine/camera/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/LightView.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using common::Vec3;

constexpr int kSide = 1024;
const engine::Bounds kFloor{{-50, -1, -50}, {50, 0, 50}};
const engine::Bounds kBody{{-0.5f, 1, -0.5f}, {0.5f, 3, 0.5f}};

// A world point on the map: x, y in texels, z in 0..1 of the depth range.
Vec3 onMap(const engine::LightView& view, Vec3 p) {
    const auto& m = view.viewProjection();
    const float x = m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12];
    const float y = m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13];
    const float z = m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14];
    return {(x * 0.5f + 0.5f) * kSide, (y * 0.5f + 0.5f) * kSide, z * 0.5f + 0.5f};
}

class LightViewFit : public ::testing::Test {
protected:
    LightViewFit() {
        camNode = scene.createNode("Cam");
        camNode->setEulerAngles({30, 0, 0});
        camera = camNode->addComponent<engine::Camera>();
    }
    bool fit(Vec3 cameraAt) {
        camNode->setPosition(cameraAt);
        view.begin(engine::Light::defaultDirection(), *camera);
        view.addCaster(kFloor);
        view.addCaster(kBody);
        view.addReceiver(kFloor);
        view.addReceiver(kBody);
        return view.finish(kSide);
    }
    engine::Scene scene{"fit", nullptr};
    engine::Node* camNode = nullptr;
    engine::Camera* camera = nullptr;
    engine::LightView view;
};

TEST_F(LightViewFit, CoversTheFloorInViewNearbyAndLeavesOutTheFarPart) {
    ASSERT_TRUE(fit({0, 6, -10}));
    // In view and near: on the map, with its depth inside the range.
    for (const Vec3 p : {Vec3{0, 0, 0}, Vec3{0, 3, 0}, Vec3{3, 0, 5}}) {
        const Vec3 m = onMap(view, p);
        EXPECT_TRUE(m.x > 0 && m.x < kSide && m.y > 0 && m.y < kSide && m.z > 0 && m.z < 1) << p.x << "," << p.z;
    }
    // The floor goes on for 50 units; shadows end 40 from the camera, so the map is far
    // smaller than the floor: texels of a few centimetres, not of a tenth of a unit.
    EXPECT_LT(view.texelSize(), 0.06f);
    // Nothing in view to shade: no map.
    view.begin(engine::Light::defaultDirection(), *camera);
    view.addCaster(kBody);
    EXPECT_FALSE(view.finish(kSide));
}

TEST_F(LightViewFit, StillBodiesMoveByWholeTexelsWhileTheCameraFollows) {
    ASSERT_TRUE(fit({0, 6, -10}));
    const float texel = view.texelSize();
    Vec3 last = onMap(view, {0.3f, 2, 0.2f});
    int resized = 0;
    for (int step = 1; step <= 40; ++step) {
        // A follow camera creeping forward and sideways, a little every frame.
        ASSERT_TRUE(fit({0.011f * step, 6, -10 + 0.023f * step}));
        const Vec3 now = onMap(view, {0.3f, 2, 0.2f});
        if (view.texelSize() != texel) {
            ++resized;
        } else {
            EXPECT_NEAR(now.x - last.x, std::round(now.x - last.x), 2e-2f) << "step " << step;
            EXPECT_NEAR(now.y - last.y, std::round(now.y - last.y), 2e-2f) << "step " << step;
        }
        last = now;
    }
    EXPECT_LE(resized, 4) << "the map's size changes in steps, not with every move";
}

} // namespace
