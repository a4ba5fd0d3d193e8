#include "PhysicsFixture.h"
#include "render/TestScene.h"

#include "engine/anim/Animator.h"
#include "engine/mesh/MeshHolder.h"
#include "engine/physics/RagdollJoint.h"
#include "engine/scene/Template.h"

#include <algorithm>

namespace {

using common::Vec3;
using engine::RigidBody;

const char* const kBones[] = {"Hips",       "Spine",      "Head",       "UpperArm_L", "LowerArm_L", "UpperArm_R",
                              "LowerArm_R", "UpperLeg_L", "LowerLeg_L", "UpperLeg_R", "LowerLeg_R"};

engine::Node* spawn(engine::Scene& scene, const char* resource, Vec3 at, common::Quat rotation = {}) {
    auto t = engine::Resources::load(resource);
    if (!t) return nullptr;
    return scene.instantiate(t->root(), at, rotation);
}

TEST_F(PhysicsTest, RagdollTemplatesHaveNamedBonesOnTheirLayer) {
    for (auto [resource, layer] : {std::pair{"Ragdoll", 3}, std::pair{"Figure", 0}}) {
        SCOPED_TRACE(resource);
        engine::Node* root = spawn(*scene, resource, {0, 0, 0});
        ASSERT_TRUE(root);
        EXPECT_TRUE(root->getComponent<engine::Animator>());
        EXPECT_EQ(root->getComponentsInSubtree<RigidBody>().size(), 11u);
        for (const char* bone : kBones) {
            engine::Node* n = nullptr;
            root->walk(true, [&](const engine::Node& c) {
                if (c.name() == bone) n = const_cast<engine::Node*>(&c);
                return n == nullptr;
            });
            ASSERT_TRUE(n) << bone;
            EXPECT_TRUE(n->getComponent<RigidBody>()) << bone;
            EXPECT_TRUE(n->getComponent<engine::Collider>()) << bone;
            EXPECT_TRUE(n->findChild(std::string(bone) + "Mesh")->getComponent<engine::MeshHolder>()->mesh) << bone;
            EXPECT_EQ(std::string(bone) == "Hips", n->getComponent<engine::RagdollJoint>() == nullptr) << bone;
        }
        root->walk(true, [&](const engine::Node& n) {
            EXPECT_EQ(n.layer(), layer) << n.name();
            return true;
        });
        scene->destroy(root);
    }
}

// Where each joint's pivot is, seen from both of its bodies.
struct JointWatch {
    engine::Node* self;
    engine::Node* other;
    Vec3 anchor;
    Vec3 inOther;

    float separation() const {
        return (self->transformPoint(anchor) - other->transformPoint(inOther)).length();
    }
};

TEST_F(PhysicsTest, RagdollDroppedFromFiveUnitsStaysInOnePieceAndComesToRest) {
    ground();
    // A tumble rather than a straight drop: tilted, spinning a little.
    engine::Node* root = spawn(*scene, "Ragdoll", {0, 5, 0}, common::Quat::euler(30, 0, 20));
    ASSERT_TRUE(root);
    std::vector<JointWatch> joints;
    for (auto* j : root->getComponentsInSubtree<engine::RagdollJoint>()) {
        engine::Node* other = &j->connectedBody->node();
        joints.push_back({&j->node(), other, j->anchor, other->inverseTransformPoint(j->node().transformPoint(j->anchor))});
    }
    ASSERT_EQ(joints.size(), 10u);
    root->findChild("Hips")->getComponent<RigidBody>()->setAngularVelocity({1, 0, 2});

    float worst = 0.0f;
    for (int i = 0; i < 600; ++i) {
        steps(1);
        for (const JointWatch& w : joints) worst = std::max(worst, w.separation());
    }
    // Landing at 10 units per second stretches a joint by a few centimetres at most, and at
    // rest the joints are closed.
    EXPECT_LT(worst, 0.06f) << "a joint came apart";
    for (const JointWatch& w : joints) EXPECT_LT(w.separation(), 0.01f) << w.self->name();
    for (auto* rb : root->getComponentsInSubtree<RigidBody>()) {
        EXPECT_LT(rb->velocity().length(), 0.05f) << rb->node().name();
        EXPECT_GT(rb->node().position().y, 0.0f) << rb->node().name() << " sank into the ground";
        // Limbs pressed between joint and ground tremble a little; the figure sleeps all the same.
        EXPECT_TRUE(rb->isSleeping()) << rb->node().name();
    }
    EXPECT_LT(root->findChild("Hips")->position().y, 0.5f); // lying down
}

TEST_F(PhysicsTest, AnimatorPosesKinematicBonesAndLeavesDynamicOnes) {
    engine::Node* root = spawn(*scene, "Ragdoll", {0, 0, 0});
    ASSERT_TRUE(root);
    for (auto* rb : root->getComponentsInSubtree<RigidBody>()) rb->setKinematic(true);
    auto* anim = root->getComponent<engine::Animator>();
    engine::Node* leg = scene->find("UpperLeg_L");
    engine::Node* arm = scene->find("UpperArm_R");
    const common::Quat legRest = leg->localRotation();

    anim->setBool("isRun", true);
    EXPECT_TRUE(anim->getBool("isRun"));
    EXPECT_FALSE(anim->getBool("isClimb"));
    steps(10);
    EXPECT_EQ(anim->currentClip(), "run");
    EXPECT_LT(std::abs(common::Quat::dot(leg->localRotation(), legRest)), 0.999f); // the leg swings
    // The kinematic body follows its posed node.
    steps(1);
    EXPECT_LT((leg->findChild("UpperLeg_LMesh")->position() - leg->transformPoint({0, -0.22f, 0})).length(), 1e-4f);

    // Speed 0 freezes the pose; the throw clip wins over the run.
    anim->setSpeed(0.0f);
    const common::Quat frozen = leg->localRotation();
    steps(5);
    EXPECT_EQ(leg->localRotation(), frozen);
    // A held pose is not written again, but one turned by anyone else is put back.
    leg->setLocalRotation(common::Quat::identity());
    steps(1);
    EXPECT_EQ(leg->localRotation(), frozen);
    // So is one the physics drove for a while, once its body is kinematic again.
    const common::Quat armFrozen = arm->localRotation();
    arm->getComponent<RigidBody>()->setKinematic(false);
    steps(10);
    EXPECT_NE(arm->localRotation(), armFrozen);
    arm->getComponent<RigidBody>()->setKinematic(true);
    steps(1);
    EXPECT_EQ(arm->localRotation(), armFrozen);
    anim->setSpeed(1.0f);
    anim->setBool("isThrow", true);
    steps(20);
    EXPECT_EQ(anim->currentClip(), "throw");
    // The throw turns the arm and the spine only: the leg the run swung is back at rest.
    EXPECT_EQ(leg->localRotation(), legRest);

    // A dynamic bone is the physics' own; a disabled animator moves nothing.
    arm->getComponent<RigidBody>()->setKinematic(false);
    anim->setEnabled(false);
    const common::Quat legNow = leg->localRotation();
    steps(5);
    EXPECT_EQ(leg->localRotation(), legNow);
}

TEST(AnimatorTest, TheSceneFileSetsParametersTrueFromTheStartOnce) {
    engine::Runtime rt;
    engine::Scene& scene = testing_support::loadScene(rt, R"({"nodes": [
      {"name": "Runner", "template": "Ragdoll", "components": [
        {"type": "Animator", "trueAtStart": ["isRun", "isJump"]}]}]})");
    auto* anim = scene.find("Runner")->getComponent<engine::Animator>();
    EXPECT_TRUE(anim->getBool("isRun"));
    EXPECT_TRUE(anim->getBool("isJump"));
    EXPECT_FALSE(anim->getBool("isClimb"));

    // Only at the start: switched off again and back on, the animator keeps what was set since.
    anim->setBool("isJump", false);
    anim->setEnabled(false);
    anim->setEnabled(true);
    EXPECT_FALSE(anim->getBool("isJump"));
    for (int i = 0; i < 3; ++i) testing_support::frame(rt);
    EXPECT_EQ(anim->currentClip(), "run");
}

} // namespace
