/*
 * Checks that finished strokes pile up in `allMeshes`, in drawing order, until Clear destroys
 * their nodes and empties the list. Strokes go through SurfaceStage, whose recorder keeps the
 * builder handed over at each finish, so the list can be compared with what was drawn. Counting
 * nodes by name shows what is left in the scene.
 */
#include "drawing/MeshMaker.h"
#include "drawn/DrawWalls.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "surface/StrokeRecorder.h"
#include "surface/SurfaceStage.h"

#include <gtest/gtest.h>

namespace surface_test {
namespace {

using Consumer = SurfaceStage::Consumer;

TEST(DrawWalls, ThreeStrokesStayAsShapesWithoutPreviewsUntilOneClear) {
    SurfaceStage stage({Consumer::DrawWalls});
    game::DrawWalls& walls = *stage.drawWalls();
    for (float y : {-2.0f, 0.0f, 2.0f}) stage.stroke({{-1, y, 0}, {1, y, 0}});

    std::vector<engine::Ref<engine::Node>> shapes;
    // Refs are taken before the clear because they turn false once their node is destroyed, which
    // a raw pointer could not show.
    for (const StrokeRecorder::Call& c : stage.recorder().finished) shapes.emplace_back(&c.maker->node());
    ASSERT_EQ(walls.allMeshes.size(), 3u);
    for (std::size_t i = 0; i < shapes.size(); ++i) {
        EXPECT_EQ(walls.allMeshes[i].get(), shapes[i].get());
        EXPECT_TRUE(shapes[i]);
        // Walls are records only: no physics of their own.
        EXPECT_FALSE(shapes[i]->getComponent<engine::Collider>());
        EXPECT_FALSE(shapes[i]->getComponent<engine::RigidBody>());
    }
    EXPECT_EQ(stage.countNodes("StrokeLine"), 0);

    walls.Clear();
    for (const auto& shape : shapes) EXPECT_FALSE(shape);
    EXPECT_TRUE(walls.allMeshes.empty());
    EXPECT_EQ(stage.countNodes("SurfaceStroke"), 0);

    // Drawing goes on after a clear.
    stage.stroke({{-1, 0, 0}, {1, 0, 0}});
    EXPECT_EQ(walls.allMeshes.size(), 1u);
}

TEST(DrawWalls, ClearSkipsShapesDestroyedElsewhere) {
    SurfaceStage stage({Consumer::DrawWalls});
    game::DrawWalls& walls = *stage.drawWalls();
    stage.stroke({{-1, 0, 0}, {1, 0, 0}});
    stage.stroke({{-1, 2, 0}, {1, 2, 0}});
    // The list still holds an entry for this destroyed shape when Clear runs, beside the live
    // second one.
    stage.scene().destroy(walls.allMeshes[0].get());
    stage.idle(); // released at the end of the frame

    walls.Clear();
    EXPECT_EQ(stage.countNodes("SurfaceStroke"), 0);
    EXPECT_TRUE(walls.allMeshes.empty());
}

} // namespace
} // namespace surface_test
