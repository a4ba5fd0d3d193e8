#include "drawing/MeshMaker.h"
#include "drawn/PhysicsDrawer.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/LineRenderer.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "surface/StrokeRecorder.h"
#include "surface/SurfaceStage.h"

#include <gtest/gtest.h>

namespace surface_test {
namespace {

using common::Vec3;

// Solid: exactly one mesh collider with the drawer's material and one kinematic body.
void expectSolid(const engine::Node& shape, const game::PhysicsDrawer& drawer) {
    const auto colliders = shape.getComponents<engine::MeshCollider>();
    const auto bodies = shape.getComponents<engine::RigidBody>();
    ASSERT_EQ(colliders.size(), 1u);
    ASSERT_EQ(bodies.size(), 1u);
    EXPECT_EQ(colliders[0]->material().get(), drawer.pm.get());
    EXPECT_TRUE(bodies[0]->isKinematic());
}

bool hasPhysics(const engine::Node& shape) {
    return shape.getComponent<engine::MeshCollider>() || shape.getComponent<engine::RigidBody>();
}

TEST(PhysicsDrawer, EachStrokeIsSolidUntilTheNextOneBegins) {
    SurfaceStage stage;
    StrokeRecorder& rec = stage.recorder();
    game::PhysicsDrawer& drawer = *stage.physicsDrawer();
    ASSERT_TRUE(drawer.pm);

    stage.stroke({{-2, 0, 0}, {0, 0, 0}, {2, 0, 0}});
    const engine::Ref<engine::Node> first(&rec.finished[0].maker->node());
    const engine::Ref<engine::LineRenderer> firstLine = rec.finished[0].line;
    expectSolid(*first.get(), drawer);
    const Vec3 restingAt = first->position();
    stage.idle(30);
    // Kinematic: neither gravity nor contacts move it.
    EXPECT_EQ(first->position(), restingAt);
    EXPECT_TRUE(drawer.allPhysicsMeshes.empty());

    // The first point of the next stroke removes the old shape and its preview.
    stage.press({0, -3, 0});
    EXPECT_FALSE(first);
    EXPECT_FALSE(firstLine);
    const engine::Ref<engine::Node> second(&rec.started[1].maker->node());
    stage.moveTo({1, -3, 0});
    EXPECT_FALSE(hasPhysics(*second.get()));
    stage.release();
    expectSolid(*second.get(), drawer);
    ASSERT_EQ(drawer.allMeshes.size(), 2u);
    EXPECT_EQ(drawer.allMeshes[0].get(), second.get());
    EXPECT_EQ(drawer.allMeshes[1].get(), &rec.finished[1].line->node());
}

TEST(PhysicsDrawer, AShapeIsMadeSolidOnlyOnce) {
    SurfaceStage stage;
    game::PhysicsDrawer& drawer = *stage.physicsDrawer();
    // Nothing recorded yet: nothing to do.
    drawer.MakePhysical();
    drawer.Clear();

    stage.stroke({{0, 0, 0}, {1, 0, 0}});
    drawer.MakePhysical();
    stage.stroke({{0, 8, 0}}); // a tap on the sky calls it once more
    expectSolid(stage.recorder().finished[0].maker->node(), drawer);
}

TEST(PhysicsDrawer, ShapesDestroyedElsewhereAreSkipped) {
    SurfaceStage stage;
    StrokeRecorder& rec = stage.recorder();
    stage.press({0, 0, 0});
    stage.moveTo({1, 0, 0});
    stage.scene().destroy(&rec.started[0].maker->node());
    stage.release();
    const engine::Ref<engine::LineRenderer> line = rec.finished[0].line;
    ASSERT_TRUE(line);

    // The next stroke's clear still removes the preview it holds.
    stage.press({0, 2, 0});
    EXPECT_FALSE(line);
    EXPECT_EQ(stage.countNodes("SurfaceStroke"), 1);
}

// A ball dropped over the drawn stroke comes to rest on it; one dropped beside the stroke
// falls on past the wall.
TEST(PhysicsDrawer, ADroppedBodyLandsOnTheSolidShape) {
    SurfaceStage stage;
    stage.stroke({{-2, 0, 0}, {-1, 0, 0}, {0, 0, 0}, {1, 0, 0}, {2, 0, 0}});

    auto drop = [&](const char* name, Vec3 at) {
        engine::Node* ball = stage.scene().createNode(name);
        ball->setPosition(at);
        ball->addComponent<engine::SphereCollider>()->setRadius(0.3f);
        ball->addComponent<engine::RigidBody>();
        return engine::Ref<engine::Node>(ball);
    };
    const auto onStroke = drop("OnStroke", {0, 3, -0.8f});
    const auto beside = drop("Beside", {4, 3, -0.8f});
    stage.idle(150);

    // The stroke's top face lies 0.15 above its points (half of the 0.3 thickness).
    EXPECT_NEAR(onStroke->position().y, 0.45f, 0.05f);
    EXPECT_NEAR(onStroke->getComponent<engine::RigidBody>()->velocity().y, 0.0f, 0.05f);
    EXPECT_LT(beside->position().y, -10.0f);
}

} // namespace
} // namespace surface_test
