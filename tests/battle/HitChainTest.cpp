// Axes striking target figures: the whole chain from the body part's contact hook to the
// side's advance, with real contacts of the real "Weapon".

#include "BattleFixture.h"

#include "battle/AxeController.h"
#include "battle/EnemyMove.h"
#include "battle/PartsController.h"
#include "battle/PhaseController.h"
#include "battle/PlayerMoveController.h"
#include "battle/WeaponController.h"
#include "engine/core/Log.h"
#include "engine/physics/Collision.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/scene/Template.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "stage/Ragcontroller.h"
#include "support/ExpectNear.h"

namespace {

using common::Vec2;
using common::Vec3;

// A target figure of two bodies, standing at x on z = 6.
std::string figure(const std::string& name, float x, bool withHitHandling, int isAite) {
    const std::string side = std::to_string(isAite);
    std::string components = R"({"type": "Ragcontroller", "isAite": )" + side + "}";
    // smr names the figure's own node, which gets its SkinnedMeshRenderer just below, so that the
    // figure's look can change when it falls.
    if (withHitHandling)
        components += R"(, {"type": "EnemyMove", "isAite": )" + side + R"(, "mr": "red", "smr": ")" + name + R"("})";
    // Bones are given as paths because each figure has a Body and a Head; the bare names would not
    // tell the three figures apart.
    components += R"(, {"type": "SkinnedMeshRenderer", "bones": [")" + name + "/Body\", \"" + name + "/Head\"]}";
    return R"({"name": ")" + name + R"(", "position": [)" + std::to_string(x) + R"(, 0, 6], "components": [)" +
           components + R"(], "children": [
      {"name": "Body", "position": [0, 1, 0], "components": [{"type": "RigidBody", "mass": 2}, {"type": "BoxCollider", "size": [0.6, 1, 0.3]}]},
      {"name": "Head", "position": [0, 1.8, 0], "components": [{"type": "RigidBody", "mass": 1}, {"type": "SphereCollider", "radius": 0.2}]}]})";
}

// Three figures stand in lanes 10 apart: the player's target at x 0, the opponent's at 10 and one
// without hit handling at -10. The axes fly along z, so a strike in one lane stays clear of the
// others, and the two PhaseControllers show which side advanced.
class HitChainTest : public BattleTest {
protected:
    void SetUp() override {
        load(R"({"nodes": [
          {"name": "P0"}, {"name": "P1", "position": [0, 0, 8]}, {"name": "P2", "position": [0, 0, 16]},
          {"name": "E0", "position": [10, 0, 0]}, {"name": "E1", "position": [10, 0, 8]},
          {"name": "Thrower", "position": [0, 0, -3], "components": [{"type": "PlayerMoveController", "Firepoint": "Thrower/Hand"}],
           "children": [{"name": "Hand", "position": [0, 2, 0]}]},
          {"name": "PhaseController", "components": [{"type": "PhaseController", "tranps": ["P0", "P1", "P2"], "pmc": "Thrower"}]},
          {"name": "EnemyPhaseController", "components": [{"type": "PhaseController", "isAite": 1, "tranps": ["E0", "E1"]}]},
          {"name": "PointCanvas", "components": [{"type": "Canvas"}, {"type": "RectTransform"}]},
          )" + figure("Target", 0, true, 0) + ",\n" +
             figure("EnemyTarget", 10, true, 1) + ",\n" + figure("Plain", -10, false, 0) + R"(
        ]})");
        // The step has to come before the tests look at the figures: it runs the start hooks, and
        // the body parts the tests check are not in the scene text.
        step();
        phases = component<game::PhaseController>("PhaseController");
        enemyPhases = component<game::PhaseController>("EnemyPhaseController");
        canvas = find("PointCanvas");
    }

    // An axe in flight towards +z without gravity, as thrown.
    engine::Node* flyingAxe(Vec3 from, Vec3 velocity) {
        const auto weapon = engine::Resources::load("Weapon");
        engine::Node* axe = scene().instantiate(weapon->root(), from, common::Quat::identity());
        auto* body = axe->getComponent<engine::RigidBody>();
        body->setUseGravity(false);
        body->setVelocity(velocity);
        // A throw sets both flags, one on the root and one on the blade below it, so an axe
        // launched by hand has to do the same to match one.
        axe->getComponent<game::WeaponController>()->isFire = 1;
        axe->getComponentInSubtree<game::AxeController>()->isFire = 1;
        return axe;
    }
    // Steps until the axe sticks in something; false when it never does.
    bool untilPinned(engine::Node* axe) {
        // At 0.02 s a step, 100 steps carry an axe at speed 6 up to 12 units, while the front of a
        // body is under 2 away from z = 4. An axe that misses therefore ends the loop instead of
        // hanging it.
        for (int i = 0; i < 100; ++i) {
            step();
            if (axe->parent()) return true;
        }
        return false;
    }
    int popUps() const { return static_cast<int>(canvas->children().size()); }
    // A standing figure is held by kinematic bodies, and a single one left is enough to say it has
    // not been knocked down. An empty list gives true, so this relies on the figure having its two
    // bodies, which the first test checks.
    static bool bodiesDynamic(const std::string& figureName, BattleTest& t) {
        for (const auto& body : t.component<game::Ragcontroller>(figureName)->ragdollRigidbodies)
            if (body->isKinematic()) return false;
        return true;
    }

    game::PhaseController* phases = nullptr;
    game::PhaseController* enemyPhases = nullptr;
    engine::Node* canvas = nullptr;
};

TEST_F(HitChainTest, EveryBodyOfACharacterBecomesABodyPartOfItsSide) {
    struct Case { const char* figure; bool hitHandling; int isAite; };
    for (const Case& c : {Case{"Target", true, 0}, Case{"EnemyTarget", true, 1}, Case{"Plain", false, 0}}) {
        SCOPED_TRACE(c.figure);
        auto* rc = component<game::Ragcontroller>(c.figure);
        EXPECT_EQ(rc->em.get(), component<game::EnemyMove>(c.figure));
        EXPECT_EQ(static_cast<bool>(rc->em), c.hitHandling);
        ASSERT_EQ(rc->ragdollRigidbodies.size(), 2u);
        for (const auto& body : rc->ragdollRigidbodies) {
            const auto parts = body->node().getComponents<game::PartsController>();
            ASSERT_EQ(parts.size(), 1u);
            EXPECT_EQ(parts[0]->em.get(), rc->em.get());
            EXPECT_EQ(parts[0]->isAite, c.isAite);
        }
    }
}

TEST_F(HitChainTest, AxeOnAPlayersTargetBleedsScoresSticksAndMovesThePlayerOn) {
    engine::Node* axe = flyingAxe({0, 1, 4}, {0, 0, 6});
    ASSERT_TRUE(untilPinned(axe));
    engine::Node* body = find("Target")->findChild("Body");

    // Stuck in the body part, still, and making no more contacts.
    EXPECT_EQ(axe->parent(), body);
    EXPECT_TRUE(axe->getComponent<engine::RigidBody>()->isKinematic());
    auto* weapon = axe->getComponent<game::WeaponController>();
    EXPECT_TRUE(weapon->axe->getComponent<engine::MeshCollider>()->isTrigger());
    EXPECT_EQ(weapon->ac->isFire, 0);

    // One splash where the blade met the body's front face, one pop-up at its start place.
    ASSERT_EQ(rootsNamed("Blood"), 1);
    // The body is centred on z = 6 and 0.3 deep, so its front face is at 6 - 0.15 = 5.85. The
    // tolerance leaves room for how deep the blade is when the contact is reported.
    EXPECT_NEAR(find("Blood")->position().z, 5.85f, 0.25f);
    ASSERT_EQ(popUps(), 1);
    auto* rect = canvas->children()[0]->getComponent<engine::RectTransform>();
    // Placed at (655, 300); its rise has had the one frame since the strike.
    EXPECT_EQ(rect->anchoredPosition().x, 655.0f);
    EXPECT_GE(rect->anchoredPosition().y, 300.0f);
    EXPECT_LT(rect->anchoredPosition().y, 310.0f);

    // Knocked down in its new look, and the player's thrower is on its way.
    auto* em = component<game::EnemyMove>("Target");
    EXPECT_EQ(em->isDead, 1);
    EXPECT_EQ(component<engine::SkinnedMeshRenderer>("Target")->material.get(), em->mr.get());
    EXPECT_TRUE(bodiesDynamic("Target", *this));
    // The blow: 10 along the line from the strike (where the blood is) to the struck body,
    // which the figure's hit handling gives six times over to every body. The head, which
    // the axe never touched, flies off along that line at 60 / 1 kg.
    const Vec3 head = find("Target")->findChild("Head")->getComponent<engine::RigidBody>()->velocity();
    testing_support::expectNear(head, (body->position() - find("Blood")->position()).normalized() * 60.0f, 0.05f,
                                "the head's velocity");
    EXPECT_EQ(phases->count, 1);
    auto* pmc = component<game::PlayerMoveController>("Thrower");
    EXPECT_EQ(pmc->isMove, 1);
    EXPECT_EQ(pmc->next.get(), find("P1"));
    EXPECT_EQ(enemyPhases->phase, 0);

    // The pop-up rises by 70, grows to 2.5 and fades out within half a second.
    engine::Text* label = canvas->children()[0]->getComponent<engine::Text>();
    // 30 steps are 0.6 s, past the end of the half-second animation, so the end values can be
    // compared exactly: 300 + 70 = 370.
    steps(30);
    EXPECT_EQ(rect->anchoredPosition(), (Vec2{655, 370}));
    EXPECT_EQ(label->node().localScale(), (Vec3{2.5f, 2.5f, 2.5f}));
    EXPECT_EQ(label->alpha(), 0.0f);
}

TEST_F(HitChainTest, SecondAxeOnTheSameFigureSticksAndScoresButDoesNotAdvanceAgain) {
    // Both heights lie within the Body's 0.5 to 1.5, 0.55 apart, so the two axes hit the same body
    // at separate spots.
    engine::Node* first = flyingAxe({0, 0.75f, 4}, {0, 0, 6});
    engine::Node* second = flyingAxe({0, 1.3f, 4}, {0, 0, 6});
    ASSERT_TRUE(untilPinned(first));
    ASSERT_TRUE(untilPinned(second));
    EXPECT_EQ(rootsNamed("Blood"), 2);
    EXPECT_EQ(popUps(), 2);
    EXPECT_EQ(second->getComponent<game::WeaponController>()->ac->isFire, 0);
    // Blood and pop-up come with each axe, but the advance comes with the figure's fall, and the
    // figure is already down after the first.
    EXPECT_EQ(phases->count, 1);
    EXPECT_EQ(phases->phase, 1);
}

TEST_F(HitChainTest, AxeOnAnOpponentsTargetAdvancesTheOpponentWithoutAPopUp) {
    engine::Node* axe = flyingAxe({10, 1, 4}, {0, 0, 6});
    ASSERT_TRUE(untilPinned(axe));
    EXPECT_EQ(rootsNamed("Blood"), 1);
    EXPECT_EQ(popUps(), 0);
    // The opponent's progress shows in phase; the player's count must stay 0 here.
    EXPECT_EQ(enemyPhases->phase, 1);
    EXPECT_EQ(phases->count, 0);
    EXPECT_EQ(component<game::EnemyMove>("EnemyTarget")->isDead, 1);
}

TEST_F(HitChainTest, StrikeOnTheBodysOwnPositionStillFellsTheFigureAndAdvances) {
    // Parked at height 30 with no speed or gravity, the axe only lends its collider and body to a
    // contact made by hand.
    engine::Node* axe = flyingAxe({0, 30, 0}, {});
    step();
    engine::Node* body = find("Target")->findChild("Body");
    engine::Collision strike;
    strike.collider = axe->getComponent<game::WeaponController>()->axe->getComponent<engine::MeshCollider>();
    strike.node = &strike.collider->node();
    strike.body = axe->getComponent<engine::RigidBody>();
    // The contact point is the struck body's own position, so the line from strike to body has
    // length zero and no direction. Normalising it must not yield NaN, which would fail the exact
    // comparison with zero below.
    strike.contacts.push_back({body->position(), {0, 0, -1}, 0.0f, nullptr, strike.collider});
    // The hook is called directly, with no step after it, so no gravity adds to the velocities
    // compared below.
    body->getComponent<game::PartsController>()->onCollisionEnter(strike);

    EXPECT_TRUE(bodiesDynamic("Target", *this));
    for (const auto& b : component<game::Ragcontroller>("Target")->ragdollRigidbodies)
        EXPECT_EQ(b->velocity(), Vec3{});
    EXPECT_EQ(phases->count, 1);
}

TEST_F(HitChainTest, BlowIsSixTimesTheHitOnEveryBody) {
    // Velocity times mass is the impulse received: 6 * 10 = 60, which is a speed of 30 for the
    // Body at mass 2 and 60 for the Head at mass 1.
    component<game::EnemyMove>("Target")->HitBody({0, 0, 10});
    for (const auto& body : component<game::Ragcontroller>("Target")->ragdollRigidbodies)
        EXPECT_NEAR(body->velocity().z * body->mass(), 60.0f, 1e-3f) << body->node().name();
}

TEST_F(HitChainTest, AnythingButAnAxeOnlyWritesItsTag) {
    engine::LogCapture log;
    engine::Node* ball = scene().createNode("Ball");
    ball->setTag("Ball");
    ball->setPosition({-10, 1, 4});
    ball->addComponent<engine::SphereCollider>()->setRadius(0.2f);
    auto* rb = ball->addComponent<engine::RigidBody>();
    rb->setUseGravity(false);
    rb->setVelocity({0, 0, 6});
    // The ball of radius 0.2 touches the front face at z = 5.65, 1.65 from its start. At 6 * 0.02
    // = 0.12 a step that takes about 14 steps, and 40 leave room.
    steps(40);
    EXPECT_GE(log.count("Ball"), 1);
    EXPECT_EQ(rootsNamed("Blood"), 0);
    EXPECT_EQ(popUps(), 0);
    EXPECT_EQ(ball->parent(), nullptr);
    EXPECT_FALSE(bodiesDynamic("Plain", *this));
}

} // namespace
