#include "engine/physics/RigidBody.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneLoader.h"
#include "stage/PlayerController.h"
#include "stage/StageAssets.h"
#include "stages/FireSphereStage.h"
#include "stages/JoystickStage.h"
#include "support/ExpectNear.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using common::Quat;
using common::Vec3;
using testing_support::expectNear;

// Shots of 2 kg in a world without gravity or drag, so that a shot's velocity is its
// impulses over its mass for as long as it flies.
constexpr const char* kBullet = R"({"nodes": [
  {"name": "Bullet", "layer": 12, "components": [
    {"type": "RigidBody", "mass": 2, "drag": 0}, {"type": "SphereCollider", "radius": 0.1},
    {"type": "Shot", "range": 1000, "lifeSteps": 100000}]}]})";
constexpr float kShotMass = 2.0f;

// The sphere 6 units behind its target, aimed 20 degrees down and 30 degrees right at rest.
constexpr const char* kSphere = R"(
  {"name": "Physics", "components": [{"type": "PhysicsSettings", "gravity": [0, 0, 0], "ignoredLayerPairs": [[12, 12]]}]},
  {"name": "Target", "position": [3, 0, 6]},
  {"name": "Sphere", "position": [0, 2, 0], "rotation": [20, 30, 0], "components": [
    {"type": "FireSphere", "fj": "FJ", "target": "Target", "iniRot": [20, 30, 0]}]})";

// The test's asset folder, holding the shot resource before any scene asks for it.
struct ShotAssets : testing_support::StageAssets {
    explicit ShotAssets(const char* bullet) { addResource("Bullet", bullet); }
};

class FireSphereTest : public ::testing::Test {
protected:
    explicit FireSphereTest(const char* sphere = kSphere, const char* bullet = kBullet)
        : assets(bullet), stage(sphere) {
        stage.frame();
    }

    ShotAssets assets;
    stage_test::JoystickStage stage;
    engine::Node& sphere = stage.node("Sphere");
    engine::Node& target = stage.node("Target");
    game::FireSphere& fs = stage.component<game::FireSphere>("Sphere");

    // The shots in the scene, oldest first.
    std::vector<engine::Node*> shots() const {
        std::vector<engine::Node*> out;
        for (engine::Node* n : stage.rt.scene()->roots())
            if (n->name() == "Bullet" && !n->isDestroyed()) out.push_back(n);
        return out;
    }
    // The physics steps (counted from the call) in which a new shot appeared.
    std::vector<int> shotSteps(int n) {
        std::vector<int> at;
        std::size_t seen = shots().size();
        int step = 0;
        stage.steps(n, [&] {
            ++step;
            if (shots().size() > seen) at.push_back(step);
            seen = shots().size();
        });
        return at;
    }
    // Frames until the frame after the next one runs a physics step before its hooks, so
    // that a press in the next frame and a release in the one after have a step between.
    void alignForATap() {
        const double frameTime = 1.0 / 60.0, step = 0.02, slack = 1e-7;
        for (int i = 0; i < 12; ++i) {
            double a = stage.rt.time().accumulator + frameTime;
            while (a + slack >= step) a -= step;
            if (a + frameTime + slack >= step) return;
            stage.frame();
        }
        FAIL() << "frames never lined up";
    }
    static Vec3 velocityOf(const engine::Node* shot) { return shot->getComponent<engine::RigidBody>()->velocity(); }
    static float angleBetween(Quat a, Quat b) {
        return 2.0f * std::acos(std::min(1.0f, std::fabs(Quat::dot(a, b)))) * 57.29578f;
    }
};

TEST_F(FireSphereTest, AHoldFiresAStrongShotAtOnceAndEveryTenthStepAlongTheFacing) {
    stage.press();
    Vec3 facing = sphere.forward();
    std::size_t seen = 0;
    std::vector<int> at;
    int step = 0;
    stage.steps(25, [&] {
        ++step;
        if (shots().size() > seen) {
            at.push_back(step);
            // 10 up, then 50 along the facing, which this step's aim turned by 3 degrees at most.
            const Vec3 along = (velocityOf(shots().back()) - Vec3{0, 10.0f / kShotMass, 0}) / (50.0f / kShotMass);
            EXPECT_NEAR(along.length(), 1.0f, 1e-3f) << step;
            EXPECT_GT(Vec3::dot(along, facing), std::cos(3.5f / 57.29578f)) << step;
        }
        seen = shots().size();
        facing = sphere.forward();
    });
    EXPECT_EQ(at, (std::vector<int>{1, 11, 21}));
    EXPECT_EQ(fs.count, 5);
    EXPECT_EQ(fs.check, 1);
}

TEST_F(FireSphereTest, AShortTapFiresOneStrongShotAndNoWeakOne) {
    alignForATap();
    stage.press();
    EXPECT_EQ(fs.check, 1);
    const long long before = stage.stepCount();
    stage.release();
    ASSERT_EQ(stage.stepCount(), before + 1);
    EXPECT_EQ(fs.check, 0) << "the step's shot and rest came before the release frame's hook";
    stage.steps(20);
    ASSERT_EQ(shots().size(), 1u);
    EXPECT_GT(velocityOf(shots()[0]).length(), 20.0f) << "the strong one";
}

TEST_F(FireSphereTest, AReleaseAfterAHoldFiresAWeakShotAndTheNextHoldStartsWithAStrongOne) {
    stage.press();
    stage.steps(5);
    stage.release();
    ASSERT_EQ(fs.check, 2);
    const Quat facing = sphere.rotation();
    stage.steps(1);
    ASSERT_EQ(shots().size(), 2u);
    expectNear(velocityOf(shots()[1]), (Vec3{0, 2, 0} + (facing * Vec3::forward()) * 4.0f) / kShotMass, 1e-3f, "weak shot");
    EXPECT_EQ(fs.count, 0);
    EXPECT_EQ(fs.check, 0);
    // The rest step turned it 5 % of the way back towards iniRot.
    EXPECT_NEAR(angleBetween(sphere.rotation(), fs.iniRot), 0.95f * angleBetween(facing, fs.iniRot), 0.05f);
    stage.steps(5);
    EXPECT_LT(angleBetween(sphere.rotation(), Quat::nlerp(facing, fs.iniRot, 0.05f)), 1e-3f)
        << "with the finger up it keeps its rotation";

    stage.press();
    EXPECT_EQ(shotSteps(3), (std::vector<int>{1}));
}

// The yaw base is iniRot's raw y component (0.25 for 30 degrees of yaw here), taken as
// degrees: a centred joystick swings the sphere round to face almost straight ahead.
TEST_F(FireSphereTest, ACentredHoldTurnsTowardsTheRestTiltAndTheRawYComponentAsYaw) {
    const float rawY = fs.iniRot.y;
    ASSERT_NEAR(rawY, 0.2549f, 1e-3f);
    stage.press();
    stage.steps(100);
    const Vec3 e = sphere.eulerAngles();
    EXPECT_NEAR(e.x, 20.0f, 1.0f);
    EXPECT_NEAR(e.y, rawY, 2.0f) << "not 30";
    EXPECT_NEAR(std::fmod(e.z + 180.0f, 360.0f) - 180.0f, 0.0f, 0.5f);
}

struct Aim {
    const char* name;
    float h, v;
    Vec3 euler; // what a long hold settles near
};

class FireSphereAimTest : public FireSphereTest, public ::testing::WithParamInterface<Aim> {
protected:
    // At rest 10 degrees down and straight ahead (a yaw of 0 has a raw y component of 0).
    FireSphereAimTest()
        : FireSphereTest(R"(
  {"name": "Physics", "components": [{"type": "PhysicsSettings", "gravity": [0, 0, 0], "ignoredLayerPairs": [[12, 12]]}]},
  {"name": "Target", "position": [0, 0, 6]},
  {"name": "Sphere", "position": [0, 2, 0], "rotation": [10, 0, 0], "components": [
    {"type": "FireSphere", "fj": "FJ", "target": "Target", "iniRot": [10, 0, 0]}]})") {}
};

TEST_P(FireSphereAimTest, TheJoystickTurnsTheAimUpTo60DegreesFromTheRest) {
    const Aim a = GetParam();
    stage.hold(a.h, a.v);
    EXPECT_EQ(fs.movementInput, (Vec3{a.v, a.h, 0})) << "vertical value first";
    stage.steps(150);
    // Every tenth step a rest turn pulls 5 % back, so the aim settles a little short.
    EXPECT_LT(angleBetween(sphere.rotation(), Quat::euler(a.euler)), 4.0f) << sphere.eulerAngles().x << ", "
                                                                           << sphere.eulerAngles().y;
    EXPECT_GT(angleBetween(sphere.rotation(), fs.iniRot), 55.0f);
}

INSTANTIATE_TEST_SUITE_P(Drags, FireSphereAimTest,
                         ::testing::Values(Aim{"right", 1, 0, {10, 60, 0}}, Aim{"up", 0, 1, {70, 0, 0}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FireSphereTest, ItFollowsItsTargetAlongZOnlyAtMostAFiftiethOfAUnitAStep) {
    EXPECT_FLOAT_EQ(fs.offset, 6.0f);
    // A target running off at 0.1 a step leaves it behind at 0.05 a step.
    for (int i = 0; i < 10; ++i) {
        target.setPosition(target.position() + Vec3{0, 0, 0.1f});
        stage.steps(1);
    }
    expectNear(sphere.position(), {0, 2, 0.5f}, 1e-4f, "behind");
    // A target standing still is caught up with and held exactly `offset` behind.
    stage.steps(30);
    expectNear(sphere.position(), {0, 2, 1.0f}, 1e-5f, "caught up");
    stage.steps(5);
    EXPECT_EQ(sphere.position().z, target.position().z - fs.offset);
}

constexpr const char* kShortRangeBullet = R"({"nodes": [{"name": "Bullet", "components": [
  {"type": "RigidBody", "drag": 0}, {"type": "Shot", "range": 3, "lifeSteps": 100000}]}]})";
constexpr const char* kShortLivedBullet = R"({"nodes": [{"name": "Bullet", "components": [
  {"type": "RigidBody", "drag": 0}, {"type": "Shot", "range": 100000, "lifeSteps": 40}]}]})";

class ShortRangeShots : public FireSphereTest {
protected:
    ShortRangeShots() : FireSphereTest(kSphere, kShortRangeBullet) {}
};
class ShortLivedShots : public FireSphereTest {
protected:
    ShortLivedShots() : FireSphereTest(kSphere, kShortLivedBullet) {}
};

TEST_F(ShortRangeShots, AShotGoesOnceItIsFartherThanItsRangeFromWhereItStarted) {
    stage.press();
    std::size_t most = 0;
    stage.steps(97, [&] { most = std::max(most, shots().size()); });
    // At 51 units a second a shot is 3 units out within 5 steps: each is gone before the next.
    EXPECT_EQ(most, 1u);
    EXPECT_EQ(shots().size(), 0u) << "the shot of step 91";
}

TEST_F(ShortLivedShots, AShotGoesWhenItHasFlownItsSteps) {
    stage.press();
    std::size_t most = 0;
    stage.steps(95, [&] { most = std::max(most, shots().size()); });
    // Shots of steps 1, 11, 21 and 31 are all alive until the first goes at 40 steps old.
    EXPECT_EQ(most, 4u);
    EXPECT_EQ(shots().size(), 4u);
}

// A figure of one body four units ahead of a sphere aimed straight at it; one figure down
// clears the stage.
constexpr const char* kFigureAhead = R"(
  {"name": "Physics", "components": [{"type": "PhysicsSettings", "gravity": [0, 0, 0], "ignoredLayerPairs": [[12, 12]]}]},
  {"name": "Player", "components": [{"type": "PlayerController"}]},
  {"name": "Tally", "components": [{"type": "TargetTally", "needed": 1}]},
  {"name": "Dummy", "position": [0, 2, 4], "components": [
    {"type": "Animator"}, {"type": "Ragcontroller"}, {"type": "ShotTarget", "rc": "Dummy", "tally": "Tally", "push": 6}],
   "children": [{"name": "Chest", "components": [{"type": "RigidBody", "mass": 3}, {"type": "BoxCollider", "size": [1, 3, 0.4]}]}]},
  {"name": "Target", "position": [0, 0, 4]},
  {"name": "Sphere", "position": [0, 2, 0], "components": [
    {"type": "FireSphere", "fj": "FJ", "target": "Target"}]})";

class ShotAtAFigure : public FireSphereTest {
protected:
    ShotAtAFigure() : FireSphereTest(kFigureAhead) {}
};

TEST_F(ShotAtAFigure, TheFirstHitKnocksTheFigureOverAlongTheShotAndCountsItDown) {
    auto& figure = stage.component<game::ShotTarget>("Dummy");
    auto& chest = stage.component<engine::RigidBody>("Chest");
    EXPECT_TRUE(chest.isKinematic());
    stage.press();
    stage.steps(40);
    EXPECT_EQ(figure.isDown, 1);
    EXPECT_FALSE(chest.isKinematic());
    // The push of 6 along the shot's flight on 3 kg, and whatever the shot itself gave.
    EXPECT_GT(chest.velocity().z, 2.0f);
    EXPECT_EQ(stage.component<game::TargetTally>("Tally").down, 1) << "later hits count nothing";
    EXPECT_GT(stage.component<game::PlayerController>("Player").isGoal, 0) << "enough are down: a clear";
}

TEST(FireSpherePieces, ASphereWithoutItsJoystickTargetOrShotIsRefusedAtLoad) {
    testing_support::StageAssets assets;
    const std::string sphere = R"({"type": "FireSphere", "fj": "FJ", "target": "Target"})";
    auto load = [](const std::string& component) {
        const std::string text = R"({"nodes": [
          {"name": "FJ", "components": [{"type": "RectTransform"}, {"type": "FloatingJoystick"}]},
          {"name": "Target"}, {"name": "Gun", "components": [)" + component + "]}]}";
        return engine::SceneLoader::loadSceneFromText(text, "fire.json", "fire", nullptr).error;
    };
    const std::string prefix = "fire.json: object 'Gun', component 'FireSphere': ";
    EXPECT_EQ(load(sphere).rfind(prefix + "needs the resource \"Bullet\": no resource named 'Bullet'", 0), 0u);
    assets.addResource("Bullet", R"({"nodes": [{"name": "Bullet", "components": [{"type": "SphereCollider"}]}]})");
    EXPECT_EQ(load(sphere), prefix + "the resource \"Bullet\" has no RigidBody on its root");
    engine::Resources::clear();
    assets.addResource("Bullet", kBullet);
    EXPECT_EQ(load(sphere), "");
    EXPECT_EQ(load(R"({"type": "FireSphere", "target": "Target"})"), prefix + "needs its joystick 'fj' (the \"FJ\" object) set");
    EXPECT_EQ(load(R"({"type": "FireSphere", "fj": "FJ"})"), prefix + "needs its 'target' set");
}

} // namespace

namespace {

// The game's own shot, fired over ten minutes of holding at a target that stands still on a
// floor the shots land on.
TEST(FireSphereLongHold, TenMinutesOfHoldingKeepTheShotsAndNodesBounded) {
    stage_test::JoystickStage stage(R"(
      {"name": "Floor", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [200, 1, 200]}]},
      {"name": "Target", "position": [0, 0, 6]},
      {"name": "Sphere", "position": [0, 2, 0], "rotation": [10, 0, 0], "components": [
        {"type": "FireSphere", "fj": "FJ", "target": "Target", "iniRot": [10, 0, 0]}]})");
    stage.frame();
    stage.hold(0.3f, 0.4f);
    const std::size_t base = stage.rt.scene()->nodeCount();
    std::size_t mostFirstMinute = 0, mostAfter = 0;
    int step = 0;
    stage.steps(30000, [&] {
        std::size_t& most = ++step <= 3000 ? mostFirstMinute : mostAfter;
        most = std::max(most, stage.rt.scene()->nodeCount());
    });
    // A strong shot every tenth step, each gone within its 250 steps: 25 alive at once at
    // most, two nodes each (the shot and its look).
    EXPECT_LE(mostFirstMinute - base, 50u);
    EXPECT_LE(mostAfter, mostFirstMinute);
}

} // namespace
