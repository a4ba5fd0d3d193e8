/*
 * Drives an EaterController through physics steps in a small world without gravity, and checks the
 * ball's pose, the counters and the analytics events along the way. isCheck tells the phase: 0 at
 * rest, 1 while a drag aims, 2 after the release, 3 from the throw step on. rbuffer counts steps
 * from the throw, isGoal counts steps from a clear. Tests hold, release and then step, in that
 * order, because the throw happens in the physics step after the release. The last group loads
 * edited copies of the same scene text and expects an exact refusal for each.
 */
#include "engine/physics/RigidBody.h"
#include "engine/physics/Rope.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneLoader.h"
#include "stages/EaterStage.h"
#include "stages/JoystickStage.h"
#include "support/ExpectNear.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace {

using common::Quat;
using common::Vec3;
using testing_support::expectNear;

// A runner with the rope on a node above it and the ball, 10 kg, resting under a holder of
// scale 2 (so that the ball's local units are not the world's), in a world without gravity.
constexpr const char* kEaterStage = R"(
  {"name": "Physics", "components": [{"type": "PhysicsSettings", "gravity": [0, 0, 0]}]},
  {"name": "SDummy", "rotation": [0, 90, 0]},
  {"name": "Runner", "children": [
    {"name": "Eater", "position": [0, 3, 0], "components": [
      {"type": "Rope", "ball": "Ball", "length": 3, "ropeMass": 0.01},
      {"type": "EaterController", "Ball": "Ball", "Runner": "Runner", "comp": "Comp",
       "cam1": "Cam1", "cam2": "Cam2", "cam3": "Cam3"}]},
    {"name": "Holder", "scale": [2, 2, 2], "children": [
      {"name": "Ball", "position": [0.25, 1, 0.1], "rotation": [0, 0, 30], "components": [
        {"type": "RigidBody", "mass": 10}, {"type": "SphereCollider", "radius": 0.15}]}]}]},
  {"name": "Comp"}, {"name": "Cam1"}, {"name": "Cam2"}, {"name": "Cam3"})";

// The ball's authored position in its holder's units. Under the scale of 2 its height of 1 is 2
// world units above the runner. It must match the scene text.
const Vec3 kRestPlace{0.25f, 1.0f, 0.1f};
// Must match the mass in the scene text, since the expected throw velocities are impulses divided
// by it.
constexpr float kBallMass = 10.0f;

// A quaternion and its negative are the same rotation, hence the absolute value. The dot product
// is the cosine of half the angle between them, so the limit lets through about half a degree.
bool sameRotation(Quat a, Quat b) { return std::fabs(Quat::dot(a, b)) > 1.0f - 1e-5f; }

// The references below are bound from the stage, so it has to stay declared before them: members
// are initialised in declaration order. The constructor's frame runs after that and takes no
// physics step yet, so each test starts at step 0.
class EaterTest : public ::testing::Test {
protected:
    EaterTest() { stage.frame(); }
    stage_test::JoystickStage stage{kEaterStage};
    engine::Node& runner = stage.node("Runner");
    engine::Node& ball = stage.node("Ball");
    engine::RigidBody& body = stage.component<engine::RigidBody>("Ball");
    game::EaterController& eater = stage.component<game::EaterController>("Eater");

    // With nothing stored the level reads as 1, so a 1 also means that no clear has been saved.
    int level() { return stage.rt.store().getInt("SLevel", 1); }
    const std::vector<std::string>& events() { return stage.rt.analytics().events(); }

    // Drag to (h, v), let go, and run the throw step.
    void fling(float h, float v) {
        // The release only moves isCheck to 2; the step after it throws the ball, leaving isCheck
        // at 3 and rbuffer at 2. Callers count their flight steps from there.
        stage.hold(h, v);
        stage.release();
        ASSERT_EQ(eater.isCheck, 2);
        stage.steps(1);
    }
};

TEST_F(EaterTest, StartsWithTheBallHeldAtItsRestPlaceAndSendsStart) {
    EXPECT_EQ(eater.iniLoPos, kRestPlace);
    EXPECT_TRUE(sameRotation(eater.iniLoRot, Quat::euler(0, 0, 30)));
    EXPECT_TRUE(sameRotation(eater.Dummy, Quat::euler(0, 90, 0)));
    EXPECT_EQ(eater.or_.get(), &stage.component<engine::Rope>("Eater"));
    EXPECT_EQ(eater.fj.get(), &stage.component<engine::FloatingJoystick>("FJ"));
    EXPECT_TRUE(body.isKinematic());
    EXPECT_FALSE(stage.node("Comp").isActiveSelf());
    EXPECT_TRUE(stage.node("Cam1").isActiveSelf());
    EXPECT_FALSE(stage.node("Cam2").isActiveSelf());
    EXPECT_FALSE(stage.node("Cam3").isActiveSelf());
    EXPECT_EQ(events(), std::vector<std::string>{"Start1"});

    // At rest it rides along with the runner, in its rest pose.
    stage.steps(20);
    // No touch has happened, so the phase stays 0 and the pose is compared exactly, although the
    // runner has moved on by 20 steps.
    EXPECT_EQ(eater.isCheck, 0);
    EXPECT_TRUE(body.isKinematic());
    EXPECT_EQ(ball.localPosition(), kRestPlace);
    EXPECT_TRUE(sameRotation(ball.localRotation(), eater.iniLoRot));
    // Knocked out of it, it is back in the next step.
    ball.setLocalPosition(kRestPlace + Vec3{1, 0, 0});
    // Position and rotation are both disturbed, a whole unit and 30 degrees. At rest the pose is
    // restored at once, not at the slow pace of the draw-back.
    ball.setLocalRotation(Quat::identity());
    stage.steps(1);
    EXPECT_EQ(ball.localPosition(), kRestPlace);
    EXPECT_TRUE(sameRotation(ball.localRotation(), eater.iniLoRot));
}

TEST_F(EaterTest, TheRunnerRunsAlongItsOwnForwardFromTheFirstStepBeforeAnyTouchAndAfterTheClear) {
    ASSERT_EQ(stage.stepCount(), 0);
    stage.steps(1);
    // The pace is 0.15 a step: ten steps give 1.5, four give 0.6 and twenty give 3.0.
    expectNear(runner.position(), {0, 0, 0.15f}, "after the first step");
    stage.steps(9);
    expectNear(runner.position(), {0, 0, 1.5f}, "after ten steps");

    // Turned to face +x, it runs that way.
    runner.setRotation(Quat::euler(0, 90, 0));
    const Vec3 from = runner.position();
    stage.steps(4);
    expectNear(runner.position(), from + runner.forward() * 0.6f, "turned");

    eater.Goal();
    const Vec3 cleared = runner.position();
    stage.steps(20);
    expectNear(runner.position(), cleared + runner.forward() * 3.0f, 1e-3f, "after the clear");
}

// One drag and what it must lead to. The offset is 1.4 times h in x and 2 times v in z; the
// impulse is -150 times each value, with a fixed 15 upwards.
struct Aim {
    const char* name;
    float h, v;
    Vec3 offset;  // from the runner, world
    Vec3 impulse;
};

// EaterTest already derives from ::testing::Test, so the parameter comes in through
// WithParamInterface and not through a second Test base.
class EaterAimTest : public EaterTest, public ::testing::WithParamInterface<Aim> {};

TEST_P(EaterAimTest, TheBallIsHeldBesideTheRunnerAtItsRestHeightAndFlungTheOtherWay) {
    const Aim a = GetParam();
    stage.hold(a.h, a.v);
    stage.steps(5);
    EXPECT_EQ(eater.isCheck, 1);
    // The drag is stored negated with a fixed 0.1 upwards. Times 150 this is the impulse: for
    // "right", (-1, 0.1, 0) becomes (-150, 15, 0).
    expectNear(eater.movementInput, {-a.h, 0.1f, -a.v}, "movementInput");
    expectNear(eater.movementInputx, a.offset, "movementInputx");
    EXPECT_TRUE(body.isKinematic());
    EXPECT_TRUE(sameRotation(ball.localRotation(), eater.Dummy));
    // Beside the runner on the ground plane, at the rest height of the holder's units.
    const Vec3 beside = ball.position() - runner.position();
    // x and z are checked apart from y, because the expected offset lies on the ground plane while
    // the ball hangs at its rest height.
    EXPECT_NEAR(beside.x, a.offset.x, 1e-4f);
    EXPECT_NEAR(beside.z, a.offset.z, 1e-4f);
    EXPECT_NEAR(ball.localPosition().y, kRestPlace.y, 1e-5f);
    EXPECT_NEAR(beside.y, 2.0f, 1e-4f);

    // Taken before the release, since the throw step already turns the ball away from the aim.
    const Quat aimed = ball.localRotation();
    stage.release();
    EXPECT_EQ(eater.isCheck, 2);
    stage.steps(1);
    EXPECT_EQ(eater.isCheck, 3);
    EXPECT_EQ(eater.rbuffer, 2) << "the throw step counts as the first flight step";
    EXPECT_FALSE(body.isKinematic());
    // For "right" this is (-150, 15, 0) / 10, so 15 units a second to the left and 1.5 up.
    expectNear(body.velocity(), a.impulse / kBallMass, 0.01f, "velocity after the throw");
    // Turned 5 % of the way from the aim back towards the rest rotation.
    EXPECT_TRUE(sameRotation(ball.localRotation(), Quat::nlerp(aimed, eater.iniLoRot, 0.05f)));
    // The aim and the rest rotation are over 90 degrees apart, so 5 % of the way is several
    // degrees, well above sameRotation's tolerance.
    EXPECT_FALSE(sameRotation(ball.localRotation(), aimed));
}

INSTANTIATE_TEST_SUITE_P(Drags, EaterAimTest,
                         ::testing::Values(Aim{"right", 1, 0, {1.4f, 0, 0}, {-150, 15, 0}},
                                           Aim{"down", 0, -1, {0, 0, -2}, {0, 15, 150}},
                                           Aim{"up_left", -0.6f, 0.8f, {-0.84f, 0, 1.6f}, {90, 15, -120}}),
                         [](const auto& info) { return std::string(info.param.name); });

// rbuffer is 2 after the throw step and 50 after 48 more; the step that brings it to 51 ends the
// flight.
TEST_F(EaterTest, FortyEightStepsAfterTheThrowStepTheBallIsHeldAndDrawnBackAStepAtATime) {
    fling(1, 0);
    for (int k = 1; k <= 48; ++k) {
        stage.steps(1);
        ASSERT_FALSE(body.isKinematic()) << "free flight, step " << k;
        ASSERT_EQ(eater.rbuffer, 2 + k);
    }
    const Vec3 flown = ball.localPosition();
    const float away = Vec3::distance(flown, kRestPlace);
    // The draw-back is followed for 11 steps, 0.022 in all. Starting farther off than that keeps
    // the ball from arriving early, which would spoil the distances and the direction.
    ASSERT_GT(away, 0.1f);

    // The 49th: held at once in the rest rotation, and 0.002 (local units) nearer its place.
    stage.steps(1);
    EXPECT_EQ(eater.rbuffer, 51);
    EXPECT_TRUE(body.isKinematic());
    EXPECT_TRUE(sameRotation(ball.localRotation(), eater.iniLoRot));
    EXPECT_NEAR(Vec3::distance(ball.localPosition(), kRestPlace), away - 0.002f, 1e-5f);
    stage.steps(10);
    EXPECT_NEAR(Vec3::distance(ball.localPosition(), kRestPlace), away - 0.022f, 1e-5f);
    // Straight towards it, not sideways.
    const Vec3 along = (ball.localPosition() - flown).normalized();
    expectNear(along, (kRestPlace - flown).normalized(), 1e-4f, "direction of the draw-back");

    // Within a step of its place it lands on it exactly, and stays.
    ball.setLocalPosition(kRestPlace + Vec3{0.003f, 0, 0});
    // From 0.003 away the first step leaves 0.001 and the second covers the remainder without
    // overshooting, so the position can be compared exactly.
    stage.steps(2);
    EXPECT_EQ(ball.localPosition(), kRestPlace);
    stage.steps(3);
    EXPECT_EQ(ball.localPosition(), kRestPlace);
    EXPECT_EQ(eater.isCheck, 3) << "it is never at rest again, only drawn back";
}

TEST_F(EaterTest, ATouchWhileTheBallFliesHoldsItBesideTheRunnerAndTheNextThrowCountsAfresh) {
    fling(1, 0);
    stage.steps(10);
    ASSERT_EQ(eater.rbuffer, 12);
    const long long before = stage.stepCount();

    stage.hold(0.5f, -0.5f);
    // Reading the drag may itself take physics steps, so their number is measured and used as the
    // upper limit for rbuffer below.
    const int heldFor = static_cast<int>(stage.stepCount() - before);
    stage.steps(3);
    EXPECT_EQ(eater.isCheck, 1);
    EXPECT_TRUE(body.isKinematic());
    const Vec3 beside = ball.position() - runner.position();
    EXPECT_NEAR(beside.x, 0.7f, 1e-4f);
    EXPECT_NEAR(beside.z, -1.0f, 1e-4f);
    // The steps while the drag was read still flew the ball, so rbuffer counts them; not
    // the ones while it is held.
    EXPECT_LE(eater.rbuffer, 12 + heldFor);
    const int held = eater.rbuffer;
    stage.steps(5);
    EXPECT_EQ(eater.rbuffer, held);

    stage.release();
    stage.steps(1);
    EXPECT_EQ(eater.isCheck, 3);
    // The count starts again at 2 and does not go on from the held value, so the second flight has
    // its full length.
    EXPECT_EQ(eater.rbuffer, 2);
    // Half a drag gives half the sideways impulse, but the upward 15 stays. The match also shows
    // that nothing is left of the first flight's velocity.
    expectNear(body.velocity(), Vec3{-75, 15, 75} / kBallMass, 0.01f, "the second throw");
}

TEST_F(EaterTest, ATouchWhileTheBallIsDrawnBackTakesItStraightBackToTheRunner) {
    fling(0, -1);
    // Well past the 49th step, so the ball is already held and on its way back when the touch
    // comes.
    stage.steps(60);
    ASSERT_TRUE(body.isKinematic());
    stage.hold(-1, 0);
    stage.steps(1);
    const Vec3 beside = ball.position() - runner.position();
    EXPECT_NEAR(beside.x, -1.4f, 1e-4f);
    EXPECT_NEAR(beside.z, 0.0f, 1e-4f);
    EXPECT_TRUE(sameRotation(ball.localRotation(), eater.Dummy));
}

// The clear comes when rbuffer is only 7, far from the 51 that ends a flight, so it is the clear
// that stops the ball here.
TEST_F(EaterTest, AClearShowsThePanelSwitchesCamerasAndEightyNineStepsLaterSendsGoalRaisesTheLevelAndReloads) {
    fling(1, 0);
    stage.steps(5);
    eater.Goal();
    EXPECT_EQ(eater.isGoal, 1);
    EXPECT_TRUE(stage.node("Comp").isActiveSelf());
    EXPECT_FALSE(stage.node("Cam1").isActiveSelf());
    EXPECT_TRUE(stage.node("Cam2").isActiveSelf());
    EXPECT_FALSE(stage.node("Cam3").isActiveSelf());

    // The flying ball is held at once and drawn back; the finger is ignored from now on.
    const Vec3 flown = ball.localPosition();
    stage.steps(1);
    EXPECT_TRUE(body.isKinematic());
    EXPECT_TRUE(sameRotation(ball.localRotation(), eater.iniLoRot));
    EXPECT_NEAR(Vec3::distance(ball.localPosition(), kRestPlace), Vec3::distance(flown, kRestPlace) - 0.002f, 1e-5f);
    const Vec3 aim = eater.movementInput;
    stage.hold(-1, 1);
    stage.release();
    EXPECT_EQ(eater.isCheck, 3);
    EXPECT_EQ(eater.movementInput, aim);

    eater.Goal(); // a second clear changes nothing
    // isGoal starts at 1 and grows by one a step, so this is the number of steps since the clear,
    // including those taken by the ignored drag. If 5 have run, 83 more bring it to 89, and the
    // reload comes in the step after that.
    const int ran = eater.isGoal - 1;
    EXPECT_EQ(events(), std::vector<std::string>{"Start1"});
    EXPECT_EQ(level(), 1);
    stage.steps(88 - ran);
    EXPECT_EQ(eater.isGoal, 89);
    EXPECT_EQ(events(), std::vector<std::string>{"Start1"}) << "Goal goes out in the reload step";
    EXPECT_EQ(level(), 1);
    EXPECT_EQ(stage.stepsUntilReload(5), 1);
    EXPECT_EQ(events(), (std::vector<std::string>{"Start1", "Goal1"}));
    EXPECT_EQ(level(), 2);
}

// The pieces the stage cannot be played without, refused when the scene is loaded.
struct Missing {
    // The edits are applied in order, each to the first match in the text.
    const char* name;
    std::vector<std::pair<std::string, std::string>> edits;  // pieces of the good scene text, and what replaces each
    const char* message;
};

// Stands apart from EaterTest, which needs a stage that loads.
class EaterSceneTest : public ::testing::TestWithParam<Missing> {};

// The stage fixture brings its own joystick; a scene loaded straight from text needs this one. It
// ends in a comma because the stage's nodes follow it.
constexpr const char* kJoystick = R"(
  {"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"}], "children": [
    {"name": "FJ", "components": [{"type": "RectTransform"}, {"type": "FloatingJoystick"}]}]},)";

TEST_P(EaterSceneTest, ASceneWithoutAPieceOfTheStageIsRefusedNamingObjectAndPiece) {
    const Missing m = GetParam();
    std::string nodes = std::string(kJoystick) + kEaterStage;
    // The unedited text has to load first, so that a later refusal can only come from the edits.
    ASSERT_TRUE(engine::SceneLoader::loadSceneFromText("{\"nodes\": [" + nodes + "]}", "eater.json", "eater", nullptr).scene);
    for (const auto& [from, to] : m.edits) {
        const auto at = nodes.find(from);
        // Stops the test if the scene text has changed and the piece is no longer there; otherwise
        // the good scene would be loaded again.
        ASSERT_NE(at, std::string::npos) << from;
        nodes.replace(at, from.size(), to);
    }
    const auto loaded = engine::SceneLoader::loadSceneFromText("{\"nodes\": [" + nodes + "]}", "eater.json", "eater", nullptr);
    EXPECT_FALSE(loaded.scene);
    EXPECT_EQ(loaded.error, std::string("eater.json: object 'Runner/Eater', component 'EaterController': ") + m.message);
}

// An inactive SDummy is refused just like a missing one. In "ball_body" the rope's tie goes
// together with the body, and the expected message shows that the ball's body is checked before
// the tie. Removed pieces take their trailing comma along, so the text stays valid JSON.
INSTANTIATE_TEST_SUITE_P(
    Pieces, EaterSceneTest,
    ::testing::Values(
        Missing{"joystick", {{R"("name": "FJ")", R"("name": "Stick")"}},
                "the scene has no object 'FJ' with a FloatingJoystick"},
        Missing{"joystick_component", {{R"({"type": "FloatingJoystick"})", R"({"type": "Image"})"}},
                "the scene has no object 'FJ' with a FloatingJoystick"},
        Missing{"dummy", {{R"("name": "SDummy")", R"("name": "Dummy")"}}, "the scene has no object 'SDummy'"},
        Missing{"dummy_inactive", {{R"("name": "SDummy")", R"("name": "SDummy", "active": false)"}},
                "the scene has no object 'SDummy'"},
        Missing{"rope", {{R"({"type": "Rope", "ball": "Ball", "length": 3, "ropeMass": 0.01},)", ""}},
                "no Rope on its own object"},
        Missing{"rope_tied_elsewhere", {{R"("type": "Rope", "ball": "Ball")", R"("type": "Rope")"}},
                "its Rope is not tied to the RigidBody of 'Ball'"},
        Missing{"ball", {{R"("Ball": "Ball", )", ""}}, "field 'Ball': not set"},
        Missing{"ball_body",
                {{R"("type": "Rope", "ball": "Ball")", R"("type": "Rope")"}, {R"({"type": "RigidBody", "mass": 10}, )", ""}},
                "field 'Ball': 'Ball' has no RigidBody"},
        Missing{"runner", {{R"("Runner": "Runner", )", ""}}, "field 'Runner': not set"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
