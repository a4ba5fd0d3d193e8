#include "engine/anim/Animator.h"
#include "engine/physics/RigidBody.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/Scene.h"
#include "stages/BananaStage.h"
#include "stages/JoystickStage.h"
#include "support/ExpectNear.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using common::Vec3;
using testing_support::expectNear;

// A character of three bodies (its root's, the hips', the head's) running towards two sticks
// in a world without gravity. The root's trigger box meets the sticks; the limbs (layer 3)
// and the sticks (layer 9) pass through each other, as in the stage.
constexpr const char* kCharacter = R"(
  {"name": "Banana", "components": [
    {"type": "Animator"}, {"type": "Ragcontroller"}, {"type": "RigidBody", "mass": 2},
    {"type": "BoxCollider", "isTrigger": true, "size": [0.6, 1.8, 0.6], "center": [0, 0.9, 0]},
    {"type": "BananaController"}],
   "children": [
    {"name": "Hips", "layer": 3, "position": [0, 1, 0], "components": [
      {"type": "RigidBody", "mass": 4}, {"type": "BoxCollider", "size": [0.3, 0.3, 0.3]}]},
    {"name": "Head", "layer": 3, "position": [0, 1.6, 0], "components": [
      {"type": "RigidBody", "mass": 1}, {"type": "SphereCollider", "radius": 0.1}]}]})";

constexpr const char* kSticks = R"(
  {"name": "Physics", "components": [{"type": "PhysicsSettings", "gravity": [0, 0, 0], "ignoredLayerPairs": [[3, 9]]}]},
  {"name": "Stick", "tag": "Stick", "layer": 9, "position": [0, 0, 4], "components": [
    {"type": "RigidBody", "mass": 50, "isKinematic": true, "angularDrag": 0},
    {"type": "BoxCollider", "size": [0.2, 6, 0.2], "center": [0, 3, 0]}]},
  {"name": "Stick2", "tag": "Stick", "layer": 9, "position": [0, 0, 40], "components": [
    {"type": "RigidBody", "mass": 50, "isKinematic": true},
    {"type": "BoxCollider", "size": [0.2, 6, 0.2], "center": [0, 3, 0]}]})";

class BananaTest : public ::testing::Test {
protected:
    BananaTest() : stage(std::string(kCharacter) + "," + kSticks) { stage.frame(); }

    stage_test::JoystickStage stage;
    engine::Node& banana = stage.node("Banana");
    engine::Node& stick = stage.node("Stick");
    game::BananaController& bc = stage.component<game::BananaController>("Banana");
    engine::RigidBody& rb = stage.component<engine::RigidBody>("Banana");
    engine::Animator& anim = stage.component<engine::Animator>("Banana");

    engine::RigidBody& body(const char* name) { return stage.component<engine::RigidBody>(name); }

    // Runs steps until the character has grabbed a stick; returns how many ran, or -1.
    int stepsUntilGrab(int limit) {
        for (int n = 1; n <= limit; ++n) {
            stage.steps(1);
            if (bc.isClimb == 1) return n;
        }
        return -1;
    }

    // A tap, then the steps to the first stick: the character hangs there, the finger up.
    void jumpOnto() {
        stage.tap();
        ASSERT_GT(stepsUntilGrab(40), 0) << "never reached the stick";
    }
};

TEST_F(BananaTest, RunsKinematicUntilATapThenJumpsAndKeepsRunningInTheAir) {
    EXPECT_TRUE(rb.isKinematic());
    EXPECT_TRUE(anim.getBool("isRun"));
    stage.steps(5);
    expectNear(banana.position(), {0, 0, 1.0f}, "0.2 a step");

    stage.press();
    ASSERT_EQ(bc.isCheck, 1);
    stage.steps(1);
    // Impulses of 10 up and 10 forward on 2 kg, and no run in the step of the jump.
    EXPECT_FALSE(rb.isKinematic());
    expectNear(rb.velocity(), {0, 5, 5}, "jump");
    EXPECT_TRUE(anim.getBool("isJump"));
    EXPECT_EQ(bc.isCheck, 0);
    expectNear(banana.position(), {0, 0.1f, 1.1f}, "the body's own motion only");

    // From then on 0.2 a step on top of the flight.
    const Vec3 before = banana.position();
    const long long from = stage.stepCount();
    stage.steps(5);
    stage.release();
    stage.steps(2);
    const float n = static_cast<float>(stage.stepCount() - from);
    expectNear(banana.position() - before, Vec3{0, 0.1f, 0.3f} * n, 1e-3f, "flight and run, the finger down or up");
    EXPECT_EQ(bc.isCheck, 0) << "a release before any grab does not let go";
}

TEST_F(BananaTest, TheGrabHangsTheCharacterOnTheStickAndTopplesIt) {
    jumpOnto();
    EXPECT_TRUE(rb.isKinematic());
    EXPECT_EQ(banana.parent(), &stick);
    EXPECT_TRUE(anim.getBool("isClimb"));
    EXPECT_EQ(bc.isCheck, 0);
    EXPECT_FALSE(body("Stick").isKinematic());

    const Vec3 held = banana.localPosition();
    stage.steps(1);
    // The nudges (0, -0.1, 0.3) on 50 kg, and the torque of 15000 over one step of 0.02 s
    // about the stick's middle: 300 / (50 (0.2^2 + 6^2) / 12).
    expectNear(body("Stick").velocity(), {0, -0.002f, 0.006f}, 2e-4f, "nudge");
    const float spin = 300.0f / (50.0f * (0.04f + 36.0f) / 12.0f);
    EXPECT_NEAR(body("Stick").angularVelocity().z, spin, spin * 0.02f);
    stage.steps(20);
    EXPECT_NEAR(body("Stick").angularVelocity().z, spin, spin * 0.02f) << "the torque acts in one step only";
    // The stick turns towards world -x and carries the character along.
    EXPECT_LT(stick.up().x, -0.3f);
    expectNear(banana.localPosition(), held, "hanging, it stays where it grabbed");
    expectNear(banana.position(), stick.transformPoint(held), 1e-4f, "it rides on the stick");
}

TEST_F(BananaTest, HangingWithoutTheFingerSlowsTheAnimationByATenthAStep) {
    jumpOnto();
    anim.setSpeed(2.0f);
    for (int n = 1; n <= 4; ++n) {
        stage.steps(1);
        EXPECT_NEAR(anim.speed(), 2.0f * std::pow(0.9f, static_cast<float>(n)), 1e-5f) << n;
    }
}

TEST_F(BananaTest, AFingerStillDownFromTheJumpClimbsAtOnceAtTheGrab) {
    stage.press();
    ASSERT_GT(stepsUntilGrab(40), 0);
    const Vec3 grabbedAt = banana.localPosition();
    stage.steps(3);
    EXPECT_EQ(bc.isCheck, 1);
    expectNear(banana.localPosition(), grabbedAt + Vec3{0, 0.021f, 0}, 1e-5f, "0.007 a step up the stick");
    EXPECT_EQ(anim.speed(), 4.0f);
}

TEST_F(BananaTest, ASecondStickIsIgnored) {
    jumpOnto();
    engine::Node& other = stage.node("Stick2");
    other.setPosition(banana.position());
    stage.steps(3);
    EXPECT_EQ(banana.parent(), &stick);
    EXPECT_TRUE(body("Stick2").isKinematic());
}

TEST_F(BananaTest, TheReleaseFlingsTheRagdollAndEveryLaterReleaseFlingsItAgain) {
    jumpOnto();
    stage.press();
    stage.steps(5);
    stage.release();
    ASSERT_EQ(bc.isCheck, 2);
    const Vec3 before = banana.position();
    stage.steps(1);
    EXPECT_EQ(banana.parent(), nullptr);
    EXPECT_EQ(bc.isCheck, 3);
    // Every body gets the whole 40 forward and 40 up: dv = 40 / m, starting from rest.
    expectNear(body("Hips").velocity(), {0, 10, 10}, 1e-3f, "hips, 4 kg");
    expectNear(body("Head").velocity(), {0, 40, 40}, 1e-3f, "head, 1 kg");
    expectNear(body("Banana").velocity(), {0, 20, 20}, 1e-3f, "root, 2 kg");
    EXPECT_FALSE(anim.enabled()) << "a ragdoll";
    expectNear(banana.position(), before + Vec3{0, 0.4f, 0.4f}, 1e-3f, "detached where it was, then flying");

    // A new touch creeps the loose character up 0.007 a step besides its flight...
    stage.press();
    ASSERT_EQ(bc.isCheck, 1);
    const Vec3 from = banana.position();
    stage.steps(2);
    expectNear(banana.position() - from, {0, 0.814f, 0.8f}, 1e-3f, "flight plus creep");
    // ... and its release pushes every body once more.
    stage.release();
    stage.steps(1);
    EXPECT_EQ(bc.isCheck, 3);
    expectNear(body("Hips").velocity(), {0, 20, 20}, 1e-3f, "second push");
}

TEST(BananaPieces, ACharacterOrStickMissingAPieceIsRefusedAtLoad) {
    struct Case {
        std::string drop;
        const char* object;
        const char* message;
    };
    const Case cases[] = {
        {R"({"type": "Animator"}, )", "Banana", "needs an Animator on its own object"},
        {R"({"type": "Ragcontroller"}, )", "Banana", "needs a Ragcontroller on its own object"},
        {R"({"type": "RigidBody", "mass": 2},)", "Banana", "needs a RigidBody on its own object"},
        {R"({"type": "RigidBody", "mass": 50, "isKinematic": true, "angularDrag": 0},)", "Banana",
         "the stick 'Stick' (tagged \"Stick\") has no RigidBody"},
    };
    const std::string whole = std::string(R"({"nodes": [)") + kCharacter + "," + kSticks + "]}";
    ASSERT_TRUE(engine::SceneLoader::loadSceneFromText(whole, "banana.json", "banana", nullptr).scene);
    for (const Case& c : cases) {
        std::string text = whole;
        const auto at = text.find(c.drop);
        ASSERT_NE(at, std::string::npos) << c.drop;
        text.erase(at, c.drop.size());
        const auto r = engine::SceneLoader::loadSceneFromText(text, "banana.json", "banana", nullptr);
        EXPECT_FALSE(r.scene) << c.message;
        EXPECT_EQ(r.error, std::string("banana.json: object '") + c.object +
                               "', component 'BananaController': " + c.message);
    }
}

} // namespace
