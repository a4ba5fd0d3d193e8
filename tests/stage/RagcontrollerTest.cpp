/*
 * Checks how a Ragcontroller switches a character between animation and ragdoll and how its push
 * reaches the bodies. The fixture loads a hero and runs one frame, after which the controller has
 * gathered the bodies into ragdollRigidbodies. Animated shows as kinematic bodies with the
 * Animator enabled, ragdoll as the reverse. The three masses differ, so a body can be told by its
 * mass and by its place in the list.
 */
#include "engine/anim/Animator.h"
#include "engine/core/Runtime.h"
#include "engine/physics/RigidBody.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "render/TestScene.h"
#include "stage/Ragcontroller.h"

#include <gtest/gtest.h>

namespace {

using testing_support::frame;
using testing_support::loadScene;

// A character with three bodies of masses 1, 2 and 4 in hierarchy order (root, Hips, Head
// under Hips) and one body on an inactive child, which is not part of the character.
constexpr const char* kCharacter = R"({"nodes": [
  {"name": "Floor", "position": [0, -5, 0], "components": [{"type": "BoxCollider", "size": [50, 1, 50]}]},
  {"name": "Hero", "components": [
    {"type": "Animator"}, {"type": "RigidBody", "mass": 1}, {"type": "BoxCollider", "size": [0.2, 0.2, 0.2]},
    {"type": "Ragcontroller"}], "children": [
    {"name": "Hips", "position": [0, 1, 0], "components": [{"type": "RigidBody", "mass": 2}, {"type": "BoxCollider", "size": [0.2, 0.2, 0.2]}],
     "children": [{"name": "Head", "position": [0, 1, 0], "components": [{"type": "RigidBody", "mass": 4}, {"type": "BoxCollider", "size": [0.2, 0.2, 0.2]}]}]},
    {"name": "Stowed", "active": false, "components": [{"type": "RigidBody"}]}]}
]})";

class RagcontrollerTest : public ::testing::Test {
protected:
    void SetUp() override {
        loadScene(rt, kCharacter);
        // These raw pointers lead into the scene that the Runtime holds, so they are good just as
        // long as that scene stays loaded.
        hero = rt.scene()->find("Hero");
        rc = hero->getComponent<game::Ragcontroller>();
        animator = hero->getComponent<engine::Animator>();
        frame(rt);
    }
    std::vector<float> masses() const {
        std::vector<float> out;
        for (const auto& b : rc->ragdollRigidbodies) out.push_back(b->mass());
        return out;
    }
    // An empty list passes for either value; the comparison of masses in the first test is what
    // shows that the list is filled.
    bool allKinematic(bool want) const {
        for (const auto& b : rc->ragdollRigidbodies)
            if (b->isKinematic() != want) return false;
        return true;
    }

    engine::Runtime rt;
    engine::Node* hero = nullptr;
    game::Ragcontroller* rc = nullptr;
    engine::Animator* animator = nullptr;
};

TEST_F(RagcontrollerTest, StartsAnimatedWithTheActiveBodiesInHierarchyOrder) {
    EXPECT_EQ(masses(), (std::vector<float>{1, 2, 4}));
    EXPECT_EQ(rc->animCon.get(), animator);
    EXPECT_TRUE(allKinematic(true));
    EXPECT_TRUE(animator->enabled());
    // Still not kinematic, although the listed bodies are: the controller has left the inactive
    // child's body alone.
    EXPECT_FALSE(hero->findChild("Stowed")->getComponent<engine::RigidBody>()->isKinematic());
}

TEST_F(RagcontrollerTest, SwitchesBetweenRagdollAndAnimatedUnlessLocked) {
    rc->SetRagdoll(true);
    EXPECT_TRUE(allKinematic(false));
    EXPECT_FALSE(animator->enabled());
    rc->SetRagdoll(false);
    EXPECT_TRUE(allKinematic(true));
    EXPECT_TRUE(animator->enabled());

    // With check at 1 SetRagdoll changes nothing, so the character stays in the animated state set
    // just above.
    rc->check = 1;
    rc->SetRagdoll(true);
    EXPECT_TRUE(allKinematic(true));
    EXPECT_TRUE(animator->enabled());
    // The push still goes out, but kinematic bodies do not take it.
    rc->PushRug({0, 100, 0});
    for (const auto& b : rc->ragdollRigidbodies) EXPECT_EQ(b->velocity().y, 0.0f);
}

TEST_F(RagcontrollerTest, PushGivesEveryBodyTheWholeImpulse) {
    // No SetRagdoll(true) comes first: the push itself turns the character into a ragdoll.
    rc->PushRug({0, 100, 0});
    EXPECT_FALSE(animator->enabled());
    std::vector<float> dv;
    for (const auto& b : rc->ragdollRigidbodies) dv.push_back(b->velocity().y);
    // Speed gained is impulse over mass: 100/1, 100/2 and 100/4. Sharing the impulse among the
    // bodies would give less. No frame has run since the push, so gravity has not changed the
    // values.
    EXPECT_EQ(dv, (std::vector<float>{100, 50, 25}));
    // The bodies fly up as ragdoll parts: no longer held where the animation put them.
    const float headBefore = hero->findChild("Hips")->findChild("Head")->position().y;
    for (int i = 0; i < 6; ++i) frame(rt);
    EXPECT_GT(hero->findChild("Hips")->findChild("Head")->position().y, headBefore + 0.5f);
}

TEST_F(RagcontrollerTest, ABodyThatWentAwayEndsThePushQuietly) {
    engine::Node* head = hero->findChild("Hips")->findChild("Head");
    // Removes the component but not the node, so the head below Hips stays in the scene. The list
    // keeps its three places, and the middle one now reads as empty.
    rt.scene()->destroy(hero->findChild("Hips")->getComponent<engine::RigidBody>());
    rc->PushRug({0, 10, 0});
    // The root took its push before the missing body; the head after it is not reached.
    EXPECT_EQ(rc->ragdollRigidbodies[0]->velocity().y, 10.0f);
    EXPECT_FALSE(rc->ragdollRigidbodies[1]);
    // Still kinematic, so neither the switch to ragdoll nor the push got as far as the head.
    EXPECT_TRUE(head->getComponent<engine::RigidBody>()->isKinematic());
    EXPECT_EQ(head->getComponent<engine::RigidBody>()->velocity().y, 0.0f);
}

TEST(RagcontrollerWithoutBodies, LeavesTheAnimatorAlone) {
    engine::Runtime rt;
    loadScene(rt, R"({"nodes": [{"name": "Statue", "components": [{"type": "Animator"}, {"type": "Ragcontroller"}]}]})");
    frame(rt);
    auto* statue = rt.scene()->find("Statue");
    auto* rc = statue->getComponent<game::Ragcontroller>();
    auto* animator = statue->getComponent<engine::Animator>();
    // Switched off by hand, because SetRagdoll(false) enables the Animator of a character with
    // bodies. That it stays off shows the call did nothing here.
    animator->setEnabled(false);
    rc->SetRagdoll(false);
    EXPECT_FALSE(animator->enabled());
    rc->PushRug({0, 100, 0});
    EXPECT_FALSE(animator->enabled());
    EXPECT_TRUE(rc->ragdollRigidbodies.empty());
}

} // namespace
