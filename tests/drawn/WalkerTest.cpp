/*
 * Runs a Walker in a small scene built from JSON, hands it finished strokes as the drawing panel
 * would, and checks the legs it hangs on two pivots and the spin of those pivots. Each test calls
 * load first, which builds the scene and sets walker. draw then makes a builder and a preview
 * line, raises both stroke events and runs a frame, so that replaced objects are gone before the
 * checks. Rotations are compared by the absolute dot product of quaternions, as q and -q are the
 * same turn.
 */
#include "support/ExpectNear.h"
#include "drawing/CanvasLine.h"
#include "drawing/MeshMaker.h"
#include "drawn/Walker.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "render/TestScene.h"
#include "stage/StageAssets.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using common::Vec3;
using game::Walker;
using penloom::CanvasLine;
using penloom::MeshMaker;
using testing_support::frame;

using testing_support::expectNear;

class WalkerTest : public ::testing::Test {
protected:
    // walkerFields is spliced in straight after the type, so it must be empty or begin with a
    // comma. R is tilted by 30 degrees, so a leg that ignored its pivot's rotation would miss the
    // place worked out for its tip.
    void load(const std::string& walkerFields) {
        assets.addResource("TestShoe", R"({"nodes": [{"name": "Shoe"}]})");
        testing_support::loadScene(rt, R"({"nodes": [
          {"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"}]},
          {"name": "L", "position": [-1, 2, 0]}, {"name": "R", "position": [1, 2, 0], "rotation": [30, 0, 0]},
          {"name": "Legs", "components": [{"type": "Walker")" + walkerFields + "}]}]}");
        frame(rt);
        walker = rt.scene()->find("Legs")->getComponent<Walker>();
    }
    // A finished stroke as the panel hands it over: a built builder and a preview line.
    std::pair<MeshMaker*, CanvasLine*> finishedStroke(std::vector<Vec3> points) {
        engine::Node* builder = rt.scene()->createNode("Maker");
        auto* maker = builder->addComponent<MeshMaker>();
        maker->upside = {0, 1, 0};
        maker->SetPositions(points);
        engine::Node* lineNode = rt.scene()->createNode("RuntimeMeshLine_Canvas", rt.scene()->find("Canvas"));
        return {maker, lineNode->addComponent<CanvasLine>()};
    }
    // One stroke, start to finish, as the panel's two events reach the walker. Handles, not
    // pointers: the walker may destroy what it was handed.
    std::pair<engine::Ref<MeshMaker>, engine::Ref<CanvasLine>> draw(std::vector<Vec3> points) {
        auto stroke = finishedStroke(std::move(points));
        walker->LineStarted(stroke.first, stroke.second);
        walker->LineCreated(stroke.first, stroke.second);
        frame(rt);
        return {stroke.first, stroke.second};
    }
    int countNamed(const char* name) {
        int n = 0;
        // Counting from the roots also finds legs that were taken off their pivot but not
        // destroyed.
        for (engine::Node* root : rt.scene()->roots())
            root->walk(true, [&](const engine::Node& node) {
                n += node.name() == name;
                return true;
            });
        return n;
    }

    // Declared before rt and so destroyed after it: the resources outlast the runtime.
    testing_support::StageAssets assets;
    engine::Runtime rt;
    Walker* walker = nullptr;
};

TEST_F(WalkerTest, EachStrokeReplacesBothLegsWithShoesAtTheirFarEnds) {
    load(R"(, "l": "L", "r": "R", "spinSpeed": 0, "shoe": "TestShoe")");
    auto first = draw({{0, 0, 0}, {0, 0, 1}});
    auto second = draw({{0, 0, 0}, {0, 0, 2}});

    EXPECT_FALSE(first.second) << "the first preview line went with the second stroke";
    EXPECT_FALSE(first.first) << "the first legs went";
    // One for each leg of the second stroke; 4 would mean that the first pair was still there.
    EXPECT_EQ(countNamed("StartPoint"), 2);
    EXPECT_EQ(countNamed("Shoe"), 2);
    EXPECT_EQ(walker->ml.get(), second.first->GetStartPoint());
    EXPECT_EQ(walker->canvasLine.get(), second.second.get());

    // The 90 about x takes the builder's +z to -y, and the 90 about y that follows leaves -y
    // alone.
    const common::Quat mount = common::Quat::euler(90, 90, 0);
    for (auto [leg, pivot] : {std::pair{walker->ml.get(), "L"}, std::pair{walker->mr.get(), "R"}}) {
        SCOPED_TRACE(pivot);
        engine::Node* p = rt.scene()->find(pivot);
        ASSERT_NE(leg, nullptr);
        EXPECT_EQ(leg->parent(), p);
        EXPECT_EQ(leg->localPosition(), Vec3{});
        EXPECT_NEAR(std::abs(common::Quat::dot(leg->localRotation(), mount)), 1.0f, 1e-5f);
        EXPECT_EQ(leg->localScale(), Vec3::one());
        // Drawn up the screen (builder +z), the leg points along the pivot's -y, and its
        // shoe sits at its far end.
        const Vec3 tip = p->position() + p->rotation() * Vec3{0, -2, 0};
        // The builder's node hangs below its start point, so mounting the start point brings the
        // shape, end anchor and shoe along. With the stroke 2 long, the tip is at (-1, 0, 0) for L
        // and at about (1, 0.27, -1) for the tilted R.
        const engine::Node* shape = leg->findChild("Maker");
        ASSERT_NE(shape, nullptr);
        expectNear(shape->findChild("EndPoint")->position(), tip, "end anchor");
        expectNear(shape->findChild("Shoe")->position(), tip, "shoe");
    }
}

TEST_F(WalkerTest, WithoutBothPivotsNothingIsMountedAndTheOldLegsStay) {
    load(R"(, "l": "L", "r": "R", "spinSpeed": 0)");
    draw({{0, 0, 0}, {0, 0, 1}});
    engine::Node* oldLeft = walker->ml.get();
    // Only the walker's reference is cleared; the node L stays in the scene with the old leg
    // beneath it.
    walker->l.reset();
    engine::LogCapture log;
    auto stroke = draw({{0, 0, 0}, {1, 0, 0}});
    EXPECT_EQ(log.count("Please assign l and r variables"), 1);
    EXPECT_EQ(walker->ml.get(), oldLeft);
    EXPECT_EQ(walker->meshMaker.get(), stroke.first.get());
    EXPECT_EQ(stroke.first->GetStartPoint()->parent(), nullptr) << "the new shape was not mounted";

    // A finish without a builder keeps the legs and still records the line.
    auto lineOnly = finishedStroke({});
    walker->LineCreated(nullptr, lineOnly.second);
    EXPECT_EQ(walker->ml.get(), oldLeft);
    EXPECT_EQ(walker->canvasLine.get(), lineOnly.second);
    // A stroke that begins after its line was destroyed elsewhere is no trouble.
    rt.scene()->destroy(&lineOnly.second->node());
    // Nothing is checked after this: the test passes if the call and the frame get through with
    // the recorded line already destroyed.
    walker->LineStarted(nullptr, nullptr);
    frame(rt);
}

TEST_F(WalkerTest, ThePivotsSpinAboutTheirOwnXAtTheSpinSpeedInGameTime) {
    // The last case turns 90 * 0.5 = 45 degrees in a real second; the one without l shows that the
    // right pivot spins alone.
    struct Case {
        float spinSpeed;
        float timeScale;
        float degreesAfterOneSecond; // of real time
        bool withLeft;
    } cases[] = {{90, 1, 90, true}, {-45, 1, -45, true}, {0, 1, 0, true}, {60, 1, 60, false}, {90, 0.5f, 45, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.spinSpeed);
        load(std::string(c.withLeft ? R"(, "l": "L")" : "") + R"(, "r": "R", "spinSpeed": )" +
             std::to_string(c.spinSpeed));
        rt.time().setTimeScale(c.timeScale);
        engine::Node* right = rt.scene()->find("R");
        // load runs a frame of its own, which may already turn the pivots, so the starting
        // rotations are read after it.
        const common::Quat rightStart = right->localRotation();
        const common::Quat leftStart = rt.scene()->find("L")->localRotation();
        for (int i = 0; i < 60; ++i) frame(rt);
        const common::Quat turn = common::Quat::angleAxis(c.degreesAfterOneSecond, {1, 0, 0});
        EXPECT_NEAR(std::abs(common::Quat::dot(right->localRotation(), rightStart * turn)), 1.0f, 1e-5f);
        // The dot is the cosine of half the angle: a turn of 45 degrees gives 0.92, well below the
        // limit, no turn gives 1.
        const bool leftTurned = std::abs(common::Quat::dot(rt.scene()->find("L")->localRotation(), leftStart)) < 0.9999f;
        EXPECT_EQ(leftTurned, c.withLeft && c.spinSpeed != 0);
    }
}

} // namespace
