// The two throwers with the real "Weapon": throws, reloads, bobbing and travels.

#include "BattleFixture.h"

#include "battle/AxeController.h"
#include "battle/ChaserController.h"
#include "battle/EnemyMoveController.h"
#include "battle/PlayerMoveController.h"
#include "battle/WeaponController.h"
#include "engine/anim/Animator.h"
#include "engine/physics/RigidBody.h"

#include <algorithm>

namespace {

using common::Vec3;
using game::PlayerMoveController;

constexpr float kGravityPerStep = 9.81f * engine::Time::kFixedStep;

class PlayerThrowerTest : public BattleTest {
protected:
    void SetUp() override {
        load(R"({"nodes": [
          {"name": "Thrower", "position": [3, 1, 0],
           "components": [{"type": "Animator"}, {"type": "PlayerMoveController", "Firepoint": "Thrower/Hand", "cc": "Chaser"}],
           "children": [{"name": "Hand", "position": [-0.5, 1.5, 0.5]}]},
          {"name": "Chaser", "position": [3, 6, -6], "components": [{"type": "ChaserController", "target": "Thrower"}]},
          {"name": "Point", "position": [3, 2, 10]}
        ]})");
        step();
        thrower = find("Thrower");
        pmc = thrower->getComponent<PlayerMoveController>();
        hand = find("Hand");
    }
    bool throwing() const { return thrower->getComponent<engine::Animator>()->getBool("isThrow"); }
    bool axeInHand() const { return pmc->temp && pmc->temp->parent() == hand; }
    // Steps until the thrower has arrived; the number of steps taken.
    int travel() {
        int n = 0;
        while (pmc->isMove != 0 && n < 200) {
            step();
            ++n;
        }
        return n;
    }

    engine::Node* thrower = nullptr;
    engine::Node* hand = nullptr;
    PlayerMoveController* pmc = nullptr;
};

TEST_F(PlayerThrowerTest, TapsWhileAThrowIsPendingOrReloadingThrowNothingMore) {
    ASSERT_TRUE(axeInHand());
    tapFrame(2);
    EXPECT_EQ(pmc->isCheck, 1);
    // Another tap before the throw's physics step, then taps all through the reload.
    rt.input().beginFrame();
    rt.input().pointerDown({100, 100});
    rt.input().pointerUp();
    rt.frame(0.0f);
    for (int i = 0; i < PlayerMoveController::kReloadSteps - 1; ++i) tapFrame();
    EXPECT_EQ(rootsNamed("Weapon"), 1);
    EXPECT_EQ(pmc->isCheck, 2);
    step();
    EXPECT_EQ(pmc->isCheck, 0);
    tapFrame();
    step();
    EXPECT_EQ(rootsNamed("Weapon"), 2);
}

TEST_F(PlayerThrowerTest, ThrowFliesFromTheThrowersLineAndReloadsAtTheThirtiethStep) {
    tapFrame();
    engine::Node* axe = pmc->temp.get();
    step(); // the throw: counted step 1
    ASSERT_EQ(axe->parent(), nullptr);
    EXPECT_TRUE(throwing());
    EXPECT_EQ(axe->getComponent<game::WeaponController>()->isFire, 1);
    EXPECT_EQ(axe->getComponentInSubtree<game::AxeController>()->isFire, 1) << "the blade spins";
    // The hand is half a unit aside; the axe starts on the thrower's x, pushed up and on.
    EXPECT_NEAR(axe->position().x, 3.0f, 1e-4f);
    const Vec3 v = axe->getComponent<engine::RigidBody>()->velocity();
    EXPECT_NEAR(v.x, 0.0f, 1e-3f);
    EXPECT_NEAR(v.y, 5.5f - kGravityPerStep, 1e-2f);
    EXPECT_NEAR(v.z, 3.5f, 1e-2f);

    steps(8);
    EXPECT_TRUE(throwing());
    step();
    EXPECT_FALSE(throwing()); // step 10
    steps(19);
    EXPECT_EQ(pmc->isCheck, 2);
    EXPECT_FALSE(axeInHand());
    step(); // step 30
    EXPECT_EQ(pmc->isCheck, 0);
    EXPECT_EQ(pmc->buffer, 0);
    EXPECT_TRUE(axeInHand());
    EXPECT_TRUE(pmc->temp->getComponent<engine::RigidBody>()->isKinematic());
    // Held tilted in the hand: -30 about x and 10 about z (z first, then x, then y).
    EXPECT_GT(std::abs(common::Quat::dot(pmc->temp->localRotation(), common::Quat::euler(-30, 0, 10))), 0.99999f);
    EXPECT_EQ(pmc->temp->position(), hand->position());
}

TEST_F(PlayerThrowerTest, BobsUpToFourThenArcsToThePointAndBobsAboveIt) {
    float low = 1e9f, high = -1e9f;
    int rising = 0, falling = 0;
    std::vector<int> tops; // the steps after which it stood at its top
    float previous = thrower->position().y;
    for (int i = 0; i < 170; ++i) {
        // upSpeed: ten times the rise since the step before, 1 while it sinks. The step sees
        // the height the bobbing set at the end of the frame before.
        const float before = thrower->position().y;
        step();
        const float rise = before - previous;
        previous = before;
        EXPECT_EQ(pmc->prePos, before);
        if (i > 0 && rise > 0.0f) {
            EXPECT_NEAR(pmc->upSpeed, 10.0f * rise, 1e-4f) << i;
            ++rising;
        } else if (i > 0 && rise < 0.0f) {
            EXPECT_EQ(pmc->upSpeed, 1.0f) << i;
            ++falling;
        }
        low = std::min(low, thrower->position().y);
        high = std::max(high, thrower->position().y);
        if (rise > 0.0f && thrower->position().y < before) tops.push_back(i);
    }
    EXPECT_GT(rising, 30);
    EXPECT_GT(falling, 30);
    // Up in 0.85 s, down in 0.85 s: a top every 85 steps, the first 0.85 s after the start.
    ASSERT_EQ(tops.size(), 2u);
    EXPECT_NEAR(tops[0], 42, 1);
    EXPECT_EQ(tops[1] - tops[0], 85);
    EXPECT_NEAR(low, 1.0f, 0.05f);
    EXPECT_NEAR(high, 4.0f, 0.05f);
    EXPECT_GE(low, 1.0f - 1e-4f);
    EXPECT_LE(high, 4.0f + 1e-4f);

    const Vec3 start = thrower->position();
    pmc->MoveNext(find("Point"));
    EXPECT_EQ(pmc->isMove, 1);
    EXPECT_EQ(find("Chaser")->getComponent<game::ChaserController>()->isMove, 1);
    // The arc passes over the start, 6 up, 4 short of the point in z.
    const Vec3 over{start.x, start.y + 6.0f, 6.0f};
    float closest = 1e9f;
    int n = 0;
    while (pmc->isMove != 0 && n < 200) {
        step();
        ++n;
        closest = std::min(closest, Vec3::distance(thrower->position(), over));
    }
    EXPECT_NEAR(n * engine::Time::kFixedStep, 1.7f, 0.05f);
    EXPECT_LT(closest, 0.1f);
    EXPECT_EQ(thrower->position(), find("Point")->position());
    EXPECT_EQ(pmc->iniPos, find("Point")->position());
    EXPECT_EQ(find("Chaser")->getComponent<game::ChaserController>()->isMove, 0);

    low = 1e9f, high = -1e9f;
    for (int i = 0; i < 170; ++i) {
        step();
        low = std::min(low, thrower->position().y);
        high = std::max(high, thrower->position().y);
    }
    EXPECT_NEAR(low, 2.0f, 0.05f);
    EXPECT_NEAR(high, 6.0f, 0.05f);
}

TEST_F(PlayerThrowerTest, TravelDropsTapsAndPausesTheReload) {
    // A tap during a travel is dropped, not served on arrival.
    pmc->MoveNext(find("Point"));
    steps(10);
    tapFrame();
    EXPECT_EQ(pmc->isCheck, 0);
    travel();
    steps(5);
    EXPECT_EQ(rootsNamed("Weapon"), 0);

    // A travel during the reload freezes its count and the throwing pose.
    tapFrame();
    steps(3);
    ASSERT_EQ(pmc->buffer, 3);
    pmc->MoveNext(find("Point")); // a travel on the spot
    travel();
    EXPECT_EQ(pmc->buffer, 3);
    EXPECT_TRUE(throwing());
    steps(PlayerMoveController::kReloadSteps - 3);
    EXPECT_EQ(pmc->isCheck, 0);
    EXPECT_TRUE(axeInHand());
}

// An opponent on its own, started but not yet stepped.
struct EnemyThrower : BattleWorld {
    explicit EnemyThrower(std::uint64_t seed) : BattleWorld(seed) {
        load(R"({"nodes": [
          {"name": "EnemyThrower", "position": [-3, 0, 0],
           "components": [{"type": "Animator"}, {"type": "EnemyMoveController", "Firepoint": "EnemyThrower/Hand"}],
           "children": [{"name": "Hand", "position": [0, 1.5, 0.5]}]},
          {"name": "Point", "position": [-3, 0, 10]}
        ]})");
        rt.frame(0.0f); // start hooks only
        emc = find("EnemyThrower")->getComponent<game::EnemyMoveController>();
    }
    game::EnemyMoveController* emc = nullptr;
};

// The countdown and the throw's strength, drawn afresh for many seeds.
TEST(EnemyThrowerTest, CountdownAndImpulsesStayWithinTheirRanges) {
    int shortest = 1000, longest = 0;
    float weakest = 1e9f, strongest = 0.0f, slowest = 1e9f, fastest = 0.0f;
    for (std::uint64_t seed = 1; seed <= 150; ++seed) {
        SCOPED_TRACE(seed);
        EnemyThrower run(seed);
        const int countdown = run.emc->bufferx;
        ASSERT_GE(countdown, 10);
        ASSERT_LE(countdown, 104);
        shortest = std::min(shortest, countdown);
        longest = std::max(longest, countdown);
        // Taps never concern the opponent; its request comes at the last step of the count.
        for (int i = 1; i < countdown; ++i) run.tapFrame();
        ASSERT_EQ(run.emc->isCheck, 0);
        engine::Node* axe = run.emc->temp.get();
        run.step();
        ASSERT_EQ(run.emc->isCheck, 2);
        ASSERT_GE(run.emc->bufferx, 10);
        ASSERT_LE(run.emc->bufferx, 104);
        const Vec3 v = axe->getComponent<engine::RigidBody>()->velocity();
        EXPECT_NEAR(v.x, 0.0f, 1e-3f) << "up and forward in world axes only";
        const float up = v.y + kGravityPerStep;
        EXPECT_GE(up, 6.5f * 0.5f - 1e-2f);
        EXPECT_LE(up, 6.5f * 2.5f + 1e-2f);
        EXPECT_GE(v.z, 3.5f * 0.5f - 1e-2f);
        EXPECT_LE(v.z, 3.5f * 1.0f + 1e-2f);
        weakest = std::min(weakest, up);
        strongest = std::max(strongest, up);
        slowest = std::min(slowest, v.z);
        fastest = std::max(fastest, v.z);
        // Reloaded at the 30th step counted from the throw, as the player's thrower is.
        run.steps(28);
        ASSERT_EQ(run.emc->isCheck, 2);
        run.step();
        ASSERT_EQ(run.emc->isCheck, 0);
        ASSERT_NE(run.emc->temp.get(), axe);
        ASSERT_EQ(run.emc->temp->parent(), run.find("Hand"));
    }
    // The draws spread over their ranges rather than sitting on one value.
    EXPECT_LT(shortest, 20);
    EXPECT_GT(longest, 95);
    EXPECT_LT(weakest, 5.0f);
    EXPECT_GT(strongest, 14.0f);
    EXPECT_LT(slowest, 2.0f);
    EXPECT_GT(fastest, 3.3f);
}

TEST(EnemyThrowerTest, TheCountdownRunsOnWhileTravellingAndItsRequestWaitsForTheArrival) {
    // A seed whose first countdown ends well inside the 85 steps of a travel.
    std::uint64_t seed = 1;
    while (EnemyThrower(seed).emc->bufferx > 60) ++seed;
    EnemyThrower run(seed);
    const int countdown = run.emc->bufferx;
    run.emc->MoveNext(run.find("Point"));
    run.steps(countdown - 1);
    EXPECT_EQ(run.emc->bufferx, 1) << "counted down during the travel";
    EXPECT_EQ(run.emc->isCheck, 0);
    run.step();
    EXPECT_EQ(run.emc->isCheck, 1) << "the request is made on time, travelling or not";
    EXPECT_EQ(run.emc->isMove, 1);
    while (run.emc->isMove != 0) {
        ASSERT_EQ(run.rootsNamed("Weapon"), 0) << "no throw while travelling";
        run.step();
    }
    run.step();
    EXPECT_EQ(run.emc->isCheck, 2) << "served at the first step after the arrival";
    EXPECT_EQ(run.rootsNamed("Weapon"), 1);
}

} // namespace
