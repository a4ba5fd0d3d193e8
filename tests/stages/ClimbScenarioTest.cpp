// The climb stage played through the executable's command line, with the shared
// play-through scripts.

#include "stages/PlayThrough.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using common::Vec3;
using stage_test::PlayThrough;

constexpr const char* kWatch =
    "Climber,HandR,HandL,PieceChest,Hold0,Hold1,Hold2,Hold3,GoalHold,SpikesBesideHold2,Climber.ClimbController";
// A hand (radius 0.16) overlaps a hold's trigger box (1.6 x 1.0, the goal's 1.5 wide).
constexpr float kReachX = 0.8f + 0.16f;
constexpr float kReachY = 0.5f + 0.16f;

int climb(const PlayThrough& run, int step, const char* name) {
    return run.field(step, "Climber", "ClimbController", name).get<int>();
}

bool inHold(const PlayThrough& run, int step, const char* hand, const char* hold) {
    const Vec3 d = run.pos(step, hand) - run.pos(step, hold);
    return std::fabs(d.x) <= kReachX && std::fabs(d.y) <= kReachY;
}

// The steps whose grab attempt ("FW") left the climber holding on.
std::vector<int> grabs(const PlayThrough& run) {
    std::vector<int> out;
    for (const std::string& line : run.log) {
        // "STEP LEVEL TEXT"
        const auto space = line.find(' ');
        if (line.substr(line.find(' ', space + 1) + 1) != "FW") continue;
        const int s = std::stoi(line.substr(0, space));
        if (climb(run, s, "isCheck") == 0) out.push_back(s);
    }
    return out;
}

TEST(ClimbScenario, FourLeapsFromTheFirstHoldReachTheGoalHoldAndTheStageReloadsWithTheLevelRaised) {
    const PlayThrough run = stage_test::playScript("climb", "clear", kWatch);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(inHold(run, 1, "HandR", "Hold0") && inHold(run, 1, "HandL", "Hold0")) << "hanging from the first hold";

    // Each grab holds on one hold higher, the last on the goal hold.
    const std::vector<int> grabbed = grabs(run);
    ASSERT_EQ(grabbed.size(), 4u);
    const char* holds[] = {"Hold1", "Hold2", "Hold3", "GoalHold"};
    for (std::size_t i = 0; i < grabbed.size(); ++i) {
        SCOPED_TRACE(holds[i]);
        const int s = grabbed[i];
        EXPECT_TRUE(inHold(run, s, "HandR", holds[i]) || inHold(run, s, "HandL", holds[i]));
        EXPECT_EQ(climb(run, s, "isFail"), 0);
        // Pinned: ten steps later the hands are where they grabbed.
        EXPECT_LT(Vec3::distance(run.pos(s + 10, "HandR"), run.pos(s, "HandR")), 0.05f);
    }
    EXPECT_EQ(run.countLogged("FW"), 4) << "no missed taps";
    EXPECT_EQ(run.countLogged("ef"), 0) << "never broken";

    const int cleared = grabbed.back();
    EXPECT_EQ(climb(run, cleared, "isGoal"), 1);
    EXPECT_EQ(climb(run, cleared - 1, "isGoal"), 0);
    EXPECT_EQ(climb(run, cleared + 98, "isGoal"), 99);
    // 99 steps after the clear the stage is back as it started.
    ASSERT_TRUE(run.has(cleared + 100, "Climber"));
    EXPECT_EQ(run.firstLogged("scene 'climb' loaded"), 0);
    EXPECT_EQ(run.countLogged("scene 'climb' loaded"), 2);
    EXPECT_EQ(climb(run, cleared + 100, "isGoal"), 0);
    EXPECT_LT(Vec3::distance(run.pos(cleared + 100, "Climber"), run.pos(1, "Climber")), 0.05f);
    EXPECT_EQ(run.prefs.value("SLevel", 0), 2);
    EXPECT_TRUE(run.events.empty()) << "the climb sends no analytics events";
}

TEST(ClimbScenario, AHardLeapIntoTheSpikesBreaksTheFigureWhosePiecesThenFallOnTheirOwn) {
    const PlayThrough run = stage_test::playScript("climb", "lose", kWatch);
    ASSERT_EQ(run.status, 0) << run.err;
    int failed = -1;
    for (int s = 1; s <= static_cast<int>(run.steps.size()) && failed < 0; ++s)
        if (climb(run, s, "isFail") == 1) failed = s;
    ASSERT_GT(failed, 0) << "no failure recorded";
    EXPECT_EQ(run.firstLogged("ef"), failed);
    EXPECT_EQ(run.countLogged("ef"), 1);
    // At the spikes, high above the pit.
    EXPECT_LT(Vec3::distance(run.pos(failed, "HandL"), run.pos(failed, "SpikesBesideHold2")), 1.5f);

    // Until the break the piece rides on the figure; then it leaves it.
    const Vec3 riding = run.pos(failed - 1, "PieceChest") - run.pos(failed - 1, "Climber");
    for (int s = failed - 30; s < failed; ++s)
        EXPECT_LT(Vec3::distance(run.pos(s, "PieceChest") - run.pos(s, "Climber"), riding), 0.2f) << "step " << s;
    const Vec3 loose = run.pos(failed + 30, "PieceChest") - run.pos(failed + 30, "Climber");
    EXPECT_GT(Vec3::distance(loose, riding), 1.0f);
    EXPECT_LT(run.pos(failed + 30, "PieceChest").y, run.pos(failed, "PieceChest").y - 1.0f) << "falling";
    EXPECT_FALSE(run.steps[failed - 1]["objects"]["HandR"]["active"].get<bool>());
    EXPECT_FALSE(run.steps[failed - 1]["objects"]["HandL"]["active"].get<bool>());

    // 99 steps later the same stage again, at the same level.
    EXPECT_EQ(climb(run, failed + 98, "isFail"), 99);
    ASSERT_TRUE(run.has(failed + 100, "Climber"));
    EXPECT_EQ(climb(run, failed + 100, "isFail"), 0);
    EXPECT_EQ(run.countLogged("scene 'climb' loaded"), 2);
    EXPECT_TRUE(run.prefs.is_null() || run.prefs.value("SLevel", 1) == 1);
}

} // namespace
