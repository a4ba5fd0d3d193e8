#include "ContactRecorder.h"
#include "PhysicsFixture.h"

#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsMaterial.h"
#include "engine/scene/SceneLoader.h"

#include <functional>

namespace {

using common::Vec3;
using engine::RigidBody;

engine::Node* triggerZone(engine::Scene& scene, const std::string& name, Vec3 at, Vec3 size) {
    engine::Node* n = scene.createNode(name);
    n->setPosition(at);
    auto* box = n->addComponent<engine::BoxCollider>();
    box->size = size;
    box->setTrigger(true);
    return n;
}

// Checks that `r` saw enter, then a stay in the same step and in every following step, then
// exit in the first step without overlap.
void expectEnterStaysExit(const ContactRecorder& r, const std::string& other, int minStays) {
    ASSERT_GE(r.entries.size(), 2u + minStays);
    EXPECT_EQ(r.entries.front().text, "enter " + other);
    EXPECT_EQ(r.entries[1].text, "stay " + other);
    EXPECT_EQ(r.entries[1].step, r.entries[0].step) << "the first overlapping step has its stay";
    for (std::size_t i = 2; i + 1 < r.entries.size(); ++i) {
        EXPECT_EQ(r.entries[i].text, "stay " + other);
        EXPECT_EQ(r.entries[i].step, r.entries[i - 1].step + 1) << "a stay every step";
    }
    EXPECT_EQ(r.entries.back().text, "exit " + other);
    EXPECT_EQ(r.entries.back().step, r.entries[r.entries.size() - 2].step + 1);
}

TEST_F(PhysicsTest, TriggerReportsEnterStayEveryStepThenExitToBothSides) {
    engine::Node* zone = triggerZone(*scene, "Zone", {0, 5, 0}, {4, 2, 4});
    // The body's collider sits on a child node: both nodes are told.
    engine::Node* body = scene->createNode("Ball");
    body->setPosition({0, 8, 0});
    body->addComponent<RigidBody>();
    engine::Node* shape = scene->createNode("BallShape", body);
    shape->addComponent<engine::SphereCollider>()->radius = 0.25f;

    auto* zoneSide = zone->addComponent<ContactRecorder>();
    auto* bodySide = body->addComponent<ContactRecorder>();
    auto* shapeSide = shape->addComponent<ContactRecorder>();
    steps(150);
    ASSERT_LT(body->position().y, 2.0f);

    expectEnterStaysExit(*zoneSide, "BallShape", 5);
    expectEnterStaysExit(*bodySide, "Zone", 5);
    EXPECT_EQ(shapeSide->texts(), bodySide->texts());
    // The overlap is exact: the ball (radius 0.25, dropped from 8) touches the zone (y 4..6)
    // from a fall of 1.75 to one of 4.25, from 0.597 s to 0.931 s: 17 steps, each with a stay.
    EXPECT_NEAR(zoneSide->count("stay BallShape"), 17, 1);
}

TEST_F(PhysicsTest, CollisionEnterTellsBothSidesOnceWithPointsNormalsAndVelocity) {
    engine::Node* floor = ground("Floor");
    floor->setTag("Stone");
    floor->setLayer(5);
    engine::Node* ball = this->ball("Ball", {0, 2, 0});
    auto* ballSide = ball->addComponent<ContactRecorder>();
    auto* floorSide = floor->addComponent<ContactRecorder>();
    steps(200); // falls, lands, comes to rest: resting contact does not repeat the enter

    ASSERT_EQ(ballSide->texts(), std::vector<std::string>{"hit Floor"});
    ASSERT_EQ(floorSide->texts(), std::vector<std::string>{"hit Ball"});
    const engine::Collision& c = ballSide->collisions[0];
    EXPECT_EQ(c.node, floor);
    EXPECT_EQ(c.tag(), "Stone");
    EXPECT_EQ(c.layer(), 5);
    EXPECT_EQ(c.body, nullptr);
    ASSERT_FALSE(c.contacts.empty());
    EXPECT_NEAR(c.contacts[0].point.y, 0.0f, 0.05f);
    EXPECT_NEAR(c.contacts[0].normal.y, 1.0f, 1e-3f);
    EXPECT_EQ(c.contacts[0].otherCollider, floor->getComponent<engine::Collider>());
    // Fallen 1.5 units: about 5.4 units per second, the floor's velocity minus the ball's.
    EXPECT_NEAR(c.relativeVelocity.y, 5.4f, 0.3f);

    const engine::Collision& f = floorSide->collisions[0];
    EXPECT_EQ(f.node, ball);
    EXPECT_EQ(f.body, ball->getComponent<RigidBody>());
    EXPECT_NEAR(f.contacts[0].normal.y, -1.0f, 1e-3f);
    EXPECT_NEAR(f.relativeVelocity.y, -c.relativeVelocity.y, 1e-5f);
}

TEST_F(PhysicsTest, PairsWithoutAMovingBodyReportNothingButTriggersNeedOnlyOneBody) {
    ground("Floor");
    // A kinematic box sunk into the floor: no collision hooks (no dynamic side).
    engine::Node* sunk = box("Sunk", {0, 0, 0}, {1, 1, 1}, true);
    sunk->getComponent<RigidBody>()->setKinematic(true);
    auto* sunkSide = sunk->addComponent<ContactRecorder>();
    // A static trigger over a static box: nothing; over the kinematic box: trigger hooks.
    engine::Node* zone = triggerZone(*scene, "Zone", {0, 0, 0}, {3, 3, 3});
    auto* zoneSide = zone->addComponent<ContactRecorder>();
    steps(3);
    EXPECT_EQ(zoneSide->texts(), (std::vector<std::string>{"enter Sunk", "stay Sunk", "stay Sunk", "stay Sunk"}));
    EXPECT_EQ(sunkSide->texts(), (std::vector<std::string>{"enter Zone", "stay Zone", "stay Zone", "stay Zone"}));
}

// Static colliders sleep once placed, but one moved onto a sleeping body meets it there
// (and, static, leaves it asleep), as a solid and as a trigger.
TEST_F(PhysicsTest, AStaticColliderMovedOntoASleepingBodyMeetsIt) {
    ground("Floor");
    engine::Node* crate = box("Crate", {0, 0.5f, 0}, {1, 1, 1}, true);
    auto* crateSide = crate->addComponent<ContactRecorder>();
    engine::Node* wall = box("Wall", {10, 0.5f, 0}, {1, 1, 1}, false);
    engine::Node* zone = triggerZone(*scene, "Zone", {-10, 0.5f, 0}, {1, 1, 1});
    steps(200);
    ASSERT_TRUE(crate->getComponent<RigidBody>()->isSleeping());
    crateSide->entries.clear();
    wall->setPosition({0.9f, 0.5f, 0});
    zone->setPosition({-0.6f, 0.5f, 0});
    steps(2);
    EXPECT_EQ(crateSide->count("hit Wall"), 1);
    EXPECT_EQ(crateSide->count("enter Zone"), 1);
    EXPECT_TRUE(crate->getComponent<RigidBody>()->isSleeping());
}

// A mesh trigger riding on a kinematic body, inside a static trigger box: its overlap is
// worked out only while a component on one of the sides hears trigger hooks.
TEST_F(PhysicsTest, AMeshTriggerIsHeardFromEitherSideAndByAListenerThatComesLater) {
    for (const bool onZone : {true, false}) {
        SCOPED_TRACE(onZone ? "the zone listens" : "the piece's body listens, from the fourth step");
        freshScene();
        engine::Node* zone = triggerZone(*scene, "Zone", {0, 0, 0}, {3, 3, 3});
        engine::Node* piece = scene->createNode("Piece");
        engine::Node* shape = scene->createNode("PieceShape", piece);
        shape->addComponent<engine::MeshCollider>()->mesh = engine::Mesh::primitive("cube");
        shape->getComponent<engine::MeshCollider>()->setTrigger(true);
        piece->addComponent<RigidBody>()->setKinematic(true);
        ContactRecorder* heard = onZone ? zone->addComponent<ContactRecorder>() : nullptr;
        steps(3);
        if (!heard) heard = piece->addComponent<ContactRecorder>();
        steps(2);
        // Heard from the first step; or, by the late listener, from the first step it is there.
        const std::string other = onZone ? "PieceShape" : "Zone";
        std::vector<std::string> expected{"enter " + other};
        for (int stays = onZone ? 5 : 2; stays > 0; --stays) expected.push_back("stay " + other);
        EXPECT_EQ(heard->texts(), expected);
    }
}

// Hears only the stays of an overlap, or only its enters.
class StayCounter : public engine::Component {
public:
    int stays = 0;
    void onTriggerStay(engine::Collider&) override { ++stays; }
};
class EnterCounter : public engine::Component {
public:
    int enters = 0;
    void onTriggerEnter(engine::Collider&) override { ++enters; }
};

// A side that nobody told of an ongoing overlap is told once a stay hook is there: added to
// its body's node, or waiting on a body that its collider moves under.
TEST_F(PhysicsTest, AnOngoingOverlapReachesAStayHookThatComesLaterOrThatItsColliderMovesTo) {
    for (const bool moveCollider : {false, true}) {
        SCOPED_TRACE(moveCollider ? "the collider moves under a body with a stay hook" : "a stay hook is added");
        freshScene();
        engine::Node* zone = triggerZone(*scene, "Zone", {0, 0, 0}, {10, 10, 10});
        auto* zoneSide = zone->addComponent<EnterCounter>();
        engine::Node* piece = scene->createNode("Piece");
        piece->addComponent<RigidBody>()->setKinematic(true);
        engine::Node* shape = scene->createNode("PieceShape", piece);
        shape->addComponent<engine::SphereCollider>()->radius = 0.5f;
        engine::Node* holder = scene->createNode("Holder");
        holder->setPosition({1, 0, 0});
        holder->addComponent<RigidBody>()->setKinematic(true);
        StayCounter* late = moveCollider ? holder->addComponent<StayCounter>() : nullptr;
        steps(3);
        if (moveCollider)
            shape->setParent(holder);
        else
            late = piece->addComponent<StayCounter>();
        steps(4);
        EXPECT_EQ(zoneSide->enters, 1) << "one overlap all along";
        EXPECT_EQ(late->stays, 4) << "a stay in every step after the change";
    }
}

// A trigger on a body at rest sleeps with it; put where it meets something asleep too, by
// its own layer or by the layer table, it is heard all the same.
TEST_F(PhysicsTest, ATriggerAtRestOnABodyIsHeardOnceItsLayerMeetsTheZone) {
    for (const bool byNode : {true, false}) {
        SCOPED_TRACE(byNode ? "the trigger's node changes layer" : "the layer table changes");
        freshScene();
        engine::physics::setLayerCollision(*scene, 0, 3, false);
        engine::Node* zone = triggerZone(*scene, "Zone", {0, 0, 0}, {3, 3, 3});
        auto* heard = zone->addComponent<ContactRecorder>();
        engine::Node* piece = scene->createNode("Piece");
        engine::Node* shape = triggerZone(*scene, "PieceShape", {0, 0, 0}, {1, 1, 1});
        shape->setParent(piece);
        shape->setLayer(3);
        piece->addComponent<RigidBody>()->setKinematic(true);
        steps(4);
        ASSERT_TRUE(heard->texts().empty());
        if (byNode)
            shape->setLayer(0);
        else
            engine::physics::setLayerCollision(*scene, 0, 3, true);
        steps(2);
        EXPECT_EQ(heard->texts(), (std::vector<std::string>{"enter PieceShape", "stay PieceShape", "stay PieceShape"}));
    }
}

// Calls a function from its trigger-enter hook.
class OnEnter : public engine::Component {
public:
    std::function<void(engine::Collider&)> action;
    void onTriggerEnter(engine::Collider& other) override { action(other); }
};

// Counts every contact hook into a counter that outlives the component.
class HookCounter : public engine::Component {
public:
    int* count = nullptr;
    void onTriggerEnter(engine::Collider&) override { ++*count; }
    void onTriggerStay(engine::Collider&) override { ++*count; }
    void onTriggerExit(engine::Collider&) override { ++*count; }
    void onCollisionEnter(const engine::Collision&) override { ++*count; }
};

TEST_F(PhysicsTest, NodeDestroyedInAHookGetsNoLaterHooksAndTheOtherSideGetsExit) {
    engine::Node* zone = triggerZone(*scene, "Zone", {0, 5, 0}, {4, 2, 4});
    auto* zoneSide = zone->addComponent<ContactRecorder>();
    engine::Node* ball = this->ball("Ball", {0, 7, 0}, 0.25f);
    ball->addComponent<OnEnter>()->action = [this, ball](engine::Collider&) { scene->destroy(ball); };
    int laterOnBall = 0;
    ball->addComponent<HookCounter>()->count = &laterOnBall;
    steps(60);
    EXPECT_EQ(laterOnBall, 0);
    ASSERT_EQ(zoneSide->texts(), (std::vector<std::string>{"enter Ball", "exit Ball"}));
    EXPECT_EQ(zoneSide->entries[0].step, zoneSide->entries[1].step);
}

TEST_F(PhysicsTest, DeactivatedNodeLeavesWithExitAndReentersWhenActivated) {
    engine::Node* zone = triggerZone(*scene, "Zone", {0, 0, 0}, {4, 4, 4});
    auto* zoneSide = zone->addComponent<ContactRecorder>();
    engine::Node* ball = this->ball("Ball", {0, 0, 0}, 0.25f);
    ball->getComponent<RigidBody>()->setUseGravity(false);
    steps(3);
    ball->setActive(false);
    steps(3);
    ball->setActive(true);
    steps(2);
    EXPECT_EQ(zoneSide->texts(), (std::vector<std::string>{"enter Ball", "stay Ball", "stay Ball", "stay Ball",
                                                           "exit Ball", "enter Ball", "stay Ball", "stay Ball"}));
}

TEST_F(PhysicsTest, ContactsMadeInsideAHookAreReportedInTheNextStep) {
    triggerZone(*scene, "First", {0, 0, 0}, {4, 4, 4});
    engine::Node* ball = this->ball("Ball", {0, 0, 0}, 0.25f);
    ball->getComponent<RigidBody>()->setUseGravity(false);
    auto* ballSide = ball->addComponent<ContactRecorder>();
    bool made = false;
    ball->addComponent<OnEnter>()->action = [&](engine::Collider&) {
        if (made) return;
        made = true;
        triggerZone(*scene, "Second", {0, 0, 0}, {2, 2, 2});
    };
    steps(3);
    ASSERT_GE(ballSide->entries.size(), 4u);
    EXPECT_EQ(ballSide->entries[0].text, "enter First");
    EXPECT_EQ(ballSide->entries[1].text, "stay First");
    EXPECT_EQ(ballSide->entries[2].text, "stay First");
    EXPECT_EQ(ballSide->entries[3].text, "enter Second");
    EXPECT_EQ(ballSide->entries[3].step, ballSide->entries[0].step + 1);
}

TEST_F(PhysicsTest, TriggerFlagSwitchedAtRunTimeLetsTheBodyThrough) {
    engine::Node* shelf = box("Shelf", {0, 0, 0}, {4, 0.5f, 4}, false);
    engine::Node* ball = this->ball("Ball", {0, 0.75f, 0}, 0.5f);
    auto* ballSide = ball->addComponent<ContactRecorder>();
    steps(30);
    EXPECT_NEAR(ball->position().y, 0.75f, 0.02f);
    EXPECT_EQ(ballSide->texts(), std::vector<std::string>{"hit Shelf"});
    shelf->getComponent<engine::Collider>()->setTrigger(true);
    steps(60);
    EXPECT_LT(ball->position().y, -2.0f);
    EXPECT_EQ(ballSide->entries.at(1).text, "enter Shelf");
    EXPECT_EQ(ballSide->entries.back().text, "exit Shelf");
}

TEST_F(PhysicsTest, LayerMatrixDecidesWhichLayersMeet) {
    engine::Node* floor = ground("Floor");
    floor->setLayer(5);
    engine::Node* ghost = ball("Ghost", {0, 1, 0});
    ghost->setLayer(2);
    engine::Node* solid = ball("Solid", {3, 1, 0});
    solid->setLayer(3);
    engine::physics::setLayerCollision(*scene, 2, 5, false);
    EXPECT_FALSE(engine::physics::layersCollide(*scene, 5, 2));
    steps(60);
    EXPECT_LT(ghost->position().y, -3.0f);
    EXPECT_NEAR(solid->position().y, 0.5f, 0.02f);

    // A layer changed at run time is filtered anew.
    solid->setLayer(2);
    steps(60);
    EXPECT_LT(solid->position().y, -3.0f);
}

TEST_F(PhysicsTest, SceneFileSetsGravityIgnoredLayersAndMaterials) {
    const char* json = R"({"nodes": [
      {"name": "Settings", "components": [{"type": "PhysicsSettings", "gravity": [0, -2, 0],
                                            "ignoredLayerPairs": [[2, 5]]}]},
      {"name": "Floor", "layer": 5, "position": [0, -0.5, 0],
       "components": [{"type": "BoxCollider", "size": [40, 1, 40], "material": {"bounciness": 1}}]},
      {"name": "Ghost", "layer": 2, "position": [0, 1, 0],
       "components": [{"type": "SphereCollider", "radius": 0.5}, {"type": "RigidBody", "mass": 2}]},
      {"name": "Bouncy", "position": [3, 2, 0],
       "components": [{"type": "SphereCollider", "radius": 0.5, "material": {"friction": 0.1, "bounciness": 1}},
                      {"type": "RigidBody"}]}
    ]})";
    auto loaded = engine::SceneLoader::loadSceneFromText(json, "physics.json", "physics", &rt);
    ASSERT_TRUE(loaded.scene) << loaded.error;
    rt.setScene(std::move(loaded.scene));
    scene = rt.scene();
    EXPECT_EQ(engine::physics::gravity(*scene), Vec3(0, -2, 0));
    EXPECT_FALSE(engine::physics::layersCollide(*scene, 2, 5));
    steps(50);
    EXPECT_NEAR(scene->find("Ghost")->position().y, 1.0f - 1.0f, 0.03f); // g t^2 / 2 = 1 after 1 s
    // Both bounciness 1: the ball comes back up close to where it started.
    float highest = 0.0f;
    for (int i = 0; i < 200; ++i) {
        steps(1);
        if (i > 100) highest = std::max(highest, scene->find("Bouncy")->position().y);
    }
    EXPECT_GT(highest, 1.8f);

    auto bad = engine::SceneLoader::loadSceneFromText(
        R"({"nodes": [{"name": "F", "components": [{"type": "BoxCollider", "material": {"grip": 1}}]}]})", "bad.json",
        "bad", nullptr);
    EXPECT_FALSE(bad.scene);
    EXPECT_NE(bad.error.find("unknown key 'grip'"), std::string::npos) << bad.error;
}

} // namespace
