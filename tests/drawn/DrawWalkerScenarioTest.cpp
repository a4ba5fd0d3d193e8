// The drawn-legs stage played through the executable's command line: a stroke on the panel
// becomes two spinning legs, the lift drops the character into ragdoll, a good pair of legs
// walks the cart to the goal and an overlong pair throws it off the track.

#include "drawn/PanelStroke.h"
#include "engine/core/Runtime.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/ui/RectTransform.h"
#include "render/StageShot.h"
#include "stages/PlayThrough.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using stage_test::PlayThrough;
using stage_test::playStage;

constexpr const char* kWatch =
    "Player.PlayerController,DrawnLegs.Walker,Hips.RigidBody,PivotL,PivotR,StartPoint,LevelLabel.Text,DW";

using drawn_test::kGoodStroke;
using drawn_test::kOverlongStroke;

int playerField(const PlayThrough& run, int step, const char* name) {
    return run.field(step, "Player", "PlayerController", name).get<int>();
}

// The first step at which the watched counter is set, or -1.
int firstStepWith(const PlayThrough& run, const char* counter) {
    for (int s = 1; s <= static_cast<int>(run.steps.size()); ++s)
        if (run.has(s, "Player") && playerField(run, s, counter) != 0) return s;
    return -1;
}

TEST(DrawWalkerScenario, AStrokeMountsTheLegsOnThePivotsAndTheLiftMakesTheCharacterARagdoll) {
    const auto run = playStage("draw_walker", kGoodStroke, 120, kWatch);
    ASSERT_EQ(run.status, 0) << run.err;
    const int done = run.firstLogged("Drawing done");
    ASSERT_GT(done, 0);
    EXPECT_EQ(run.countLogged("Drawing done"), 1);

    // Until the lift the character stands animated; from the step after it, it is a ragdoll.
    EXPECT_EQ(playerField(run, done - 1, "isTouch"), 0);
    EXPECT_TRUE(run.field(done, "Hips", "RigidBody", "isKinematic").get<bool>());
    EXPECT_EQ(playerField(run, done + 1, "isTouch"), 1);
    EXPECT_FALSE(run.field(done + 1, "Hips", "RigidBody", "isKinematic").get<bool>());

    // The drawing finishes after the step it is logged at. From the next step on, both legs
    // hang from the start anchors of the stroke, the first of them on the left pivot.
    EXPECT_TRUE(run.field(done, "DrawnLegs", "Walker", "ml").is_null());
    for (int s : {done + 1, done + 50}) {
        EXPECT_EQ(run.field(s, "DrawnLegs", "Walker", "ml"), "StartPoint");
        EXPECT_EQ(run.field(s, "DrawnLegs", "Walker", "mr"), "StartPoint");
        EXPECT_EQ(run.field(s, "DrawnLegs", "Walker", "meshMaker"), "Leg");
        const auto anchor = run.pos(s, "StartPoint"), pivot = run.pos(s, "PivotL");
        EXPECT_NEAR(anchor.x, pivot.x, 1e-3f);
        EXPECT_NEAR(anchor.y, pivot.y, 1e-3f);
        EXPECT_NEAR(anchor.z, pivot.z, 1e-3f);
    }
    EXPECT_EQ(run.field(1, "LevelLabel", "Text", "text"), "LEVEL1");
    EXPECT_EQ(run.events.front(), "Start_Stage1");
}

TEST(DrawWalkerScenario, ASecondStrokeReplacesTheLegsOnThePivots) {
    // Across the panel, then straight up it: the legs hanging first under the left pivot must
    // carry the second shape once it is drawn, and nothing of the first may stay in front.
    const std::string input = drawn_test::panelStroke(300, 300, 700, 300, 30) +
                              drawn_test::panelStroke(540, 150, 540, 550, 120);
    const auto run = playStage("draw_walker", input, 200, std::string(kWatch) + ",Leg.MeshMaker");
    ASSERT_EQ(run.status, 0) << run.err;
    ASSERT_EQ(run.countLogged("Drawing done"), 2);
    int second = -1;
    for (int s = run.firstLogged("Drawing done") + 1; s <= static_cast<int>(run.steps.size()) && second < 0; ++s)
        if (run.has(s, "Leg") && !run.field(s, "Leg", "MeshMaker", "positions").empty()) {
            const auto& p = run.field(s, "Leg", "MeshMaker", "positions");
            const float dz = p.back()[2].get<float>() - p.front()[2].get<float>();
            if (dz > 0.5f) second = s;
        }
    ASSERT_GT(second, 0) << "the legs never took the second, upward shape";
    const auto& p = run.field(second, "Leg", "MeshMaker", "positions");
    EXPECT_NEAR(p.back()[0].get<float>() - p.front()[0].get<float>(), 0.0f, 1e-3f);
    const auto anchor = run.pos(second, "StartPoint"), pivot = run.pos(second, "PivotL");
    EXPECT_NEAR(anchor.x, pivot.x, 1e-3f);
    EXPECT_NEAR(anchor.y, pivot.y, 1e-3f);
    EXPECT_NEAR(anchor.z, pivot.z, 1e-3f);
}

TEST(DrawWalkerScenario, GoodLegsReachTheGoalRaiseTheLevelAndReplayItSixtyNineStepsLater) {
    const auto run = playStage("draw_walker", kGoodStroke, 1300, kWatch);
    ASSERT_EQ(run.status, 0) << run.err;
    const int clear = firstStepWith(run, "isGoal");
    ASSERT_GT(clear, 0) << "the cart never reached the goal";
    ASSERT_EQ(run.events.size(), 3u);
    EXPECT_EQ(run.events[0], "Start_Stage1");
    EXPECT_EQ(run.events[1], "Clear_Stage1");
    EXPECT_EQ(run.events[2], "Start_Stage2");
    EXPECT_EQ(run.prefs.at("SLevel"), 2);
    EXPECT_EQ(playerField(run, clear, "isDead"), 0);

    // Counted from the clear: 69 more steps, then the replay, whose label shows the new level.
    const int reload = clear + 69;
    EXPECT_EQ(playerField(run, reload, "isGoal"), 70);
    EXPECT_EQ(playerField(run, reload + 1, "isGoal"), 0);
    EXPECT_EQ(run.countLogged("scene 'draw_walker' loaded"), 2);
    EXPECT_EQ(run.field(reload + 2, "LevelLabel", "Text", "text"), "LEVEL2");
}

TEST(DrawWalkerScenario, OverlongLegsThrowTheCartIntoAFallZoneAndTheStageReplaysAtLevelOne) {
    const auto run = playStage("draw_walker", kOverlongStroke, 400, kWatch);
    ASSERT_EQ(run.status, 0) << run.err;
    const int fall = firstStepWith(run, "isDead");
    ASSERT_GT(fall, 0) << "the cart never fell";
    EXPECT_EQ(playerField(run, fall, "isDead"), 30);
    ASSERT_EQ(run.events.size(), 3u);
    EXPECT_EQ(run.events[1], "FailFall_Stage1");
    EXPECT_EQ(run.events[2], "Start_Stage1");
    EXPECT_TRUE(run.prefs.is_null() || run.prefs.value("SLevel", 1) == 1);
    // The drawing tool goes with the failure.
    EXPECT_TRUE(run.has(fall - 1, "DW"));
    EXPECT_FALSE(run.has(fall, "DW"));

    const int reload = fall + 170;
    EXPECT_EQ(playerField(run, reload, "isDead"), 200);
    EXPECT_EQ(playerField(run, reload + 1, "isDead"), 0);
    EXPECT_TRUE(run.has(reload + 1, "DW"));
}

// Legs too short to walk cannot hold the cart on the icy slope at the start: it slides back
// off the edge, and the stage ends within seconds instead of leaving the cart where it is.
TEST(DrawWalkerScenario, LegsTooShortToWalkLetTheCartSlideBackOffTheStart) {
    for (float length : {100.0f, 200.0f}) {
        SCOPED_TRACE(length);
        const auto run = playStage("draw_walker", drawn_test::panelStroke(500 - length / 2, 300, 500 + length / 2, 300), 900,
                                   kWatch + std::string(",Cart"));
        ASSERT_EQ(run.status, 0) << run.err;
        const int lifted = run.firstLogged("Drawing done");
        const int fell = firstStepWith(run, "isDead");
        ASSERT_GT(fell, lifted) << "the cart stays and nothing ends the stage";
        EXPECT_LT(fell - lifted, 750) << "within fifteen seconds of the lift";
        EXPECT_LT(run.pos(fell, "Cart").z, 7.5f) << "back off the start";
        EXPECT_EQ(run.firstLogged("analytics event FailFall_Stage1"), fell);
    }
}

// Before the first stroke the standing character holds the cart on the slope: waiting is
// safe, and good legs drawn late still walk it up and away from the ice.
TEST(DrawWalkerScenario, WaitingBeforeTheFirstStrokeKeepsTheCartWhereItIs) {
    const auto run =
        playStage("draw_walker", drawn_test::panelStroke(300, 300, 700, 300, 600), 1800, kWatch + std::string(",Cart"));
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_LT(common::Vec3::distance(run.pos(480, "Cart"), run.pos(40, "Cart")), 0.01f) << "it settles and stays";
    EXPECT_EQ(firstStepWith(run, "isDead"), -1);
    EXPECT_GT(run.pos(static_cast<int>(run.steps.size()), "Cart").z, 14.0f);
}

// The drawing board covers the lower part of the screen: every camera that turns on keeps the
// cart and its rider above it, and the spike pit shows there as the cart comes to it.
TEST(DrawWalkerScenario, TheCamerasKeepTheCartAndTheSpikePitAboveTheDrawingBoard) {
    engine::Runtime scene;
    ASSERT_EQ(scene.loadSceneNow("draw_walker"), "");
    const engine::Rect board = scene.scene()->find("Board")->getComponent<engine::RectTransform>()->worldRect();
    const float boardTop = board.y + board.height;

    const auto run = playStage("draw_walker", kGoodStroke, 1200,
                               kWatch + std::string(",Cart,Spike,MainCamera,cam2"));
    ASSERT_EQ(run.status, 0) << run.err;
    const int cleared = firstStepWith(run, "isGoal");
    ASSERT_GT(cleared, 0);
    // In reference pixels from the top, the board's top edge is 1920 - boardTop down.
    auto aboveTheBoard = [&](int step, common::Vec3 world) {
        const auto p = testing_support::projectToImage(run.pos(step, "MainCamera"), run.rot(step, "MainCamera"), world,
                                                       1080, 1920);
        return p.x > 0 && p.x < 1080 && p.y > 0 && p.y < 1920.0f - boardTop;
    };
    bool endAreaCamera = false, pitSeen = false;
    for (int s = run.firstLogged("Drawing done") + 1; s <= cleared; ++s) {
        endAreaCamera = endAreaCamera || run.steps[s - 1]["objects"]["cam2"]["active"].get<bool>();
        EXPECT_TRUE(aboveTheBoard(s, run.pos(s, "Cart"))) << "the cart at step " << s << (endAreaCamera ? ", end-area camera" : "");
        EXPECT_TRUE(aboveTheBoard(s, run.pos(s, "Hips"))) << "the rider at step " << s;
        const float toPit = run.pos(s, "Spike").z - run.pos(s, "Cart").z;
        if (toPit > 0 && toPit < 3) {
            EXPECT_TRUE(aboveTheBoard(s, run.pos(s, "Spike") + common::Vec3{0, 0.45f, 0})) << "the spike tips at step " << s;
            pitSeen = true;
        }
    }
    EXPECT_TRUE(endAreaCamera) << "the end-area camera turned on";
    EXPECT_TRUE(pitSeen);
}

} // namespace
