// The drawn-legs stage played through the executable's command line: a stroke on the panel
// becomes two spinning legs, the lift drops the character into ragdoll, a good pair of legs
// walks the cart to the goal and an overlong pair throws it off the track.

#include "drawn/PanelStroke.h"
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

} // namespace
