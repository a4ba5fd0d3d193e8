// The thrown axe of the real "Weapon" resource: spin, flight time, trail, floors.

#include "BattleFixture.h"

#include "battle/AxeController.h"
#include "battle/BulletController.h"
#include "battle/WeaponController.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/TrailRenderer.h"
#include "engine/scene/Template.h"

#include <cmath>

namespace {

using common::Quat;
using common::Vec3;
using game::AxeController;
using game::WeaponController;

class AxeTest : public BattleTest {
protected:
    void SetUp() override {
        load(R"({"nodes": [
          {"name": "Floor", "position": [0, -0.5, 0],
           "components": [{"type": "BoxCollider", "size": [40, 1, 40]}, {"type": "FloorController"}]}
        ]})");
    }

    // An axe as a thrower holds it: kinematic, not flying.
    engine::Node* heldAxe(Vec3 at) {
        const auto weapon = engine::Resources::load("Weapon");
        EXPECT_TRUE(weapon);
        engine::Node* axe = scene().instantiate(weapon->root(), at, Quat::identity());
        body(axe)->setKinematic(true);
        return axe;
    }
    static void throwAxe(engine::Node* axe, bool withGravity = true) {
        body(axe)->setKinematic(false);
        body(axe)->setUseGravity(withGravity);
        axe->getComponent<WeaponController>()->isFire = 1;
        blade(axe)->isFire = 1;
    }
    static engine::RigidBody* body(engine::Node* axe) { return axe->getComponent<engine::RigidBody>(); }
    static AxeController* blade(engine::Node* axe) { return axe->getComponentInSubtree<AxeController>(); }
    static bool trailShown(engine::Node* axe) {
        return axe->getComponent<WeaponController>()->tr->node().isActive();
    }
    // True when the blade has turned `degrees` about its own x since it was made.
    static bool bladeTurned(engine::Node* axe, float degrees) {
        const Quat q = blade(axe)->node().localRotation();
        return std::fabs(Quat::dot(q, Quat::euler(degrees, 0, 0))) > 0.9999f;
    }
};

TEST_F(AxeTest, ResourceHasTheShapeTheThrowersAndBodyPartsRelyOn) {
    engine::Node* axe = heldAxe({0, 5, 0});
    EXPECT_EQ(axe->tag(), "Axe");
    auto* weapon = axe->getComponent<WeaponController>();
    ASSERT_TRUE(weapon);
    ASSERT_TRUE(weapon->axe && weapon->ac && weapon->tr);
    EXPECT_EQ(weapon->axe->parent(), axe);
    EXPECT_EQ(&weapon->ac->node(), weapon->axe.get());
    EXPECT_TRUE(weapon->axe->getComponent<engine::MeshCollider>());
    EXPECT_NE(&weapon->tr->node(), axe);
}

TEST_F(AxeTest, FlyingAxeThatTouchesNothingIsGoneAtItsFiveHundredthFlyingStep) {
    engine::Node* axe = heldAxe({0, 50, 0});
    engine::Ref<engine::Node> axeRef(axe);
    engine::Ref<engine::Node> bladeRef(&blade(axe)->node());
    // Held for long, it keeps its whole flight time, does not turn and shows no trail.
    steps(700);
    EXPECT_EQ(blade(axe)->life, 500);
    EXPECT_TRUE(bladeTurned(axe, 0));
    EXPECT_FALSE(trailShown(axe));

    throwAxe(axe, false);
    step();
    EXPECT_TRUE(trailShown(axe));
    steps(498);
    ASSERT_TRUE(axeRef);
    EXPECT_EQ(blade(axe)->life, 1);
    EXPECT_TRUE(bladeTurned(axe, 10.0f * 499));
    step();
    EXPECT_FALSE(axeRef);
    EXPECT_FALSE(bladeRef);
}

TEST_F(AxeTest, FloorStopsAnAxeForGoodAndLogsTheTagOfEverythingThatLands) {
    engine::LogCapture log;
    engine::Node* axe = heldAxe({0, 1.5f, 0});
    engine::Ref<engine::Node> axeRef(axe);
    step();
    throwAxe(axe);
    // A crate set just above the floor lands once; an object tagged "Axe" without the
    // axe's parts is only logged.
    engine::Node* crate = scene().createNode("Crate");
    crate->setTag("Crate");
    crate->setPosition({5, 0.26f, 0});
    crate->addComponent<engine::BoxCollider>()->setSize({0.5f, 0.5f, 0.5f});
    crate->addComponent<engine::RigidBody>();
    engine::Node* fake = scene().createNode("Fake");
    fake->setTag("Axe");
    fake->setPosition({-5, 0.26f, 0});
    fake->addComponent<engine::BoxCollider>()->setSize({0.5f, 0.5f, 0.5f});
    fake->addComponent<engine::RigidBody>();

    steps(100);
    ASSERT_TRUE(axeRef);
    EXPECT_EQ(blade(axe)->isFire, 0);
    const std::int32_t lifeWhenStopped = blade(axe)->life;
    EXPECT_GT(lifeWhenStopped, 0);
    const Quat turned = blade(axe)->node().localRotation();
    // Lying still, it is frozen where it lies: out of the simulation, kept in the scene.
    EXPECT_TRUE(body(axe)->isKinematic());
    const Vec3 lies = axe->position();
    // A second axe thrown down onto it does not move it.
    engine::Node* second = heldAxe(lies + Vec3{0, 1.0f, 0});
    step();
    throwAxe(second);
    steps(AxeController::kFlightSteps + 50);
    ASSERT_TRUE(axeRef);
    EXPECT_EQ(blade(axe)->life, lifeWhenStopped);
    EXPECT_EQ(blade(axe)->node().localRotation(), turned);
    EXPECT_EQ(axe->position(), lies);
    EXPECT_TRUE(trailShown(axe));
    EXPECT_TRUE(body(second)->isKinematic()) << "the second lies still on the first, frozen too";
    EXPECT_EQ(log.count("Crate"), 1);
    EXPECT_GE(log.count("Axe"), 2); // the axe and the fake
}

TEST_F(AxeTest, HitOutStopsSpinAndFlightTimeButKeepsTheTrail) {
    engine::Node* axe = heldAxe({0, 50, 0});
    step();
    throwAxe(axe, false);
    steps(5);
    axe->getComponent<WeaponController>()->HitOut();
    steps(500);
    EXPECT_EQ(blade(axe)->life, 495);
    EXPECT_TRUE(bladeTurned(axe, 50.0f));
    EXPECT_TRUE(trailShown(axe));
}

TEST_F(AxeTest, BulletControllerRemovesItsObjectAtItsThreeHundredthStep) {
    engine::Node* shot = scene().createNode("Shot");
    shot->addComponent<game::BulletController>();
    engine::Ref<engine::Node> ref(shot);
    steps(299);
    EXPECT_TRUE(ref);
    step();
    EXPECT_FALSE(ref);
}

} // namespace
