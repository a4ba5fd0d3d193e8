/*
 * Plays a small climb scene written as JSON in the test, sending touches and physics steps to the
 * climb controller and checking the state they leave. A touch takes the climber from holding to
 * aiming, letting go throws it into flight, and a tap in the air asks for a grab that ends in
 * holding again or in flying on. The hands learn what they touch from the physics, so tests move a
 * hand and then step before they tap. Reaching the goal or failing starts a count of steps that
 * ends in a reload, with the level kept in the store across it. The last test skips the stage and
 * loads altered scene texts directly, to see them refused.
 */
#include "engine/camera/CameraRig.h"
#include "engine/core/Log.h"
#include "engine/physics/FixedJoint.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneLoader.h"
#include "stage/StageOutcome.h"
#include "stages/ClimbController.h"
#include "stages/DesBanana.h"
#include "stages/HandoKotei.h"
#include "stages/JoystickStage.h"
#include "support/ExpectNear.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using common::Quat;
using common::Vec3;
using game::ClimbController;
using testing_support::expectNear;

// One hand of the test's climber at (x, 2, 0); "$" in its text stands for the side, R or L.
std::string hand(const std::string& side, const std::string& x) {
    // The x goes into the JSON as text, exactly as written. One of the refusal cases at the end
    // searches for "[-0.3, 2, 0]", so changing the number or this layout makes that search fail.
    std::string text = R"({"name": "Hand$", "layer": 3, "position": [)" + x + R"(, 2, 0], "components": [
      {"type": "RigidBody"}, {"type": "SphereCollider", "radius": 0.1, "isTrigger": true}, {"type": "FixedJoint"},
      {"type": "HandoKotei", "hand": "Hand$/Look$", "ps": "Hand$/Grab$", "ps2": "Hand$/Miss$", "cc": "Climber"}],
     "children": [{"name": "Look$", "scale": [0.2, 0.2, 0.2]},
                  {"name": "Grab$", "components": [{"type": "ParticleSystem"}]},
                  {"name": "Miss$", "components": [{"type": "ParticleSystem"}]}]})";
    // Each search resumes where the last replacement began, so the loop ends only as long as the
    // side itself contains no "$".
    for (auto at = text.find('$'); at != std::string::npos; at = text.find('$', at)) text.replace(at, 1, side);
    return text;
}

// A climber without gravity whose body is not tied to its hands, so that each moves only as
// the test moves it: the left hand starts inside a hold, the right one beside it in none.
// The shaft starts turned, so that the turn shows whether the stored rotation's own
// components serve as the angles.
const std::string kClimb = R"(
  {"name": "Physics", "components": [{"type": "PhysicsSettings", "gravity": [0, 0, 0]}]},
  {"name": "Climber", "layer": 3, "components": [
    {"type": "ClimbController", "hkr": "HandR", "hkl": "HandL", "bod": "Body", "arrow": "Arrow",
     "arrowb": "Arrow/Shaft", "rhan": "HandR", "lhan": "HandL", "comp": "Comp"},
    {"type": "DesBanana", "parts": ["Climber/Piece"], "rparts": ["Climber"]},
    {"type": "SkinnedMeshRenderer", "bones": ["Body"]},
    {"type": "ImpulseSource"}],
   "children": [
    {"name": "Piece", "layer": 3, "position": [0, 1, 0], "components": [
      {"type": "MeshHolder", "mesh": "cube"}, {"type": "MeshRenderer"},
      {"type": "MeshCollider", "isTrigger": true}, {"type": "RigidBody", "isKinematic": true}]}]},
  {"name": "Body", "layer": 3, "position": [0, 1, 0], "components": [
    {"type": "RigidBody", "mass": 50}, {"type": "SphereCollider", "radius": 0.3}]},
  )" + hand("R", "0.3") + ",\n" + hand("L", "-0.3") + R"(,
  {"name": "HoldL", "tag": "Stone", "position": [-0.3, 2, 0], "components": [
    {"type": "BoxCollider", "isTrigger": true, "size": [0.5, 0.5, 0.5]}]},
  {"name": "GoalHold", "tag": "Goal", "position": [4, 6, 0], "components": [
    {"type": "BoxCollider", "isTrigger": true, "size": [0.5, 0.5, 0.5]}]},
  {"name": "Arrow", "position": [0, 1, -0.5], "children": [
    {"name": "Shaft", "rotation": [0, 0, 0.1, 0.995], "scale": [1, 0.5, 1]}]},
  {"name": "Comp"})";

// Loads the scene, binds references to the objects the tests watch and runs one frame before each
// test body. The references belong to the scene loaded here, so after a reload the tests read only
// the step count and the saved level.
class ClimbTest : public ::testing::Test {
protected:
    ClimbTest() { stage.frame(); }

    // Must stay ahead of the references below: members are initialised in declaration order, and
    // each reference is looked up in this stage.
    stage_test::JoystickStage stage{kClimb};
    ClimbController& cc = stage.component<ClimbController>("Climber");
    game::HandoKotei& right = stage.component<game::HandoKotei>("HandR");
    game::HandoKotei& left = stage.component<game::HandoKotei>("HandL");
    engine::RigidBody& body = stage.component<engine::RigidBody>("Body");
    engine::Node& arrow = stage.node("Arrow");
    engine::Node& shaft = stage.node("Shaft");

    bool played(const char* effect) { return stage.component<engine::ParticleSystem>(effect).isPlaying(); }
    // A store without the key counts as level 1, so the tests that start with no saved level
    // expect 1 after a failure and 2 after a clear.
    int level() { return stage.rt.store().getInt("SLevel", 1); }

    // Aims with the joystick at (h, v), lets go and runs the launch step.
    void launch(float h, float v) {
        // Needs a climber that is holding on and still accepts touches. The loop has no step
        // limit, so it would not return if the release led to no launch.
        stage.hold(h, v);
        stage.release();
        while (cc.isCheck != ClimbController::kFlying) stage.steps(1);
    }
    // A tap in the air, then physics steps until the grab attempt has run.
    void tapToGrab() {
        // If the tap is ignored, the state never becomes kGrabPending and the loop ends without a
        // step, which lets a test call this after a failure too.
        stage.tap();
        while (cc.isCheck == ClimbController::kGrabPending) stage.steps(1);
    }
    // Puts a hand somewhere and lets the physics tell it what it now touches.
    void moveHand(const char* name, Vec3 to) {
        // Setting the position alone leaves isIn and isGoal as they were; the steps are what bring
        // the hand's trigger contacts up to date.
        stage.node(name).setPosition(to);
        stage.steps(2);
    }
};

TEST_F(ClimbTest, StartsHangingWithTheArrowAndPanelHiddenAndTheHandsHeldByTheSceneJoints) {
    EXPECT_EQ(cc.isCheck, ClimbController::kHolding);
    EXPECT_EQ(cc.ini, 0);
    EXPECT_FALSE(arrow.isActiveSelf());
    EXPECT_FALSE(stage.node("Comp").isActiveSelf());
    EXPECT_EQ(cc.des.get(), &stage.component<game::DesBanana>("Climber"));
    // The arrow at (0, 1, -0.5) minus the body at (0, 1, 0).
    expectNear(cc.offset, {0, 0, -0.5f}, "arrow minus body");
    EXPECT_EQ(cc.iniSca, (Vec3{1, 0.5f, 1}));
    EXPECT_EQ(right.fj.get(), &stage.component<engine::FixedJoint>("HandR"));
    EXPECT_EQ(right.rb.get(), &stage.component<engine::RigidBody>("HandR"));
    EXPECT_FALSE(right.rb->isKinematic());
    EXPECT_EQ(right.iniSca, (Vec3{0.2f, 0.2f, 0.2f}));
    stage.steps(2);
    // The left hand sits at the middle of HoldL. The right one spans x 0.2 to 0.4, while the hold
    // ends at -0.05, so it touches nothing.
    EXPECT_EQ(left.isIn, 1);
    EXPECT_EQ(right.isIn, 0);
    EXPECT_TRUE(right.fj->isHolding());
    // The greeting punch swings the hand and settles it back after 0.45 s.
    stage.steps(3);
    EXPECT_NE(stage.node("LookR").localScale(), right.iniSca);
    stage.steps(25);
    expectNear(stage.node("LookR").localScale(), right.iniSca, 1e-4f, "settled");
}

// One drag and the change it should make to the shaft, measured from the shaft's starting rotation
// and scale.
struct Aim {
    const char* name;
    float h, v;
    float turn;    // degrees added to the stored z component
    float stretch; // added to the shaft's local y scale
};

class ClimbAimTest : public ClimbTest, public ::testing::WithParamInterface<Aim> {};

TEST_P(ClimbAimTest, TheArrowSitsAtTheBodyTowardsTheThrowTurnedAndStretchedByTheAim) {
    const Aim a = GetParam();
    // Read before the touch, because aiming overwrites the shaft's rotation.
    const Quat start = shaft.localRotation();
    stage.hold(a.h, a.v);
    stage.steps(1);
    EXPECT_EQ(cc.isCheck, ClimbController::kAiming);
    expectNear(cc.movementInput, {-a.h, -a.v, 0}, 1e-4f, "the drag reversed");
    EXPECT_TRUE(arrow.isActiveSelf());
    // For the drag (0.6, 0.8) this is (0, 1, 0) + (0, 0, -0.5) + (-0.6, -0.8, 0) = (-0.6, 0.2,
    // -0.5).
    expectNear(arrow.position(), body.node().position() + cc.offset + Vec3{-a.h, -a.v, 0}, 1e-4f, "arrow");
    // The quaternion's x, y and z are used directly as degrees. The shaft's stored z of about 0.1
    // makes the first case 138.1 degrees; converting the rotation to real angles first would start
    // from about 11.5 degrees and give about 149.5.
    const Quat want = Quat::euler(start.x, start.y, start.z + a.turn);
    // A quaternion and its negative are the same rotation, hence the absolute value. The tolerance
    // lets through about half a degree, far less than the 11.4 degrees between the two readings of
    // the start.
    EXPECT_NEAR(std::abs(Quat::dot(shaft.localRotation(), want)), 1.0f, 1e-5f) << a.name;
    expectNear(shaft.localScale(), {1, 0.5f + a.stretch, 1}, 1e-3f, "stretch");
}

// The stretch grows with the square of the drag's length: half the reach gives 15 x 0.25 = 3.75.
// The turn of that half drag is half as large as up_right's and the other way, -69 against 138. A
// drag straight down has no sideways part and adds no turn.
INSTANTIATE_TEST_SUITE_P(
    Aims, ClimbAimTest,
    ::testing::Values(
        // Throw down-right: a = -230, so -0.6 x -230 = +138 degrees; full reach stretches by 15.
        Aim{"up_right", 0.6f, 0.8f, 138, 15},
        // Throw up-right: a = -50.
        Aim{"down_right", 0.6f, -0.8f, 30, 15},
        Aim{"straight_down", 0, -1, 0, 15},
        Aim{"half_up_left", -0.3f, 0.4f, -69, 3.75f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ClimbTest, ALevelAimKeepsTheLastTurnButStillStretches) {
    stage.hold(0.6f, 0.8f);
    stage.steps(1);
    const Quat turned = shaft.localRotation();
    // Moves the same finger on without lifting it, so this is still one aim and nothing is
    // launched.
    stage.dragTo(1, 0);
    stage.steps(1);
    EXPECT_EQ(shaft.localRotation(), turned);
    // The stretch is added to the starting scale, 0.5 + 15 = 15.5, and not to the 15.5 left by the
    // previous aim, which would give 30.5.
    expectNear(shaft.localScale(), {1, 15.5f, 1}, 1e-3f, "stretch");
}

// One drag and the total impulse its release should give the body.
struct Launch {
    const char* name;
    float h, v;
    Vec3 impulse; // movementInput x 300 + (0, 300, 0)
};

class ClimbLaunchTest : public ClimbTest, public ::testing::WithParamInterface<Launch> {};

TEST_P(ClimbLaunchTest, LettingGoFreesBothHandsAndThrowsTheBodyAgainstTheDragAndUp) {
    const Launch l = GetParam();
    launch(l.h, l.v);
    // With mass 50 and no gravity, the full drag down gives 600 / 50 = 12 upwards, and the drag
    // (0.6, 0.8) gives (-3.6, 1.2, 0). The body is not tied to the hands, so nothing else changes
    // its velocity.
    expectNear(body.velocity(), l.impulse / body.mass(), 1e-3f, "velocity from the impulses");
    EXPECT_FALSE(right.fj) << "the scene's joints are gone";
    EXPECT_FALSE(left.fj);
    EXPECT_FALSE(arrow.isActiveSelf());
    EXPECT_EQ(shaft.localScale(), cc.iniSca);
    // The hands flick as they let go.
    stage.steps(2);
    EXPECT_NE(stage.node("LookL").localScale(), left.iniSca);
    // Out of reach of every hold, a drag in the air is a missed grab, and its release
    // throws nothing.
    moveHand("HandL", {-3, 2, 0});
    // The reference for the second drag: had its release thrown the body again, at least one more
    // impulse would show against this value.
    const Vec3 v = body.velocity();
    stage.hold(l.h, l.v);
    stage.steps(2);
    // The touch asked for a grab, and two steps are enough for the attempt to run, miss and return
    // to flying.
    EXPECT_EQ(cc.isCheck, ClimbController::kFlying);
    stage.release();
    stage.steps(3);
    EXPECT_EQ(cc.isCheck, ClimbController::kFlying);
    expectNear(body.velocity(), v, 1e-4f, "no second throw");
}

// The tap has no drag, so what remains is the fixed upward part: (0, 300, 0), or 6 units of speed
// at mass 50.
INSTANTIATE_TEST_SUITE_P(Throws, ClimbLaunchTest,
                         ::testing::Values(Launch{"full_drag_down", 0, -1, {0, 600, 0}},
                                           Launch{"up_right_drag", 0.6f, 0.8f, {-180, 60, 0}},
                                           Launch{"a_tap", 0, 0, {0, 300, 0}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ClimbTest, ATapWithNeitherHandInAHoldMissesWithBothAndFliesOn) {
    launch(0, -1);
    moveHand("HandL", {-3, 2, 0});
    EXPECT_EQ(left.isIn, 0);
    const Vec3 v = body.velocity();
    // Opened after the launch so that the counts cover only the grab attempts that follow.
    engine::LogCapture log;
    tapToGrab();
    // The line is logged once for the attempt, not once for each hand that misses.
    EXPECT_EQ(log.count("FW"), 1);
    EXPECT_TRUE(played("MissR"));
    EXPECT_TRUE(played("MissL"));
    EXPECT_FALSE(played("GrabR") || played("GrabL"));
    EXPECT_EQ(cc.isCheck, ClimbController::kFlying);
    expectNear(body.velocity(), v, 1e-4f, "flying on");
    // A new tap tries again.
    tapToGrab();
    EXPECT_EQ(log.count("FW"), 2);
}

TEST_F(ClimbTest, ATapWithOnlyTheLeftHandInAHoldGrabsWithItAndPinsItThere) {
    launch(0, -1);
    // HoldL reaches from -0.55 to -0.05 in x and from 1.75 to 2.25 in y, so the hand is still
    // inside but no longer at its middle or at its starting place.
    moveHand("HandL", {-0.25f, 2.1f, 0});
    tapToGrab();
    EXPECT_TRUE(played("MissR"));
    EXPECT_FALSE(played("GrabR"));
    EXPECT_TRUE(played("GrabL"));
    EXPECT_FALSE(played("MissL"));
    EXPECT_EQ(cc.isCheck, ClimbController::kHolding);
    EXPECT_FALSE(right.fj);
    // Stops the test here if the grab made no joint, since the lines below use it.
    ASSERT_TRUE(left.fj);
    // The new joint is asked whether it holds only after a physics step has run with it in place.
    stage.steps(1);
    EXPECT_TRUE(left.fj->isHolding());
    // Pinned where it was: a shove no longer moves it.
    const Vec3 at = stage.node("HandL").position();
    stage.component<engine::RigidBody>("HandL").addForce({0, 50, 0}, engine::PushKind::Impulse);
    stage.steps(10);
    expectNear(stage.node("HandL").position(), at, 0.02f, "held");
    // Holding again: the next touch aims.
    stage.hold(0, -1);
    EXPECT_EQ(cc.isCheck, ClimbController::kAiming);
}

TEST_F(ClimbTest, AHandGrabbingTheGoalHoldClearsAtOnceAndTheSceneReloads99StepsLater) {
    // Starting at 4 shows that the clear adds one to the saved level; from an empty store, 2 could
    // also come from a fixed value.
    stage.rt.store().setInt("SLevel", 4);
    launch(0, -1);
    moveHand("HandR", {4, 6, 0});
    // Takes the left hand out of HoldL, so that the goal is reached by the right hand alone and
    // the left one has to miss.
    moveHand("HandL", {-3, 2, 0});
    EXPECT_EQ(right.isGoal, 1);
    tapToGrab();
    ASSERT_EQ(cc.isGoal, 1) << "cleared in the grab step";
    // The 99 steps count from the grab step itself, so this is read before anything else can
    // advance the stage.
    const long long clearedAt = stage.stepCount();
    EXPECT_EQ(level(), 5) << "raised at once";
    EXPECT_TRUE(played("GrabR"));
    EXPECT_TRUE(played("MissL")) << "the left hand still tried";
    EXPECT_FALSE(arrow.isActiveSelf());
    EXPECT_TRUE(stage.node("Comp").isActiveSelf());
    EXPECT_EQ(game::stageEnd(*stage.rt.scene()), game::StageEnd::Cleared);
    // Touches no longer count.
    stage.hold(0, -1);
    stage.release();
    EXPECT_EQ(cc.isCheck, ClimbController::kHolding);
    ASSERT_GT(stage.stepsUntilReload(200), 0);
    EXPECT_EQ(stage.stepCount() - clearedAt, 99);
    // The reload does not raise the level a second time.
    EXPECT_EQ(level(), 5);
}

TEST_F(ClimbTest, LeavingAHoldEndsTheHandsHoldOnIt) {
    launch(0, -1);
    moveHand("HandR", {4, 6, 0});
    EXPECT_EQ(right.isIn, 1);
    EXPECT_EQ(right.isGoal, 1);
    // The goal hold ends at y 6.25, so at y 8 the hand is well clear of it.
    moveHand("HandR", {4, 8, 0});
    EXPECT_EQ(right.isIn, 0);
    EXPECT_EQ(right.isGoal, 0);
    // This is HoldL, tagged Stone: it counts as a hold but not as the goal, so a goal mark left
    // over from the earlier contact would show here.
    moveHand("HandR", {-0.3f, 2, 0});
    EXPECT_EQ(right.isIn, 1);
    EXPECT_EQ(right.isGoal, 0);
}

TEST_F(ClimbTest, FailWhileAimingHidesArrowAndHandsBreaksTheFigureShakesAndIgnoresTouches) {
    stage.hold(0.6f, 0.8f);
    stage.steps(1);
    ASSERT_TRUE(arrow.isActiveSelf());
    // Called directly, since this scene has no spikes to touch.
    cc.Fail();
    EXPECT_EQ(cc.isFail, 1);
    EXPECT_FALSE(arrow.isActiveSelf());
    EXPECT_FALSE(stage.node("HandR").isActiveSelf());
    EXPECT_FALSE(stage.node("HandL").isActiveSelf());
    EXPECT_EQ(stage.component<game::DesBanana>("Climber").isb, 1);
    EXPECT_EQ(stage.node("Piece").parent(), nullptr) << "the piece left the figure";
    EXPECT_TRUE(stage.rt.scene()->system<engine::CameraRig>().isShaking());
    EXPECT_EQ(game::stageEnd(*stage.rt.scene()), game::StageEnd::Failed);

    // Kept to show that the later drags are ignored: the drag to (-1, 0) would otherwise replace
    // it.
    const Vec3 aim = cc.movementInput;
    stage.release();
    stage.hold(-1, 0);
    stage.release();
    stage.tap();
    // Failing leaves the state as it was. A release that still counted would have launched the
    // climber and moved it on to kFlying.
    EXPECT_EQ(cc.isCheck, ClimbController::kAiming);
    EXPECT_EQ(cc.movementInput, aim);
    EXPECT_FALSE(arrow.isActiveSelf());
    EXPECT_EQ(level(), 1);
}

// Which ends come when, and when the scene then reloads.
struct Ending {
    // A series of Goal and Fail calls, with the reload time and saved level they should lead to.
    const char* name;
    std::vector<std::pair<int, const char*>> calls; // steps run before each call, and the call
    int stepsToReload;                              // from the last call
    int level;
};

class ClimbEndingTest : public ClimbTest, public ::testing::WithParamInterface<Ending> {};

TEST_P(ClimbEndingTest, ReloadsNinetyNineStepsAfterTheFirstEndOfItsKind) {
    const Ending e = GetParam();
    for (const auto& [before, call] : e.calls) {
        stage.steps(before);
        // Any text other than "Goal" is played as a failure, so a misspelt call in the table would
        // not be noticed.
        std::string(call) == "Goal" ? cc.Goal() : cc.Fail();
    }
    // The limit of 300 steps is well above the longest expected wait of 99.
    EXPECT_EQ(stage.stepsUntilReload(300), e.stepsToReload);
    EXPECT_EQ(level(), e.level);
}

// The count runs on from the first end and is measured from the last call: a second call 40 steps
// later leaves 99 - 40 = 59, and one 20 steps later leaves 79. A repeated clear still gives level
// 2, so the level rises once.
INSTANTIATE_TEST_SUITE_P(
    Ends, ClimbEndingTest,
    ::testing::Values(Ending{"clear", {{3, "Goal"}}, 99, 2}, Ending{"failure", {{3, "Fail"}}, 99, 1},
                      Ending{"second_failure_ignored", {{3, "Fail"}, {40, "Fail"}}, 59, 1},
                      Ending{"second_clear_ignored", {{3, "Goal"}, {40, "Goal"}}, 59, 2},
                      // The clear's count is looked at first, so a later failure changes nothing.
                      Ending{"failure_after_clear", {{3, "Goal"}, {20, "Fail"}}, 79, 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ClimbTest, AGrabAttemptAfterTheBreakAndAJointDestroyedElsewhereChangeNothing) {
    // The scene's joint on the right hand is gone before the climb starts.
    stage.rt.scene()->destroy(right.fj.get());
    launch(0, -1);
    // Releasing a hand whose joint is already gone must not stop the launch, and the hand's
    // reference to it reads as empty.
    EXPECT_FALSE(right.fj);
    cc.Fail();
    engine::LogCapture log;
    // Failing has ended the climb's interest in touches, so this logs no attempt and the state
    // stays at flying.
    tapToGrab();
    stage.steps(2);
    EXPECT_EQ(log.count("FW"), 0);
    EXPECT_EQ(cc.isCheck, ClimbController::kFlying);
    // A hand that is told to grab after the break does so without harm.
    EXPECT_EQ(left.AddHand(), 1);
    // The right hand has no joint left to let go of, so this covers a release with nothing to
    // release.
    right.ReleaseHand();
    stage.steps(2);
}

// The climb refuses to load without the pieces it cannot play without.
TEST(ClimbScene, WithoutItsJoystickBreakableFigureOrAHandsBodyTheSceneIsRefused) {
    // One change to a working scene text: the first occurrence of "from" becomes "to", and the
    // loader's error must contain "message".
    struct Case {
        std::string from, to;
        const char* message;
    };
    // The climb text has no joystick of its own, so it is put in front here. Its trailing comma
    // belongs to it, which keeps the JSON valid when the whole piece is removed.
    const std::string joystick = R"({"name": "FJ", "components": [{"type": "FloatingJoystick"}]},)";
    // The "from" texts must match the scene character for character, line breaks and indents
    // included. The last one starts at HandL's name because a RigidBody entry by itself would
    // first match another object.
    const Case cases[] = {
        {joystick, "",
         "climb.json: object 'Climber', component 'ClimbController': the scene has no object 'FJ' with a "
         "FloatingJoystick"},
        {joystick, R"({"name": "FJ"},)", "the scene has no object 'FJ' with a FloatingJoystick"},
        {R"({"type": "DesBanana", "parts": ["Climber/Piece"], "rparts": ["Climber"]},)", "",
         "climb.json: object 'Climber', component 'ClimbController': no DesBanana on the climber"},
        {R"({"name": "HandL", "layer": 3, "position": [-0.3, 2, 0], "components": [
      {"type": "RigidBody"},)",
         R"({"name": "HandL", "layer": 3, "position": [-0.3, 2, 0], "components": [)",
         "climb.json: object 'HandL', component 'HandoKotei': no RigidBody on this hand"},
    };
    const std::string whole = R"({"nodes": [)" + joystick + kClimb + "]}";
    // The unchanged scene has to load first; otherwise the refusals below could come from
    // something other than the piece taken out.
    ASSERT_TRUE(engine::SceneLoader::loadSceneFromText(whole, "climb.json", "climb", nullptr).scene);
    for (const Case& c : cases) {
        std::string text = whole;
        const auto at = text.find(c.from);
        // Catches a "from" text that no longer matches after an edit to the scene, before the
        // replacement is tried at an invalid position.
        ASSERT_NE(at, std::string::npos) << c.from;
        text.replace(at, c.from.size(), c.to);
        const auto r = engine::SceneLoader::loadSceneFromText(text, "climb.json", "climb", nullptr);
        EXPECT_FALSE(r.scene) << c.message;
        EXPECT_NE(r.error.find(c.message), std::string::npos) << r.error;
    }
}

} // namespace
