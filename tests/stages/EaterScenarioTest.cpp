// The rope-eater stage played through the executable's command line.

#include "stages/PlayThrough.h"
#include "stages/StageShot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace {

using common::Vec3;
using stage_test::dragTo;
using stage_test::playScript;
using stage_test::playStage;

constexpr const char* kWatch = "Runner,Ball,Eater.EaterController";
// Where the scene rests the ball, from the runner; its holder's scale of 25 makes the
// draw-back's 0.002 a step 0.05 world units.
const Vec3 kRestOffset{0.9f, 2.2f, 0.3f};
constexpr float kDrawBackPerStep = 0.05f;

int eater(const stage_test::PlayThrough& run, int step, const char* field) {
    return run.field(step, "Eater", "EaterController", field).get<int>();
}

Vec3 fromRunner(const stage_test::PlayThrough& run, int step) { return run.pos(step, "Ball") - run.pos(step, "Runner"); }

// The step in which the field first had the value, or -1.
int firstStep(const stage_test::PlayThrough& run, const char* field, int value) {
    for (int s = 1; s <= static_cast<int>(run.steps.size()); ++s)
        if (run.has(s, "Eater") && eater(run, s, field) == value) return s;
    return -1;
}

TEST(EaterScenario, TheBallFlungByADragAndReleaseSwingsAwayOnItsRopeAndComesBackToItsRestPlace) {
    // Drag right for half a second and let go: the ball flies off to the left.
    const auto run = playStage("rope_eater", "60 down 540 400\n" + dragTo(61, 1, 0) + "90 up\n", 330, kWatch);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.firstLogged("analytics event Start1"), 0);

    const int aimed = firstStep(run, "isCheck", 1);
    const int thrown = firstStep(run, "isCheck", 3);
    ASSERT_GT(aimed, 1);
    ASSERT_GT(thrown, aimed + 20);
    // At rest it rides with the runner; while aiming it is held to the runner's right.
    for (int s = 1; s < aimed; ++s) EXPECT_LT(Vec3::distance(fromRunner(run, s), kRestOffset), 1e-3f) << "step " << s;
    EXPECT_LT(Vec3::distance(fromRunner(run, thrown - 1), {1.4f, kRestOffset.y, 0}), 1e-3f);
    EXPECT_EQ(eater(run, thrown, "rbuffer"), 2);

    // Free on its rope, it swings out to the left, as far as the rope lets it.
    float farthest = 0.0f;
    for (int s = thrown; s < thrown + 49; ++s) {
        farthest = std::max(farthest, Vec3::distance(fromRunner(run, s), kRestOffset));
        EXPECT_LT(Vec3::distance(run.pos(s, "Ball"), run.pos(s, "Runner") + Vec3{0, 3.1f, -0.25f}), 4.05f)
            << "the rope is 4 long, step " << s;
    }
    EXPECT_GT(farthest, 3.0f);
    EXPECT_LT(fromRunner(run, thrown + 20).x, -2.5f);

    // From the 49th step after the throw step it comes back, 0.05 a step, and rests there.
    const int back = thrown + 49;
    const float away = Vec3::distance(fromRunner(run, back - 1), kRestOffset);
    EXPECT_NEAR(Vec3::distance(fromRunner(run, back), kRestOffset), away - kDrawBackPerStep, 2e-3f);
    const int home = back + static_cast<int>(away / kDrawBackPerStep) + 1;
    ASSERT_LT(home + 10, static_cast<int>(run.steps.size()));
    for (int s = back; s < home - 1; ++s)
        EXPECT_NEAR(Vec3::distance(fromRunner(run, s), kRestOffset), away - kDrawBackPerStep * (s - back + 1), 2e-3f);
    for (int s = home; s < home + 10; ++s)
        EXPECT_LT(Vec3::distance(fromRunner(run, s), kRestOffset), 1e-3f) << "at rest, step " << s;
    EXPECT_EQ(run.countLogged("analytics event FailFall_Stage1"), 0);
}

// The stage's play-through scripts, shared with the machine play-tester.
struct Ending {
    const char* kind;
    std::vector<std::string> events;
    int level;           // stored after the run
    const char* endedBy; // the log line of the end
    int stepsToReload;   // from the step of that end
};

class EaterPlaythrough : public ::testing::TestWithParam<Ending> {};

TEST_P(EaterPlaythrough, EndsWithItsEventAndReplaysTheStage) {
    const Ending e = GetParam();
    const auto run = playScript("rope_eater", e.kind, kWatch);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.events, e.events);
    EXPECT_EQ(run.prefs.is_null() ? 1 : run.prefs.value("SLevel", 1), e.level);

    // The first scene's end, counted in steps from the end to the reload.
    const int goal = firstStep(run, "isGoal", 1);
    const int ended = std::string(e.kind) == "clear" ? goal : run.firstLogged(e.endedBy);
    ASSERT_GT(ended, 0);
    int reloaded = -1;
    for (const std::string& line : run.log)
        if (line.find("INFO scene 'rope_eater' loaded") != std::string::npos && std::stoi(line) > 0) {
            reloaded = std::stoi(line);
            break;
        }
    EXPECT_EQ(reloaded - ended, e.stepsToReload);
    if (std::string(e.kind) == "clear") {
        EXPECT_EQ(run.firstLogged(e.endedBy), reloaded) << "Goal goes out in the reload step";
    } else {
        EXPECT_EQ(goal, -1) << "a lost stage is never cleared";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, EaterPlaythrough,
    ::testing::Values(Ending{"clear", {"Start1", "Start_Stage1", "Goal1", "Start2", "Start_Stage2"}, 2,
                             "analytics event Goal1", 89},
                      Ending{"lose", {"Start1", "Start_Stage1", "FailFall_Stage1", "Start1", "Start_Stage1"}, 1,
                             "analytics event FailFall_Stage1", 170}),
    [](const auto& info) { return std::string(info.param.kind); });

TEST(EaterScreenshot, TheBallsColourShowsWhereTheTraceHasItAndNotAtItsRestPlace) {
    // A fling to the left, seen 0.4 s into the flight.
    const auto shot = testing_support::shootStage("rope_eater", "60 down 540 400\n" + dragTo(61, 1, 0) + "90 up\n",
                                                  114, "Main Camera.Camera,Runner,Ball");
    ASSERT_EQ(shot.status, 0) << shot.err;
    ASSERT_EQ(shot.image.width, 540);
    // The ball's unlit colour (0.62, 0.18, 0.85) in bytes.
    auto isBall = [](const testing_support::Pixel& p) {
        return std::abs(p.r - 158) <= 3 && std::abs(p.g - 46) <= 3 && std::abs(p.b - 217) <= 3;
    };
    const float fieldOfView = shot.last().at("Main Camera").at("Camera").at("fieldOfView").get<float>();
    auto onScreen = [&](Vec3 world) {
        return testing_support::projectToImage(shot.pos("Main Camera"), shot.rot("Main Camera"), world, 540, 960,
                                               fieldOfView);
    };

    const Vec3 ball = shot.pos("Ball");
    const Vec3 rest = shot.pos("Runner") + kRestOffset;
    ASSERT_GT(Vec3::distance(ball, rest), 2.5f) << "the ball must be well away from its rest place";
    const auto at = onScreen(ball);
    const auto restAt = onScreen(rest);
    EXPECT_GT(testing_support::countNear(shot.image, at, 3, isBall), 40) << "at " << at.x << ", " << at.y;
    EXPECT_EQ(testing_support::countNear(shot.image, restAt, 3, isBall), 0) << "at " << restAt.x << ", " << restAt.y;
}

} // namespace
