#include "drawing/MeshDraw.h"
#include "drawing/MeshMaker.h"
#include "engine/core/Log.h"
#include "engine/physics/MeshCollider.h"
#include "engine/render/LineRenderer.h"
#include "engine/scene/Node.h"
#include "surface/StrokeRecorder.h"
#include "surface/SurfaceStage.h"

#include <gtest/gtest.h>

namespace surface_test {
namespace {

using common::Vec3;
using Consumer = SurfaceStage::Consumer;

void expectPoints(const std::vector<Vec3>& actual, const std::vector<Vec3>& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(actual[i].x, expected[i].x, 1e-3f) << "point " << i;
        EXPECT_NEAR(actual[i].y, expected[i].y, 1e-3f) << "point " << i;
        EXPECT_NEAR(actual[i].z, expected[i].z, 1e-3f) << "point " << i;
    }
}

// The wall's face is z = 0 and faces the camera, so every point lies 0.01 in front of it.
TEST(MeshDraw, StrokeFeedsLiftedSpacedPointsToBuilderAndPreview) {
    for (Consumer consumer : {Consumer::PhysicsDrawer, Consumer::None}) {
        SCOPED_TRACE(consumer == Consumer::None ? "without a physics drawer" : "with a physics drawer");
        SurfaceStage stage({consumer});
        engine::LogCapture log;
        StrokeRecorder& rec = stage.recorder();

        stage.press({-1, 0, 0});
        ASSERT_EQ(rec.started.size(), 1u);
        const engine::Ref<penloom::MeshMaker> maker = rec.started[0].maker;
        const engine::Ref<engine::LineRenderer> line = rec.started[0].line;
        ASSERT_TRUE(maker);
        ASSERT_TRUE(line);
        // The event comes before the first point is stored.
        EXPECT_TRUE(rec.started[0].makerPoints.empty());

        stage.moveTo({-0.95f, 0, 0}); // closer than minVertDistance: not stored
        stage.moveTo({-0.5f, 0, 0});
        stage.moveTo({0, 0, 0});
        const std::vector<Vec3> expected{{-1, 0, -0.01f}, {-0.5f, 0, -0.01f}, {0, 0, -0.01f}};
        // The builder and the preview follow the stroke while it is drawn.
        expectPoints(maker->positions, expected);
        expectPoints(line->positions, expected);
        EXPECT_EQ(log.count("Drawing done"), 0);

        stage.release();
        ASSERT_EQ(rec.finished.size(), 1u);
        EXPECT_EQ(rec.finished[0].maker, maker);
        EXPECT_EQ(rec.finished[0].line, line);
        expectPoints(rec.finished[0].makerPoints, expected);
        EXPECT_EQ(log.count("Drawing done"), 1);
        // The capture lets go of the preview but leaves it in the scene.
        EXPECT_TRUE(line);
        EXPECT_EQ(maker->node().getComponent<engine::MeshCollider>() != nullptr, consumer == Consumer::PhysicsDrawer);

        // The next stroke has a builder and a preview of its own.
        stage.stroke({{1, 1, 0}, {1, 2, 0}});
        ASSERT_EQ(rec.started.size(), 2u);
        EXPECT_NE(rec.started[1].maker, maker);
        EXPECT_NE(rec.started[1].line, line);
    }
}

TEST(MeshDraw, WithoutRuntimeMeshTheBuilderGetsThePointsOnlyAtTheRelease) {
    SurfaceStage stage({Consumer::PhysicsDrawer, true, {{"drawMeshRuntime", false}}});
    StrokeRecorder& rec = stage.recorder();
    stage.press({0, 0, 0});
    stage.moveTo({0, 1, 0});
    ASSERT_EQ(rec.started.size(), 1u);
    EXPECT_TRUE(rec.started[0].maker->positions.empty());
    stage.release();
    ASSERT_EQ(rec.finished.size(), 1u);
    expectPoints(rec.finished[0].makerPoints, {{0, 0, -0.01f}, {0, 1, -0.01f}});
    // Made solid from its one and only build.
    EXPECT_NE(rec.finished[0].maker->node().getComponent<engine::MeshCollider>(), nullptr);
}

// Every release ends a stroke, also one that never began.
TEST(MeshDraw, ReleaseWithoutAStrokeStillFinishesAndLogs) {
    struct Case {
        const char* name;
        nlohmann::json meshDraw;
        bool strokeFirst;
        Vec3 tapAt;
    };
    const Case cases[] = {
        {"tap on the sky after a stroke", nlohmann::json::object(), true, {0, 8, 0}},
        {"no drawable layers", {{"drawOn", 0}}, false, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SurfaceStage stage({Consumer::PhysicsDrawer, true, c.meshDraw});
        StrokeRecorder& rec = stage.recorder();
        if (c.strokeFirst) stage.stroke({{0, 0, 0}, {0, 1, 0}});
        const std::size_t strokes = rec.started.size();
        engine::LogCapture log;

        stage.press(c.tapAt);
        stage.moveTo(c.tapAt + Vec3{0.5f, 0, 0});
        stage.release();
        EXPECT_EQ(rec.started.size(), strokes);
        ASSERT_EQ(rec.finished.size(), strokes + 1);
        const StrokeRecorder::Call& last = rec.finished.back();
        // The previous stroke's builder, or none; never a line.
        if (c.strokeFirst)
            EXPECT_EQ(last.maker, rec.started.back().maker);
        else
            EXPECT_FALSE(last.maker);
        EXPECT_FALSE(last.line);
        EXPECT_EQ(log.count("Drawing done"), 1);
    }
}

// The stroke goes from the wall (layer 8) onto the shelf (layer 9) and over the screen
// (layer 0, not drawable) whose wall behind it takes the points.
TEST(MeshDraw, PointsFollowTheFirstDrawableColliderTheRayHits) {
    SurfaceStage stage;
    stage.stroke({{-1.5f, 0, 0}, {-3, 0, -2}, {3, 0, 0}});
    ASSERT_EQ(stage.recorder().finished.size(), 1u);
    expectPoints(stage.recorder().finished[0].makerPoints, {{-1.5f, 0, -0.01f}, {-3, 0, -2.01f}, {3, 0, -0.01f}});
}

// The spacing test measures from the lifted point to the raw hit, so a spacing below the
// lift stores the first point twice.
TEST(MeshDraw, SpacingBelowTheLiftStoresTheFirstPointTwice) {
    SurfaceStage stage({Consumer::PhysicsDrawer, true, {{"minVertDistance", 0.005}}});
    stage.press({0, 0, 0});
    expectPoints(stage.recorder().started[0].maker->positions, {{0, 0, -0.01f}, {0, 0, -0.01f}});
}

TEST(MeshDraw, WithoutAMainCameraNothingIsDrawnAndReleasesAreIgnored) {
    SurfaceStage stage({Consumer::PhysicsDrawer, false, nlohmann::json::object()});
    engine::LogCapture log;
    stage.stroke({{0, 0, 0}, {1, 0, 0}});
    EXPECT_TRUE(stage.recorder().started.empty());
    EXPECT_TRUE(stage.recorder().finished.empty());
    EXPECT_EQ(log.count("Drawing done"), 0);
    EXPECT_EQ(stage.countNodes("SurfaceStroke"), 0);
}

// No builder comes from an unset template, nor from one without a MeshMaker (the skull).
TEST(MeshDraw, WithoutABuilderTemplateTheEventsPassNoBuilderAndTheDrawerStillClears) {
    for (const nlohmann::json& tmpl : {nlohmann::json(nullptr), nlohmann::json("Skull")}) {
        SCOPED_TRACE(tmpl.dump());
        SurfaceStage stage({Consumer::PhysicsDrawer, true, {{"meshMakerObject", tmpl}}});
        StrokeRecorder& rec = stage.recorder();
        stage.stroke({{0, 0, 0}, {1, 0, 0}});
        ASSERT_EQ(rec.finished.size(), 1u);
        EXPECT_FALSE(rec.started[0].maker);
        EXPECT_FALSE(rec.finished[0].maker);
        const engine::Ref<engine::LineRenderer> firstLine = rec.finished[0].line;
        EXPECT_TRUE(firstLine);

        // The drawer recorded the preview, so the next stroke removes it.
        stage.press({0, 2, 0});
        EXPECT_FALSE(firstLine);
        EXPECT_EQ(stage.countNodes("StrokeLine"), 1);
    }
}

TEST(MeshDraw, ThePreviewTakesItsWidthAndMaterialFromTheFieldsOrIsLeftOut) {
    SurfaceStage shown({Consumer::PhysicsDrawer, true,
                        {{"lineWidth", {{0, 0.12}, {1, 0.02}}}, {"lineMaterial", {{"color", {1, 0, 0, 1}}}}}});
    shown.press({0, 0, 0});
    const engine::Ref<engine::LineRenderer> line = shown.recorder().started[0].line;
    ASSERT_TRUE(line);
    // The preview draws one width, the curve's at the start of the line.
    EXPECT_FLOAT_EQ(line->width, 0.12f);
    ASSERT_TRUE(line->material);
    EXPECT_EQ(line->material->color, (common::ColorRGBA{1, 0, 0, 1}));

    SurfaceStage hidden({Consumer::PhysicsDrawer, true, {{"drawLine", false}}});
    hidden.stroke({{0, 0, 0}, {1, 0, 0}});
    EXPECT_FALSE(hidden.recorder().started[0].line);
    EXPECT_FALSE(hidden.recorder().finished[0].line);
    EXPECT_EQ(hidden.countNodes("StrokeLine"), 0);
    // The shape is drawn and made solid all the same.
    EXPECT_NE(hidden.recorder().finished[0].maker->node().getComponent<engine::MeshCollider>(), nullptr);
}

} // namespace
} // namespace surface_test
