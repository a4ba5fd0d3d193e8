// The tire stage played through the executable's command line.

#include "stages/PlayThrough.h"

#include <gtest/gtest.h>

namespace {

using common::Vec3;
using stage_test::dragTo;
using stage_test::playStage;

constexpr const char* kWatch = "Tire,Spine,Target,Stage.TireSetting,Player.PlayerController";
constexpr float kTireMass = 0.25f; // as the scene has it

int setting(const stage_test::PlayThrough& run, int step, const char* name) {
    return run.field(step, "Stage", "TireSetting", name).get<int>();
}

// The first step in which the tire moved.
int thrownAt(const stage_test::PlayThrough& run) {
    for (int s = 2; s <= static_cast<int>(run.steps.size()); ++s)
        if (run.pos(s, "Tire") != run.pos(1, "Tire")) return s;
    return -1;
}

struct Throw {
    const char* name;
    float h, v;
    Vec3 impulse;
};

class TireThrowScenario : public ::testing::TestWithParam<Throw> {};

TEST_P(TireThrowScenario, TheTireHangsUntilTheReleaseThenFliesWithTheThrowsImpulse) {
    const Throw t = GetParam();
    const auto run = playStage("tire", "0 down 540 400\n" + dragTo(1, t.h, t.v) + "20 up\n", 60, kWatch);
    ASSERT_EQ(run.status, 0) << run.err;
    const int thrown = thrownAt(run);
    ASSERT_GT(thrown, 15) << "it must hang still while the finger is down";
    EXPECT_EQ(setting(run, thrown - 1, "isCheck"), 1) << "aiming";
    EXPECT_EQ(setting(run, thrown, "isCheck"), 0) << "thrown";
    // The step after the throw shows its velocity, gravity aside.
    const Vec3 v = (run.pos(thrown + 1, "Tire") - run.pos(thrown, "Tire")) / 0.02f;
    const Vec3 expected = t.impulse / kTireMass;
    EXPECT_NEAR(v.x, expected.x, 0.05f);
    EXPECT_NEAR(v.y, expected.y - 9.81f * 0.02f * 1.5f, 0.25f);
    EXPECT_NEAR(v.z, expected.z, 0.05f);
}

INSTANTIATE_TEST_SUITE_P(Drags, TireThrowScenario,
                         ::testing::Values(Throw{"right", 1, 0, {2, 1, -3}}, Throw{"down", 0, -1, {0, 3, -3}},
                                           Throw{"up_left", -0.6f, 0.8f, {-1.2f, -0.6f, -3}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TireScenario, AimedAtTheChestItSticksAndTheCharacterFallsOntoTheGoal) {
    // A quarter drag up throws it low enough to meet the chest five units behind.
    const auto run = playStage("tire", "0 down 540 400\n" + dragTo(1, 0, 0.25f) + "20 up\n", 200, kWatch);
    ASSERT_EQ(run.status, 0) << run.err;
    int stuck = -1;
    for (int s = 1; s <= static_cast<int>(run.steps.size()) && stuck < 0; ++s)
        if (setting(run, s, "isAtt") == 1) stuck = s;
    ASSERT_GT(stuck, 0) << "the tire never stuck";
    EXPECT_NEAR(run.pos(stuck, "Tire").z, -4.6f, 0.2f) << "against the chest";
    EXPECT_FALSE(run.steps[stuck]["objects"]["Target"]["active"].get<bool>());
    // From then on the tire rides on the body part it hit, as the character falls.
    const float reach = Vec3::distance(run.pos(stuck + 1, "Tire"), run.pos(stuck + 1, "Spine"));
    EXPECT_NEAR(Vec3::distance(run.pos(stuck + 60, "Tire"), run.pos(stuck + 60, "Spine")), reach, 0.05f);
    EXPECT_LT(run.pos(stuck + 60, "Tire").y, run.pos(stuck, "Tire").y - 0.3f);
    EXPECT_LT(run.pos(stuck + 60, "Spine").y, 0.9f) << "the character has fallen";

    const int cleared = run.firstLogged("analytics event Clear_Stage1");
    ASSERT_GT(cleared, stuck) << "the fallen character touches the goal ground";
    EXPECT_EQ(run.firstLogged("analytics event Start_Stage2"), cleared + 69);
    EXPECT_EQ(run.prefs.value("SLevel", 0), 2);
}

TEST(TireScenario, TheThrowTheHitAndTheClearAreHeardInTheStepsTheyHappen) {
    const auto run = playStage("tire", "0 down 540 400\n" + dragTo(1, 0, 0.25f) + "20 up\n", 200, kWatch);
    ASSERT_EQ(run.status, 0) << run.err;
    int stuck = -1;
    int cleared = -1;
    for (int s = 1; s <= static_cast<int>(run.steps.size()); ++s) {
        if (stuck < 0 && setting(run, s, "isAtt") == 1) stuck = s;
        if (cleared < 0 && run.field(s, "Player", "PlayerController", "isGoal").get<int>() == 1) cleared = s;
    }
    ASSERT_GT(stuck, 0);
    ASSERT_GT(cleared, stuck);
    ASSERT_FALSE(run.sounds.empty());
    EXPECT_EQ(run.sounds.front().clip, "Throw") << "silent while the player aims";
    EXPECT_EQ(run.firstSound("Throw"), thrownAt(run));
    EXPECT_EQ(run.firstSound("Hit"), stuck) << "the tire meets the character";
    EXPECT_EQ(run.firstSound("Clear"), cleared);
}

// A throw that misses can never come back (every throw pushes the tire further back), so it
// ends the stage: the tire lost in the pit is a failure within a few seconds of the throw.
TEST(TireScenario, AMissFailsWithinAFewSecondsWhereverTheTireGoes) {
    struct Miss {
        const char* name;
        float h, v;
    } misses[] = {{"over the net", 0, -1}, {"short, into the pit", 0, 1}, {"wide", 1, 0}};
    for (const Miss& m : misses) {
        SCOPED_TRACE(m.name);
        const auto run = playStage("tire", "0 down 540 400\n" + dragTo(1, m.h, m.v) + "20 up\n", 500, kWatch);
        ASSERT_EQ(run.status, 0) << run.err;
        const int thrown = thrownAt(run);
        const int failed = run.firstLogged("analytics event FailFall_Stage1");
        ASSERT_GT(failed, 0) << "the miss never ended the stage";
        EXPECT_LT(failed - thrown, 150) << "three seconds at most";
        EXPECT_EQ(setting(run, failed, "isAtt"), 0) << "it never touched the character";
        EXPECT_EQ(run.firstLogged("analytics event Clear_Stage1"), -1);
        EXPECT_TRUE(run.prefs.is_null() || run.prefs.value("SLevel", 1) == 1);
    }
}

} // namespace
