// Breakable figures, their ragdoll switch, and the knock-over figures placed at random.

#include "BattleFixture.h"

#include "battle/EnemyController.h"
#include "battle/EnemyRag.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "stages/DesBanana.h"

#include <cmath>
#include <set>

namespace {

using common::Vec3;

// Callers use the result unchecked, so the node must exist and carry a body.
engine::RigidBody* bodyOf(engine::Node* n) { return n->getComponent<engine::RigidBody>(); }
engine::MeshCollider* meshColliderOf(engine::Node* n) { return n->getComponent<engine::MeshCollider>(); }

// A figure of one limb and three breakable pieces whose colliders the scene left solid,
// so that the switch's own work on them shows.
constexpr const char* kBreakable = R"({"nodes": [
  {"name": "Floor", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [40, 1, 40]}]},
  {"name": "Banana", "position": [0, 0, 0],
   "components": [{"type": "Animator"}, {"type": "EnemyRag"},
                  {"type": "DesBanana", "parts": ["Banana/P1", "Banana/P2", "Banana/P3"], "rparts": ["Banana"]},
                  {"type": "SkinnedMeshRenderer", "bones": ["Banana/Limb"]}],
   "children": [
    {"name": "Limb", "position": [0, 1, 0], "components": [{"type": "RigidBody"}, {"type": "BoxCollider", "size": [0.2, 0.2, 0.2]}]},
    {"name": "P1", "position": [0, 1.5, 0], "components": [{"type": "RigidBody", "isKinematic": true}, {"type": "MeshCollider"},
      {"type": "MeshHolder", "mesh": "cube"}, {"type": "MeshRenderer"}]},
    {"name": "P2", "position": [0, 2.5, 0], "components": [{"type": "RigidBody", "isKinematic": true}, {"type": "MeshCollider"},
      {"type": "MeshHolder", "mesh": "cube"}, {"type": "MeshRenderer"}]},
    {"name": "P3", "position": [0, 3.5, 0], "components": [{"type": "RigidBody", "isKinematic": true, "mass": 2}, {"type": "MeshCollider"},
      {"type": "MeshHolder", "mesh": "cube"}, {"type": "MeshRenderer"}]}
   ]}
]})";

// Each test starts with the figure whole and one step already run. The rag and des pointers are
// borrowed from components of the loaded scene, so loading another scene in a test would leave
// them stale.
class BreakableTest : public BattleTest {
protected:
    // The order matters: the capture begins after loading and before the first step, so it holds
    // what that step logs, and the components are fetched once the step has run.
    void SetUp() override {
        load(kBreakable);
        log = std::make_unique<engine::LogCapture>();
        step();
        rag = component<game::EnemyRag>("Banana");
        des = component<game::DesBanana>("Banana");
    }
    std::unique_ptr<engine::LogCapture> log;
    game::EnemyRag* rag = nullptr;
    game::DesBanana* des = nullptr;
};

TEST_F(BreakableTest, WholeFigureHidesItsPiecesAndKeepsThemRidingWhenTheRagdollComesOn) {
    EXPECT_EQ(log->count("eee"), 3);
    EXPECT_TRUE(component<engine::SkinnedMeshRenderer>("Banana")->enabled());
    // The limb and the three pieces: the switch's list includes the pieces' bodies, which is why
    // it has to tell them apart from the limb.
    ASSERT_EQ(rag->ragdollRigidbodies.size(), 4u);
    for (const char* piece : {"P1", "P2", "P3"})
        EXPECT_FALSE(component<engine::MeshRenderer>(piece)->enabled()) << piece;

    // Only the limb is set free. The pieces stay kinematic and their colliders become triggers,
    // although the scene left them solid.
    rag->SetRagdoll(true);
    EXPECT_FALSE(bodyOf(find("Limb"))->isKinematic());
    for (const char* piece : {"P1", "P2", "P3"}) {
        SCOPED_TRACE(piece);
        EXPECT_TRUE(bodyOf(find(piece))->isKinematic());
        EXPECT_TRUE(meshColliderOf(find(piece))->isTrigger());
    }
    // Riding: the pieces stay on the figure while the limb falls.
    steps(30);
    // Exact equality is right here: a kinematic piece takes no gravity, and the figure it hangs on
    // has not moved from the origin.
    EXPECT_EQ(find("P2")->position(), (Vec3{0, 2.5f, 0}));
}

TEST_F(BreakableTest, BrokenFigureLetsItsPiecesLooseWithSmallPushes) {
    // From here to the velocity checks no step is run, so gravity has not yet added to the
    // velocities and they hold the push alone.
    des->Des();
    EXPECT_EQ(log->count("ef"), 1);
    EXPECT_EQ(des->isb, 1);
    EXPECT_FALSE(component<engine::SkinnedMeshRenderer>("Banana")->enabled());
    for (const char* piece : {"P1", "P2", "P3"}) {
        SCOPED_TRACE(piece);
        engine::Node* p = find(piece);
        EXPECT_EQ(p->parent(), nullptr);
        EXPECT_TRUE(component<engine::MeshRenderer>(piece)->enabled());
        EXPECT_FALSE(meshColliderOf(p)->isTrigger());
        engine::RigidBody* body = bodyOf(p);
        EXPECT_FALSE(body->isKinematic());
        // Multiplying by the mass turns the velocity back into the push. P3 has mass 2, so a push
        // of 0.05 gives it only 0.025 units a second, and all pieces can share one limit.
        const Vec3 impulse = body->velocity() * body->mass();
        EXPECT_LE(std::fabs(impulse.x), 0.05f + 1e-6f);
        EXPECT_LE(std::fabs(impulse.y), 0.05f + 1e-6f);
        EXPECT_LE(std::fabs(impulse.z), 0.05f + 1e-6f);
    }

    // Once broken, the switch frees every body and leaves the colliders as they are.
    meshColliderOf(find("P1"))->setTrigger(true);
    // P1 is now a trigger and P2 is solid, so a switch that wrote either value to the colliders
    // would be caught on one of them. Going off and on again covers both directions.
    rag->SetRagdoll(false);
    rag->SetRagdoll(true);
    for (const auto& body : rag->ragdollRigidbodies) EXPECT_FALSE(body->isKinematic());
    EXPECT_TRUE(meshColliderOf(find("P1"))->isTrigger());
    EXPECT_FALSE(meshColliderOf(find("P2"))->isTrigger());

    // The pieces no longer go where the figure goes.
    const float x = find("P3")->position().x;
    // The figure jumps 5 units sideways, while a loose piece may only drift by its push: at most
    // 0.025 units a second for P3, about 0.0005 in a step of 0.02 s, well inside the tolerance.
    find("Banana")->setPosition({5, 0, 0});
    step();
    EXPECT_NEAR(find("P3")->position().x, x, 0.01f);
}

TEST(BreakablePieces, ScatterOverTheWholeSmallCubeEachAxisDrawnOnItsOwn) {
    float lowest = 0.0f, highest = 0.0f;
    int unequalAxes = 0;
    // Every seed gets a world of its own, since the seed is given when the world is made. Thirty
    // seeds with three pieces each give 90 pushes, or 270 single components, and fixed seeds keep
    // the outcome repeatable.
    for (std::uint64_t seed = 1; seed <= 30; ++seed) {
        BattleWorld world(seed);
        world.load(kBreakable);
        world.step();
        world.component<game::DesBanana>("Banana")->Des();
        for (const char* piece : {"P1", "P2", "P3"}) {
            engine::RigidBody* body = bodyOf(world.find(piece));
            const Vec3 impulse = body->velocity() * body->mass();
            for (float c : {impulse.x, impulse.y, impulse.z}) {
                EXPECT_LE(std::fabs(c), 0.05f + 1e-6f);
                lowest = std::min(lowest, c);
                highest = std::max(highest, c);
            }
            // Adds 1 when the three components all differ. A single draw shared between two axes
            // would make them equal and keep the total below 90.
            unequalAxes += impulse.x != impulse.y && impulse.y != impulse.z && impulse.x != impulse.z;
        }
    }
    // The limit checks alone would pass if nothing were pushed at all. Some component must
    // therefore come within 0.005 of each end, which also rules out a spread to one side only.
    EXPECT_LT(lowest, -0.045f);
    EXPECT_GT(highest, 0.045f);
    EXPECT_EQ(unequalAxes, 90);
}

// With an empty list the figure still counts as broken and is hidden, but its pieces are
// untouched: P1 keeps its parent and stays kinematic.
TEST_F(BreakableTest, BreakingWithoutPiecesOnlyHidesTheFigure) {
    des->parts.clear();
    des->Des();
    EXPECT_EQ(des->isb, 1);
    EXPECT_FALSE(component<engine::SkinnedMeshRenderer>("Banana")->enabled());
    EXPECT_EQ(find("P1")->parent(), find("Banana"));
    EXPECT_TRUE(bodyOf(find("P1"))->isKinematic());
}

// A knock-over figure with a trigger around it, and a kinematic "Tranp" block that can be
// put into the trigger and taken out again.
std::string knockOverScene(int ns) {
    // The trigger reaches from -1 to 1 in x and z and from 0 to 2 in y, so the block is outside at
    // z = 20 and inside at (0, 1, 0). The limb has no gravity, so its speed comes from pushes
    // rather than from falling.
    return std::string(R"({"nodes": [
      {"name": "Block", "tag": "Tranp", "position": [0, 1, 20],
       "components": [{"type": "RigidBody", "isKinematic": true}, {"type": "BoxCollider", "size": [0.5, 0.5, 0.5]}]},
      {"name": "Figure", "position": [0, 0, 0],
       "components": [{"type": "BoxCollider", "isTrigger": true, "size": [2, 2, 2], "center": [0, 1, 0]},
                      {"type": "EnemyRag"}, {"type": "EnemyController", "ns": )") +
           std::to_string(ns) + R"(}],
       "children": [{"name": "Limb", "position": [0, 1, 0],
                     "components": [{"type": "RigidBody", "mass": 2, "useGravity": false}, {"type": "BoxCollider", "size": [0.2, 0.2, 0.2]}]}]}
    ]})";
}

class KnockOverTest : public BattleTest {};

TEST_F(KnockOverTest, FigureIsPushedBackOnceHoweverOftenTranpReachesIt) {
    load(knockOverScene(1));
    step();
    engine::Node* figure = find("Figure");
    EXPECT_EQ(figure->position(), Vec3{}); // ns: no shift
    engine::Node* block = find("Block");
    auto* limb = bodyOf(find("Limb"));
    // Each visit is a full entry and exit, with two steps after each move for the trigger to
    // notice it. A second push would bring the limb to about -120 instead of -60.
    for (int visit = 0; visit < 2; ++visit) {
        block->setPosition({0, 1, 0});
        steps(2);
        block->setPosition({0, 1, 20});
        steps(2);
    }
    EXPECT_EQ(figure->getComponent<game::EnemyController>()->isDie, 1);
    // -120 times the figure's forward (+z), on a body of mass 2.
    EXPECT_NEAR(limb->velocity().z, -60.0f, 0.5f);
}

// The figure's fate is drawn in the first step after loading, so a world per seed gives 60
// independent samples. With ns at 0 the figure may be shifted or removed, unlike the test above
// with ns at 1.
TEST(KnockOverPlacement, ShiftsWithinItsRangeOrLeavesOneFigureInFiveOut) {
    int removed = 0;
    float widestZ = 0.0f, widestX = 0.0f;
    std::set<std::int32_t> kept;
    for (std::uint64_t seed = 1; seed <= 60; ++seed) {
        SCOPED_TRACE(seed);
        BattleWorld world(seed);
        world.load(knockOverScene(0));
        world.step();
        engine::Node* figure = world.find("Figure");
        // A figure left out is already gone from the scene after one step, so there is no
        // controller to read and the seed is only counted.
        if (!figure) {
            ++removed;
            continue;
        }
        auto* ec = figure->getComponent<game::EnemyController>();
        // A figure that is still there must not have drawn 4. The set at the end holds 0 to 3,
        // which leaves one value in five for removal.
        EXPECT_NE(ec->rs, 4);
        EXPECT_LE(std::fabs(ec->rando), 4.5f);
        EXPECT_LE(std::fabs(ec->randox), 1.5f);
        // The scene places the figure at the origin, so its position is the shift itself: randox
        // along x, rando along z, and nothing in height.
        EXPECT_EQ(figure->position(), (Vec3{ec->randox, 0, ec->rando}));
        widestZ = std::max(widestZ, std::fabs(ec->rando));
        widestX = std::max(widestX, std::fabs(ec->randox));
        kept.insert(ec->rs);
    }
    // One in five of 60 seeds would be 12. The limits admit 4 to 24, wide enough for chance but
    // not for a figure that is always or never removed.
    EXPECT_GT(removed, 3);
    EXPECT_LT(removed, 25);
    // The draws reach out to the ends of their ranges: +-4.5 in z, +-1.5 in x, 0..3 kept.
    EXPECT_GT(widestZ, 4.0f);
    EXPECT_GT(widestX, 1.3f);
    // Set equality works both ways: every value from 0 to 3 turned up among the kept figures, and
    // no other did.
    EXPECT_EQ(kept, (std::set<std::int32_t>{0, 1, 2, 3}));
}

} // namespace
