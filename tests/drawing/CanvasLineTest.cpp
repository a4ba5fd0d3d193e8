/*
 * Checks the mesh that CanvasLine builds from a list of points: two vertices per point and two
 * triangles per segment. Each test sets positions, runs a frame so that the UI system rebuilds the
 * mesh, and compares vertices and indices with computed ones. The frame between setting and
 * reading matters, because the mesh read is the one last built.
 */
#include "drawing/CanvasLine.h"
#include "engine/core/Runtime.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "render/TestScene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using common::Vec2;
using penloom::CanvasLine;
using testing_support::frame;

class CanvasLineTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing_support::loadScene(rt, R"({"nodes": [{"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"}],
          "children": [{"name": "Line", "components": [{"type": "CanvasLine"}]}]}]})");
        frame(rt);
        // Owned by the scene, so the pointer is good only as long as that scene is loaded.
        line = rt.scene()->find("Line")->getComponent<CanvasLine>();
    }
    // The vertex positions as the UI system last built them.
    std::vector<Vec2> drawn() const {
        std::vector<Vec2> out;
        for (const auto& v : line->mesh().vertices()) out.push_back({v.position.x, v.position.y});
        return out;
    }
    void expectDrawn(const std::vector<Vec2>& want) const {
        const auto got = drawn();
        // Stops here on a size mismatch, since the loop below indexes both lists.
        ASSERT_EQ(got.size(), want.size());
        for (std::size_t i = 0; i < want.size(); ++i) {
            EXPECT_NEAR(got[i].x, want[i].x, 1e-3f) << "vertex " << i;
            EXPECT_NEAR(got[i].y, want[i].y, 1e-3f) << "vertex " << i;
            EXPECT_EQ(line->mesh().vertices()[i].position.z, 0.0f) << "vertex " << i << " lies in the canvas";
        }
    }

    engine::Runtime rt;
    CanvasLine* line = nullptr;
};

TEST_F(CanvasLineTest, TwoPointsMakeOneSlantedQuadInTheLinesColour) {
    // 20 wide unless told otherwise: each vertex 10 from its point, at 45 degrees.
    line->SetPositions({{0, 0}, {10, 0}});
    frame(rt);
    // Half the width of 20 is 10, and at 45 degrees that is about 7.07 on each axis. A pair is the
    // point minus this offset, then the point plus it.
    const float d = 10.0f * std::sqrt(0.5f);
    expectDrawn({{-d, -d}, {d, d}, {10 - d, -d}, {10 + d, d}});

    line->SetColor({1.0f, 0.5f, 0.0f, 1.0f});
    line->SetWidth(2.0f);
    // Set again after the width so that the mesh is rebuilt with it. Half of 2 is 1, so the offset
    // is 0.7071 and the second pair starts at 10 - 0.7071 = 9.2929.
    line->SetPositions({{0, 0}, {10, 0}});
    frame(rt);
    expectDrawn({{-0.7071f, -0.7071f}, {0.7071f, 0.7071f}, {9.2929f, -0.7071f}, {10.7071f, 0.7071f}});
    EXPECT_EQ(line->mesh().indices(), (std::vector<std::uint32_t>{0, 1, 3, 3, 2, 0}));
    // 0.5 x 255 = 127.5 goes to the even neighbour.
    for (const auto& v : line->mesh().vertices()) EXPECT_EQ(v.color, (common::ColorBytes{255, 128, 0, 255}));
    // Straight up is 90 degrees, plus the fixed 45.
    EXPECT_FLOAT_EQ(line->GetRelativeAngle({0, 0}, {0, 10}), 135.0f);
}

TEST_F(CanvasLineTest, FewerThanTwoPointsDrawNothing) {
    for (const std::vector<Vec2>& points : {std::vector<Vec2>{}, std::vector<Vec2>{{5, 5}}}) {
        // Draws a real line first, so that an empty mesh afterwards proves the old quad was
        // cleared.
        line->SetPositions({{0, 0}, {10, 0}});
        frame(rt);
        line->SetPositions(points);
        frame(rt);
        EXPECT_TRUE(line->mesh().vertices().empty());
        EXPECT_TRUE(line->mesh().indices().empty());
    }
}

TEST_F(CanvasLineTest, PairsFollowTheNextSegmentThroughTurnsAndStandstills) {
    line->SetWidth(2.0f);
    // A full reversal: the middle pair takes the way back (225 degrees) and comes out swapped.
    // Equal points have no direction: atan2(0, 0) = 0, so that pair stands at 45 degrees.
    line->SetPositions({{0, 0}, {10, 0}, {0, 0}, {0, 0}});
    frame(rt);
    const float d = std::sqrt(0.5f);
    // Four points give eight vertices, equal points included: none are merged.
    expectDrawn({{-d, -d}, {d, d}, {10 + d, d}, {10 - d, -d}, {-d, -d}, {d, d}, {-d, -d}, {d, d}});
    // Two triangles a segment, each segment's quad on its own two pairs.
    EXPECT_EQ(line->mesh().indices(),
              (std::vector<std::uint32_t>{0, 1, 3, 3, 2, 0, 2, 3, 5, 5, 4, 2, 4, 5, 7, 7, 6, 4}));
}

TEST_F(CanvasLineTest, ANewWidthShowsOnlyAtTheNextRebuild) {
    line->SetWidth(2.0f);
    line->SetPositions({{0, 0}, {10, 0}});
    frame(rt);
    line->SetWidth(20.0f);
    frame(rt);
    EXPECT_NEAR(drawn()[1].x, 0.7071f, 1e-3f);
    // Passing the same points back leaves the width as the one difference: the offset grows from 1
    // x 0.7071 to 10 x 0.7071.
    line->SetPositions(line->positions);
    frame(rt);
    EXPECT_NEAR(drawn()[1].x, 7.071f, 1e-3f);
}

} // namespace
