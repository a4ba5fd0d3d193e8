#include "support/ExpectNear.h"
#include "ContactRecorder.h"
#include "PhysicsFixture.h"

#include "engine/mesh/Mesh.h"
#include "engine/mesh/MeshHolder.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"

namespace {

using common::Vec3;
using engine::RigidBody;

using testing_support::expectNear;

TEST_F(PhysicsTest, BoundsFollowShapeCentreAndNodeScale) {
    struct Case {
        const char* what;
        std::function<engine::Collider*(engine::Node&)> make;
        Vec3 scale;
        Vec3 min, max;
    };
    const Case cases[] = {
        {"box", [](engine::Node& n) {
             auto* b = n.addComponent<engine::BoxCollider>();
             b->setSize({1, 2, 1});
             b->setCenter({0, 1, 0});
             return b;
         }, {2, 2, 2}, {-1, 0, -1}, {1, 4, 1}},
        {"sphere", [](engine::Node& n) {
             auto* s = n.addComponent<engine::SphereCollider>();
             s->setRadius(0.5f);
             return s;
         }, {1, 3, 1}, {-1.5f, -1.5f, -1.5f}, {1.5f, 1.5f, 1.5f}},
        {"capsule along x", [](engine::Node& n) {
             auto* c = n.addComponent<engine::CapsuleCollider>();
             c->setRadius(0.25f);
             c->setHeight(2.0f);
             c->setDirection(0);
             return c;
         }, {1, 1, 1}, {-1, -0.25f, -0.25f}, {1, 0.25f, 0.25f}},
    };
    for (const Case& c : cases) {
        engine::Node* n = scene->createNode(c.what);
        n->setLocalScale(c.scale);
        engine::Collider* col = c.make(*n);
        n->setPosition({10, 0, 0});
        steps(1);
        const engine::Bounds b = col->bounds();
        SCOPED_TRACE(c.what);
        expectNear(b.min, c.min + Vec3{10, 0, 0}, 1e-3f);
        expectNear(b.max, c.max + Vec3{10, 0, 0}, 1e-3f);
        // Outside points land on the box, inside points stay.
        expectNear(col->closestPointOnBounds({10, 100, 0}), {10, c.max.y, 0}, 1e-3f);
        expectNear(col->closestPointOnBounds({10, 0, 0}), {10, 0, 0}, 1e-6f);
        EXPECT_EQ(col->attachedBody(), nullptr);
        scene->destroy(n);
    }
}

TEST_F(PhysicsTest, ShapeFieldsAndScalesWrittenAfterManyStepsAreSeenAtTheNextStep) {
    // Fields are written whenever game code likes: each write must reach the
    // shape, also long after the collider settled, on its own node's scale or a parent's.
    struct Case {
        const char* what;
        std::function<engine::Collider*(engine::Node&)> make;
        std::function<void(engine::Collider&, engine::Node& parent)> change;
        Vec3 size;  // of the bounds after the change
        float centreY = 0.0f;
    };
    auto box = [](engine::Node& n) { return n.addComponent<engine::BoxCollider>(); };
    auto capsule = [](engine::Node& n) {
        auto* c = n.addComponent<engine::CapsuleCollider>();
        c->setRadius(0.25f);
        return c;
    };
    const Case cases[] = {
        {"box size", box, [](engine::Collider& c, engine::Node&) { static_cast<engine::BoxCollider&>(c).setSize({2, 4, 2}); },
         {2, 4, 2}},
        {"box centre", box, [](engine::Collider& c, engine::Node&) { c.setCenter({0, 1, 0}); }, {1, 1, 1}, 1.0f},
        {"sphere radius", [](engine::Node& n) { return n.addComponent<engine::SphereCollider>(); },
         [](engine::Collider& c, engine::Node&) { static_cast<engine::SphereCollider&>(c).setRadius(1.0f); }, {2, 2, 2}},
        {"capsule height", capsule,
         [](engine::Collider& c, engine::Node&) { static_cast<engine::CapsuleCollider&>(c).setHeight(4.0f); }, {0.5f, 4, 0.5f}},
        {"capsule direction", capsule,
         [](engine::Collider& c, engine::Node&) { static_cast<engine::CapsuleCollider&>(c).setDirection(0); }, {2, 0.5f, 0.5f}},
        {"own scale", box, [](engine::Collider& c, engine::Node&) { c.node().setLocalScale({3, 1, 1}); }, {3, 1, 1}},
        {"parent's scale", box, [](engine::Collider&, engine::Node& parent) { parent.setLocalScale({1, 2, 1}); }, {1, 2, 1}},
        {"part of a kinematic body", [](engine::Node& n) {
             n.addComponent<RigidBody>()->setKinematic(true);
             return n.addComponent<engine::BoxCollider>();
         }, [](engine::Collider& c, engine::Node&) { static_cast<engine::BoxCollider&>(c).setSize({1, 1, 5}); }, {1, 1, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::Node* parent = scene->createNode("Parent");
        engine::Node* n = scene->createNode(c.what, parent);
        engine::Collider* col = c.make(*n);
        steps(5);
        c.change(*col, *parent);
        steps(1);
        const engine::Bounds b = col->bounds();
        expectNear(b.size(), c.size, 1e-3f);
        EXPECT_NEAR(b.center().y, c.centreY, 1e-3f);
        scene->destroy(parent);
    }
}

TEST_F(PhysicsTest, CollidersOnChildNodesMakeOneCompoundBody) {
    ground();
    // A dumbbell: two spheres on child nodes of one body; the body rests on both.
    engine::Node* bell = scene->createNode("Dumbbell");
    bell->setPosition({0, 3, 0});
    auto* rb = bell->addComponent<RigidBody>();
    for (float x : {-1.0f, 1.0f}) {
        engine::Node* end = scene->createNode(x < 0 ? "Left" : "Right", bell);
        end->setLocalPosition({x, 0, 0});
        end->addComponent<engine::SphereCollider>()->setRadius(0.5f);
    }
    steps(150);
    EXPECT_EQ(bell->findChild("Left")->getComponent<engine::Collider>()->attachedBody(), rb);
    EXPECT_NEAR(bell->position().y, 0.5f, 0.02f);
    EXPECT_NEAR(bell->findChild("Right")->position().y, 0.5f, 0.02f);
    EXPECT_NEAR(bell->findChild("Right")->position().x - bell->findChild("Left")->position().x, 2.0f, 1e-3f);

    // Without its body the colliders are static where they are.
    scene->destroy(rb);
    steps(1);
    EXPECT_EQ(bell->findChild("Left")->getComponent<engine::Collider>()->attachedBody(), nullptr);
    engine::Node* drop = ball("Drop", {1, 3, 0}, 0.25f);
    steps(100);
    EXPECT_NEAR(drop->position().y, 1.25f, 0.03f);
}

TEST_F(PhysicsTest, MeshColliderCollidesWithTrianglesAndFollowsItsMesh) {
    engine::LogCapture log;
    engine::Log::instance().setQuiet(true);
    auto mesh = std::make_shared<engine::Mesh>("ramp");
    engine::Node* floor = scene->createNode("MeshFloor");
    floor->addComponent<engine::MeshHolder>()->mesh = mesh;
    auto* mc = floor->addComponent<engine::MeshCollider>();
    EXPECT_EQ(log.count("MeshCollider on 'MeshFloor': the mesh has no triangles; the collider is inert"), 1);

    engine::Node* ballNode = ball("Ball", {0, 2, 0}, 0.25f);
    steps(30);
    EXPECT_LT(ballNode->position().y, 0.5f); // nothing to land on yet

    // The mesh gets triangles (a 4 x 4 square at y = -1): the collider is rebuilt from it.
    mesh->setVertices({{-2, -1, -2}, {2, -1, -2}, {2, -1, 2}, {-2, -1, 2}});
    mesh->setTriangles({0, 2, 1, 0, 3, 2});
    ballNode->setPosition({0, 0, 0});
    steps(80);
    EXPECT_NEAR(ballNode->position().y, -0.75f, 0.02f);
    expectNear(mc->bounds().min, {-2, -1, -2}, 0.05f);

    // The same mesh on a dynamic body collides as its hull.
    auto cube = engine::Mesh::primitive("cube");
    engine::Node* block = scene->createNode("Block");
    block->setPosition({1, 1, 0});
    block->addComponent<engine::MeshCollider>()->setMesh(cube);
    block->addComponent<RigidBody>();
    steps(100);
    EXPECT_NEAR(block->position().y, -0.5f, 0.03f);
    EXPECT_EQ(log.count("MeshCollider on 'MeshFloor': the mesh has no triangles; the collider is inert"), 1);
    engine::Log::instance().setQuiet(false);
}

// A drawn shape is made as a static mesh, joins a dynamic body (as its hull) and then a
// kinematic one: it is back on triangles, those of its mesh as it is by then.
TEST_F(PhysicsTest, AMeshColliderBackOnTrianglesIsItsMeshAsItIsNow) {
    auto mesh = std::make_shared<engine::Mesh>("valley");
    // A valley along z, its floor at `floor` (x = 0), its rims one higher (x = -2 and 2).
    auto valley = [&](float floor) {
        mesh->setVertices({{-2, floor + 1, -2}, {-2, floor + 1, 2}, {0, floor, -2}, {0, floor, 2}, {2, floor + 1, -2},
                           {2, floor + 1, 2}});
        mesh->setTriangles({0, 1, 3, 0, 3, 2, 2, 3, 5, 2, 5, 4});
    };
    auto heightBelow = [&](common::Vec3 from) {
        engine::physics::RayHit hit;
        return engine::physics::raycast(*scene, from, {0, -1, 0}, hit) ? hit.point.y : -100.0f;
    };
    const common::Vec3 overFloor{0, 5, 0.3f};
    struct Case {
        const char* what;
        float floorWhenKinematic; // the mesh is moved up while the body is dynamic
    };
    for (const Case& k : {Case{"unchanged", 0.0f}, Case{"edited", 1.0f}}) {
        freshScene();
        valley(0);
        engine::Node* shape = scene->createNode("Shape");
        shape->addComponent<engine::MeshCollider>()->setMesh(mesh);
        EXPECT_NEAR(heightBelow(overFloor), 0.0f, 0.05f) << k.what << ": static, on its triangles";
        auto* rb = shape->addComponent<RigidBody>();
        rb->setUseGravity(false);
        EXPECT_NEAR(heightBelow(overFloor), 1.0f, 0.1f) << k.what << ": dynamic, as its hull";
        if (k.floorWhenKinematic != 0.0f) valley(k.floorWhenKinematic);
        rb->setKinematic(true);
        EXPECT_NEAR(heightBelow(overFloor), k.floorWhenKinematic, 0.05f) << k.what << ": kinematic, on its triangles";
    }
}

// A hull is made of the points of the usable triangles, each once: a triangle naming a point
// that is not finite is left out, and what only it names with it.
TEST_F(PhysicsTest, AConvexMeshColliderIsTheHullOfItsUsableTriangles) {
    auto mesh = std::make_shared<engine::Mesh>("wedge");
    const float nan = std::nanf("");
    // A tetrahedron (points 1 to 4) and, first in the list, a triangle with a broken point
    // that shares point 1 and alone names the far point 5.
    mesh->setVertices({{nan, 0, 0}, {-1, -1, -1}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {10, 10, 10}});
    mesh->setTriangles({0, 5, 1, 1, 3, 2, 1, 2, 4, 1, 4, 3, 2, 3, 4});
    engine::Node* wedge = scene->createNode("Wedge");
    auto* mc = wedge->addComponent<engine::MeshCollider>();
    mc->setMesh(mesh);
    mc->setConvex(true);
    steps(1);
    expectNear(mc->bounds().min, {-1, -1, -1}, 0.05f);
    expectNear(mc->bounds().max, {1, 1, 1}, 0.05f);
}

TEST_F(PhysicsTest, RaycastsHonourTheLayerMaskDistanceAndTriggers) {
    engine::Node* near = box("Near", {0, 0, 5}, {2, 2, 1}, false);
    near->setLayer(4);
    engine::Node* far = box("Far", {0, 0, 1000}, {2, 2, 1}, true);
    far->getComponent<RigidBody>()->setKinematic(true);
    far->setLayer(6);
    engine::Node* zone = box("Zone", {0, 0, 2}, {2, 2, 1}, false);
    zone->getComponent<engine::Collider>()->setTrigger(true);

    engine::physics::RayHit hit;
    ASSERT_TRUE(engine::physics::raycast(*scene, {0, 0, 0}, {0, 0, 2}, hit));
    EXPECT_EQ(hit.node, near);
    EXPECT_EQ(hit.collider, near->getComponent<engine::Collider>());
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
    expectNear(hit.point, {0, 0, 4.5f}, 1e-3f);
    expectNear(hit.normal, {0, 0, -1}, 1e-3f);
    EXPECT_EQ(hit.body, nullptr);

    // Masked out, the ray goes on, unlimited by default, to the far body.
    ASSERT_TRUE(engine::physics::raycast(*scene, {0, 0, 0}, {0, 0, 1}, hit, engine::physics::kInfinity, ~(1u << 4)));
    EXPECT_EQ(hit.node, far);
    EXPECT_EQ(hit.body, far->getComponent<RigidBody>());
    EXPECT_FALSE(engine::physics::raycast(*scene, {0, 0, 0}, {0, 0, 1}, hit, 100.0f, ~(1u << 4)));
    EXPECT_FALSE(engine::physics::raycast(*scene, {0, 0, 0}, {0, 0, 1}, hit, 4.0f));
    EXPECT_FALSE(engine::physics::raycast(*scene, {0, 0, 0}, {0, 0, 0}, hit));

    // Triggers only when asked for.
    ASSERT_TRUE(engine::physics::raycast(*scene, {0, 0, 0}, {0, 0, 1}, hit, 10.0f, engine::physics::kAllLayers,
                                         engine::physics::TriggerQuery::Collide));
    EXPECT_EQ(hit.node, zone);

    // A collider moved since the last step is hit where it is now.
    near->setPosition({0, 0, 3});
    ASSERT_TRUE(engine::physics::raycast(*scene, {0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_NEAR(hit.distance, 2.5f, 1e-3f);
}

// Bullet refreshes the bounds of awake objects only; what game code moves while it sleeps
// must be found by a ray where it went, before the next step.
TEST_F(PhysicsTest, RaysFindWhatWasMovedWhileAsleepWhereItWent) {
    engine::Node* platform = box("Platform", {0, 0, 5}, {2, 2, 1}, true);
    platform->getComponent<RigidBody>()->setKinematic(true);
    engine::Node* wall = box("Wall", {10, 0, 5}, {2, 2, 1}, false);
    engine::Node* crate = box("Crate", {20, 0, 5}, {2, 2, 1}, true);
    crate->getComponent<RigidBody>()->setUseGravity(false);
    engine::Node* part = box("Part", {0, 0, 0}, {2, 2, 1}, false);
    part->setParent(crate, false);
    steps(120);  // the still platform sleeps after two steps, the wall after one
    ASSERT_TRUE(crate->getComponent<RigidBody>()->isSleeping());

    engine::physics::RayHit hit;
    ASSERT_TRUE(engine::physics::raycast(*scene, {0, 0, 0}, {0, 0, 1}, hit));
    const struct {
        engine::Node* moved;
        Vec3 to;
        Vec3 rayFrom;
    } cases[] = {{platform, {0, 30, 5}, {0, 30, 0}},
                 {wall, {10, 30, 5}, {10, 30, 0}},
                 {part, {0, 30, 0}, {20, 30, 0}}};  // within the crate, 30 up
    for (const auto& c : cases) {
        c.moved->setLocalPosition(c.to);
        if (!engine::physics::raycast(*scene, c.rayFrom, {0, 0, 1}, hit)) {
            ADD_FAILURE() << c.moved->name() << " not found";
            continue;
        }
        EXPECT_EQ(hit.node, c.moved);
        EXPECT_NEAR(hit.distance, 4.5f, 1e-3f) << c.moved->name();
    }
}

TEST_F(PhysicsTest, ARayLooksOutOfTheColliderItStartsIn) {
    ground();
    engine::Node* inBox = box("InBox", {0, 2, 0}, {1, 1, 1}, true);
    engine::Node* inBall = ball("InBall", {5, 2, 0});
    engine::Node* inCapsule = scene->createNode("InCapsule");
    inCapsule->setPosition({10, 2, 0});
    inCapsule->addComponent<engine::CapsuleCollider>();
    inCapsule->addComponent<RigidBody>();
    engine::Node* inHull = scene->createNode("InHull");
    inHull->setPosition({15, 2, 0});
    inHull->addComponent<engine::MeshHolder>()->mesh = engine::Mesh::primitive("cube");
    inHull->addComponent<engine::MeshCollider>();
    inHull->addComponent<RigidBody>();
    steps(1);
    for (engine::Node* body : {inBox, inBall, inCapsule, inHull}) {
        engine::physics::RayHit hit;
        ASSERT_TRUE(engine::physics::raycast(*scene, body->position(), {0, -1, 0}, hit)) << body->name();
        EXPECT_EQ(hit.node->name(), "Ground") << body->name();
    }
}

} // namespace
