#include "PhysicsFixture.h"

#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsMaterial.h"

#include <functional>
#include <memory>

using common::Vec3;
using engine::Node;
using engine::RigidBody;

namespace {

// Where the rays of the table look: straight down at x = 1.5, on layer 0 only (the ground
// below is on layer 1, out of their sight).
constexpr Vec3 kRayFrom{1.5f, 10.0f, 0.0f};
constexpr std::uint32_t kLayer0 = 1u << 0;
constexpr int kSettleSteps = 150; // past every sleep timer: nothing is left to look at

struct Nodes {
    Node* parent = nullptr;
    Node* target = nullptr;  // under parent, at the origin
    Node* other = nullptr;   // at x = 1.5, for the re-parent
};

} // namespace

// The physics world learns of writes instead of looking for them: each write below, made
// long after the scene settled, must reach the world both at the next step and in a ray cast
// before it.
TEST_F(PhysicsTest, WritesLongAfterTheSceneSettledAreSeenAtTheNextStepAndByRays) {
    using Make = std::function<void(Nodes&)>;
    using Change = std::function<void(Nodes&)>;
    struct Case {
        const char* what;
        Make make;
        Change change;
    };
    auto box = [](Nodes& n) { n.target->addComponent<engine::BoxCollider>(); };
    auto kinematic = [](Nodes& n) {
        n.parent->addComponent<RigidBody>()->setKinematic(true);
        n.target->addComponent<engine::BoxCollider>();
    };
    auto capsuleAlongX = [](Nodes& n) {
        auto* c = n.target->addComponent<engine::CapsuleCollider>();
        c->setRadius(0.25f);
        c->setHeight(1.0f);
        c->setDirection(0);
    };
    const Case cases[] = {
        {"box size", box, [](Nodes& n) { n.target->getComponent<engine::BoxCollider>()->setSize({4, 1, 1}); }},
        {"centre", box, [](Nodes& n) { n.target->getComponent<engine::BoxCollider>()->setCenter({1.5f, 0, 0}); }},
        {"sphere radius", [](Nodes& n) { n.target->addComponent<engine::SphereCollider>(); },
         [](Nodes& n) { n.target->getComponent<engine::SphereCollider>()->setRadius(2.0f); }},
        {"capsule height", capsuleAlongX,
         [](Nodes& n) { n.target->getComponent<engine::CapsuleCollider>()->setHeight(4.0f); }},
        {"capsule direction",
         [](Nodes& n) { n.target->addComponent<engine::CapsuleCollider>()->setHeight(4.0f); },
         [](Nodes& n) { n.target->getComponent<engine::CapsuleCollider>()->setDirection(0); }},
        {"mesh", [](Nodes& n) { n.target->addComponent<engine::MeshCollider>(); },
         [](Nodes& n) {
             n.target->setLocalScale({4, 1, 1});
             n.target->getComponent<engine::MeshCollider>()->setMesh(engine::Mesh::primitive("cube"));
         }},
        {"own position", box, [](Nodes& n) { n.target->setPosition({1.5f, 0, 0}); }},
        {"parent's position", box, [](Nodes& n) { n.parent->setPosition({1.5f, 0, 0}); }},
        {"parent's scale", box, [](Nodes& n) { n.parent->setLocalScale({4, 1, 1}); }},
        {"layer", [](Nodes& n) {
             n.target->setLayer(2);
             n.target->addComponent<engine::BoxCollider>()->setCenter({1.5f, 0, 0});
         }, [](Nodes& n) { n.target->setLayer(0); }},
        {"re-parent", box, [](Nodes& n) { n.target->setParent(n.other, false); }},
        {"part moved within its body", kinematic, [](Nodes& n) { n.target->setLocalPosition({1.5f, 0, 0}); }},
        // Moved short of the ray, then grown into it: the move is not all there is to see.
        {"box moved, then resized", box, [](Nodes& n) {
             n.target->setPosition({-0.5f, 0, 0});
             n.target->getComponent<engine::BoxCollider>()->setSize({5, 1, 1});
         }},
        {"part moved within its body, then resized", kinematic, [](Nodes& n) {
             n.target->setLocalPosition({-0.5f, 0, 0});
             n.target->getComponent<engine::BoxCollider>()->setSize({5, 1, 1});
         }},
        {"kinematic body carried by its parent", [](Nodes& n) {
             n.target->addComponent<engine::BoxCollider>();
             n.target->addComponent<RigidBody>()->setKinematic(true);
         }, [](Nodes& n) { n.parent->setPosition({1.5f, 0, 0}); }},
        {"sleeping dynamic body put elsewhere", [](Nodes& n) {
             n.target->setPosition({0, 0.5f, 0});
             n.target->addComponent<engine::BoxCollider>();
             n.target->addComponent<RigidBody>();
         }, [](Nodes& n) { n.target->setPosition({1.5f, 0.5f, 0}); }},
    };
    for (const bool stepFirst : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (stepFirst ? ", after a step" : ", between steps"));
            ground()->setLayer(1);
            Nodes n;
            n.parent = scene->createNode("Parent");
            n.target = scene->createNode("Target", n.parent);
            n.other = scene->createNode("Other");
            n.other->setPosition({1.5f, 0, 0});
            c.make(n);
            steps(kSettleSteps);
            engine::physics::RayHit hit;
            ASSERT_FALSE(engine::physics::raycast(*scene, kRayFrom, {0, -1, 0}, hit, 20.0f, kLayer0));

            c.change(n);
            if (stepFirst) steps(1);
            ASSERT_TRUE(engine::physics::raycast(*scene, kRayFrom, {0, -1, 0}, hit, 20.0f, kLayer0));
            EXPECT_EQ(hit.node, n.target);
            scene->destroy(n.parent);
            scene->destroy(n.other);
            scene->destroy(scene->find("Ground"));
            steps(1);
        }
    }
}

// A material's values reach every collider that names it, however long they have rested.
TEST_F(PhysicsTest, AMaterialsFrictionWrittenLongAfterTheSceneSettledIsFeltAtTheNextStep) {
    auto grip = std::make_shared<engine::PhysicsMaterial>(1.0f, 0.0f);
    engine::Node* floor = ground();
    floor->getComponent<engine::BoxCollider>()->setMaterial(grip);
    engine::Node* crate = box("Crate", {0, 0.5f, 0}, {1, 1, 1}, true);
    crate->getComponent<engine::BoxCollider>()->setMaterial(grip);
    steps(kSettleSteps);
    ASSERT_TRUE(crate->getComponent<RigidBody>()->isSleeping());

    // At friction 1 a push of 3 m/s stops within half a unit; on ice it goes on for metres.
    grip->setFriction(0.0f);
    crate->getComponent<RigidBody>()->setVelocity({3, 0, 0});
    steps(25);
    EXPECT_GT(crate->position().x, 1.0f);
}

// A layer written long after the scene settled takes effect on contacts at the next step, on
// the node of a static collider and on the node of a body alike.
TEST_F(PhysicsTest, ALayerWrittenLongAfterTheSceneSettledChangesWhatMeetsAtTheNextStep) {
    constexpr int kGhosts = 4; // meets nothing on layer 0
    for (const bool onShelf : {true, false}) {
        SCOPED_TRACE(onShelf ? "the shelf's node" : "the crate's node");
        engine::physics::setLayerCollision(*scene, 0, kGhosts, false);
        engine::Node* shelf = box("Shelf", {0, -0.5f, 0}, {4, 1, 4}, false);
        engine::Node* crate = box("Crate", {0, 0.5f, 0}, {1, 1, 1}, true);
        steps(kSettleSteps);
        ASSERT_TRUE(crate->getComponent<RigidBody>()->isSleeping());

        (onShelf ? shelf : crate)->setLayer(kGhosts);
        crate->getComponent<RigidBody>()->wakeUp();
        steps(25);
        EXPECT_LT(crate->position().y, -0.5f) << "the crate falls through the shelf";
        scene->destroy(shelf);
        scene->destroy(crate);
        steps(1);
    }
}

// Parts of one body on nodes of their own, changed in the same step: one moved within the
// body beyond its bounds, and the other, later in the world's order, resized too or not. The
// body's shape and its bounds take every change.
TEST_F(PhysicsTest, PartsOfABodyChangedInOneStepAllReachItsShapeAndBounds) {
    for (const bool resize : {false, true}) {
        SCOPED_TRACE(resize ? "one moved, the other resized" : "one moved");
        freshScene();
        ground()->setLayer(1);
        Node* body = scene->createNode("Body");
        body->addComponent<RigidBody>()->setKinematic(true);
        Node* moved = scene->createNode("Moved", body);
        moved->addComponent<engine::BoxCollider>();
        Node* other = scene->createNode("Other", body);
        other->setLocalPosition({-3, 0, 0});
        other->addComponent<engine::BoxCollider>();
        steps(kSettleSteps);

        moved->setLocalPosition({3, 0, 0});
        if (resize) other->getComponent<engine::BoxCollider>()->setSize({1, 1, 6});
        steps(1);
        engine::physics::RayHit hit;
        ASSERT_TRUE(engine::physics::raycast(*scene, {3, 10, 0}, {0, -1, 0}, hit, 20.0f, kLayer0));
        EXPECT_EQ(hit.node, moved);
        EXPECT_EQ(engine::physics::raycast(*scene, {-3, 10, 2.5f}, {0, -1, 0}, hit, 20.0f, kLayer0), resize);
    }
}

// A collider that was a part on its body's own node moved with the body and needed no look of
// its own. Once the body is switched off it is static, once it is a trigger it rides on the body
// as an object of its own: either way a later move of the node must reach it.
TEST_F(PhysicsTest, AColliderNoLongerAPartOnItsBodysNodeFollowsItsNodeAgain) {
    for (const bool trigger : {false, true}) {
        SCOPED_TRACE(trigger ? "made a trigger" : "body switched off");
        freshScene();
        ground()->setLayer(1);
        Node* crate = scene->createNode("Crate");
        auto* box = crate->addComponent<engine::BoxCollider>();
        auto* body = crate->addComponent<RigidBody>();
        body->setKinematic(true);
        steps(kSettleSteps);

        if (trigger) box->setTrigger(true);
        else body->setEnabled(false);
        steps(kSettleSteps);
        crate->setPosition({1.5f, 0, 0});
        steps(1);
        engine::physics::RayHit hit;
        ASSERT_TRUE(engine::physics::raycast(*scene, kRayFrom, {0, -1, 0}, hit, 20.0f, kLayer0,
                                             engine::physics::TriggerQuery::Collide));
        EXPECT_EQ(hit.node, crate);
    }
}
