// The trampoline jumper played through the executable's command line, with the shared
// play-through scripts.

#include "stages/PlayThrough.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using common::Vec3;
using stage_test::PlayThrough;
using stage_test::playScript;

constexpr const char* kWatch = "bananax,bananax.JumperController,bananax.DesBanana,Piece1";

int jumper(const PlayThrough& run, int step, const char* name) {
    return run.field(step, "bananax", "JumperController", name).get<int>();
}

// The steps at which the figure touched a trampoline: its name logged while the stage runs.
std::vector<int> landings(const PlayThrough& run, int until) {
    std::vector<int> out;
    for (const std::string& line : run.log) {
        const int step = std::stoi(line.substr(0, line.find(' ')));
        if (step < until && line.substr(line.find(' ', line.find(' ') + 1) + 1) == "bananax") out.push_back(step);
    }
    return out;
}

TEST(JumperScenario, TheClearScriptBouncesFromTrampolineToTrampolineOntoTheGoalAndReplaysAtTheNextLevel) {
    const PlayThrough run = playScript("jumper", "clear", kWatch);
    ASSERT_EQ(run.status, 0) << run.err;
    const int cleared = run.firstLogged("analytics event Goal1");
    ASSERT_GT(cleared, 0) << "no clear";
    EXPECT_EQ(run.firstLogged("analytics event Fail1"), -1);

    // Five trampolines on the way, each throwing the figure up again, further along the course.
    const std::vector<int> bounces = landings(run, cleared);
    ASSERT_GE(bounces.size(), 3u);
    float lastZ = -1.0f;
    for (int step : bounces) {
        EXPECT_GT(run.pos(step + 5, "bananax").y, run.pos(step, "bananax").y + 0.5f) << "rising after step " << step;
        EXPECT_GE(run.pos(step, "bananax").z, lastZ) << "step " << step;
        lastZ = run.pos(step, "bananax").z;
    }
    EXPECT_GT(lastZ, 30.0f) << "the last trampoline is far down the course";
    EXPECT_GT(run.pos(cleared, "bananax").z, 39.0f) << "on the goal";
    EXPECT_GT(run.countLogged("analytics event Start1"), 0);

    // Over a trampoline the landing ring logs where it sits.
    int ringLines = 0;
    for (const std::string& line : run.log) ringLines += line.find(" TRACE (") != std::string::npos;
    EXPECT_GT(ringLines, 100);

    // The level is raised at once; the scene replays 89 steps later at level 2.
    EXPECT_EQ(jumper(run, cleared, "isGoal"), 1);
    EXPECT_EQ(jumper(run, cleared + 88, "isGoal"), 89);
    EXPECT_EQ(run.firstLogged("analytics event Start2"), cleared + 89);
    EXPECT_EQ(jumper(run, cleared + 90, "isGoal"), 0);
    EXPECT_EQ(run.prefs.value("SLevel", 0), 2);
    EXPECT_EQ(run.events, (std::vector<std::string>{"Start1", "Goal1", "Start2"}));
}

TEST(JumperScenario, TheLoseScriptRunsIntoAPillarWhichBreaksTheFigureAndReplaysAtTheSameLevel) {
    const PlayThrough run = playScript("jumper", "lose", kWatch);
    ASSERT_EQ(run.status, 0) << run.err;
    const int failed = run.firstLogged("analytics event Fail1");
    ASSERT_GT(failed, 0) << "no failure";
    EXPECT_EQ(run.firstLogged("FGE"), failed);
    EXPECT_EQ(run.firstLogged("ef"), failed);
    EXPECT_EQ(jumper(run, failed, "isFail"), 1);
    EXPECT_EQ(run.field(failed, "bananax", "DesBanana", "isb").get<int>(), 1);
    // An obstacle, not the fall zone: the figure is high above the sea, in the first pillar.
    const Vec3 at = run.pos(failed, "bananax");
    EXPECT_GT(at.y, 0.0f);
    EXPECT_NEAR(at.z, 14.3f, 1.5f);

    // A piece rides inside the figure until the break, then falls on its own.
    EXPECT_LT(Vec3::distance(run.pos(failed - 1, "Piece1"), run.pos(failed - 1, "bananax")), 1.0f);
    EXPECT_LT(Vec3::distance(run.pos(failed - 30, "Piece1"), run.pos(failed - 30, "bananax")), 1.0f);
    EXPECT_GT(Vec3::distance(run.pos(failed + 60, "Piece1"), run.pos(failed + 60, "bananax")), 1.0f);

    // The scene replays 89 steps later, at level 1 still.
    EXPECT_EQ(jumper(run, failed + 88, "isFail"), 89);
    EXPECT_EQ(run.firstLogged("analytics event Start1"), 0);
    EXPECT_EQ(run.countLogged("analytics event Start1"), 2);
    EXPECT_EQ(jumper(run, failed + 90, "isFail"), 0);
    EXPECT_TRUE(run.prefs.is_null() || run.prefs.value("SLevel", 1) == 1);
    EXPECT_EQ(run.events, (std::vector<std::string>{"Start1", "Fail1", "Start1"}));
}

TEST(JumperScenario, UntouchedTheFigureBouncesOnTheFirstTrampolineForAsLongAsItTakes) {
    const PlayThrough run = stage_test::playStage("jumper", "", 800, kWatch);
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<int> bounces = landings(run, 1000);
    ASSERT_GE(bounces.size(), 5u);
    for (int step : bounces) {
        const Vec3 at = run.pos(step, "bananax");
        EXPECT_NEAR(at.x, 0.0f, 0.3f);
        EXPECT_NEAR(at.z, 0.0f, 0.3f);
    }
    EXPECT_EQ(run.events, (std::vector<std::string>{"Start1"}));
}

} // namespace
