#include "engine/core/Runtime.h"
#include "engine/physics/RigidBody.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "render/TestScene.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using testing_support::frame;
using testing_support::loadScene;

std::string box(const std::string& name, const std::string& position) {
    return R"({"name": ")" + name + R"(", "position": )" + position +
           R"(, "components": [{"type": "RigidBody"}, {"type": "BoxCollider", "size": [1, 1, 1]}]})";
}

// "Lander" drops onto the resting floor and "Stacked" onto it, so that it never touches the
// floor; "Beside" drops onto a plain floor. The floor's top is at y 0.
TEST(RestingFloor, ABodyThatLandsOnItIsFrozenWhereItLiesAfterTheSettleAndNothingElse) {
    engine::Runtime rt;
    loadScene(rt, R"({"nodes": [
  {"name": "Low", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [10, 1, 10]}, {"type": "RestingFloor", "settleSteps": 20}]},
  {"name": "Plain", "position": [20, -0.5, 0], "components": [{"type": "BoxCollider", "size": [10, 1, 10]}]},
  )" + box("Lander", "[0, 1.5, 0]") + "," + box("Stacked", "[0, 4, 0]") + "," + box("Beside", "[20, 1.5, 0]") + "]}");
    engine::Scene& scene = *rt.scene();
    auto* lander = scene.find("Lander")->getComponent<engine::RigidBody>();
    long long step = 0, landed = 0, frozen = 0;
    rt.addStepListener([&](long long s) {
        step = s;
        if (landed == 0 && lander->velocity().y > -0.5f && s > 5) landed = s;
        if (frozen == 0 && lander->isKinematic()) frozen = s;
    });
    while (step < 60) frame(rt);
    ASSERT_GT(landed, 0);
    ASSERT_GT(frozen, 0);
    EXPECT_NEAR(frozen - landed, 20, 2);

    // It lies on the floor, and stays there while the box on top of it comes to rest.
    const common::Vec3 at = lander->node().position();
    EXPECT_NEAR(at.y, 0.5f, 0.05f);
    while (step < 200) frame(rt);
    EXPECT_EQ(lander->node().position(), at);
    EXPECT_NEAR(scene.find("Stacked")->position().y, 1.5f, 0.05f);
    EXPECT_FALSE(scene.find("Stacked")->getComponent<engine::RigidBody>()->isKinematic());
    EXPECT_FALSE(scene.find("Beside")->getComponent<engine::RigidBody>()->isKinematic());
}

} // namespace
