/*
 * Checks a scene's tree of nodes: world poses worked out from local values and parents, moves
 * between parents, lookup by name or component type, and destruction in two stages. The scenes are
 * made without a runtime, so no frame runs, and a test that wants destroyed nodes released calls
 * endOfFrame itself. Poses are compared with a tolerance, lookups by pointer, since several nodes
 * may share a name.
 */
#include "support/ExpectNear.h"
#include "engine/core/Log.h"
#include "engine/scene/Registry.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

namespace {

using common::Quat;
using common::Vec3;
using engine::Node;
using engine::Scene;

using testing_support::expectNear;

// Compares what the rotations do to the three axes and not their four numbers, because a
// quaternion and its negation stand for the same rotation.
void expectSameRotation(Quat a, Quat b) {
    for (Vec3 v : {Vec3::right(), Vec3::up(), Vec3::forward()}) expectNear(a * v, b * v);
}

class Marker final : public engine::Component {
public:
    int destroyed = 0;
    int disabled = 0;
    void onDisable() override { ++disabled; }
    void onDestroy() override { ++destroyed; }
};
class OtherMarker final : public engine::Component {};
const auto regMarker = engine::registerComponent<Marker>("TestMarker");
const auto regOther = engine::registerComponent<OtherMarker>("TestOtherMarker");

TEST(Transform, WorldPoseComesFromTheParentsAndWritesBackToLocal) {
    Scene s("t", nullptr);
    Node* parent = s.createNode("Parent");
    parent->setPosition({1, 2, 3});
    parent->setRotation(Quat::euler(0, 90, 0)); // +x turns to -z
    parent->setLocalScale({2, 2, 2});
    Node* child = s.createNode("Child", parent);
    child->setLocalPosition({1, 0, 0});
    child->setLocalRotation(Quat::euler(0, 0, 90));

    // Scale, then rotation, then translation: (1, 0, 0) doubles to (2, 0, 0), turns to (0, 0, -2),
    // and added to (1, 2, 3) gives (1, 2, 1).
    expectNear(child->position(), {1, 2, 1});
    expectSameRotation(child->rotation(), Quat::euler(0, 90, 0) * Quat::euler(0, 0, 90));
    expectNear(child->worldScale(), {2, 2, 2});
    expectNear(child->forward(), child->rotation() * Vec3::forward());
    expectNear(parent->inverseTransformPoint(parent->transformPoint({3, -1, 2})), {3, -1, 2});

    // Taken before the world setters are used, since writing a world pose has to raise the version
    // too.
    const auto version = child->transformVersion();
    child->setPosition({5, 6, 7});
    expectNear(child->position(), {5, 6, 7});
    // The way back to local: (5, 6, 7) less the parent's (1, 2, 3) is (4, 4, 4), turned back by 90
    // degrees it is (-4, 4, 4), and halved by the scale (-2, 2, 2).
    expectNear(child->localPosition(), {-2.0f, 2.0f, 2.0f});
    child->setEulerAngles({10, 20, 30});
    expectNear(child->eulerAngles(), {10, 20, 30}, 1e-3f);
    EXPECT_GT(child->transformVersion(), version);
    EXPECT_EQ(child->root(), parent);
}

// World poses are kept between reads: every later change above a node must still reach it.
TEST(Transform, AWorldPoseReadEarlierFollowsEveryLaterChangeAboveIt) {
    Scene s("t", nullptr);
    Node* root = s.createNode("Root");
    Node* middle = s.createNode("Middle", root);
    Node* leaf = s.createNode("Leaf", middle);
    Node* other = s.createNode("Other");
    middle->setLocalPosition({0, 1, 0});
    leaf->setLocalPosition({0, 0, 1});
    other->setPosition({100, 0, 0});
    // This read matters beyond its value: it makes the leaf keep a world pose, which the changes
    // below must then outdate.
    expectNear(leaf->position(), {0, 1, 1});

    root->setPosition({10, 0, 0});
    expectNear(leaf->position(), {10, 1, 1});
    root->setLocalScale({2, 2, 2});
    // The parent's scale stretches the offsets below it but not its own position: (10, 0, 0) plus
    // twice (0, 1, 1).
    expectNear(leaf->position(), {10, 2, 2});
    expectNear(leaf->worldScale(), {2, 2, 2});
    root->setRotation(Quat::euler(0, 90, 0)); // +z turns to +x
    expectNear(leaf->position(), {12, 2, 0});

    // The middle read again on its own, then the root moved: the leaf, left stale by the
    // middle's change, must not be taken for fresh.
    middle->setLocalPosition({0, 2, 0});
    // Reading the middle refreshes it alone. Its height is 2 doubled by the root's scale, so 4,
    // while the leaf still holds a pose from before the middle moved.
    expectNear(middle->position(), {10, 4, 0});
    root->setPosition({20, 0, 0});
    expectNear(leaf->position(), {22, 4, 0});

    ASSERT_TRUE(middle->setParent(other, false));
    // With false the local values stay, so the old root's turn and doubling are gone: (100, 0, 0)
    // + (0, 2, 0) + (0, 0, 1).
    expectNear(leaf->position(), {100, 2, 1});
    ASSERT_TRUE(middle->setParent(nullptr, false));
    expectNear(leaf->position(), {0, 2, 1});
    s.destroy(middle);
    // A destroyed node still answers for its pose until the end of the frame.
    expectNear(middle->position(), {0, 2, 0});
}

TEST(Parenting, KeepsTheWorldPoseOrTheLocalValues) {
    for (bool keep : {true, false}) {
        SCOPED_TRACE(keep);
        Scene s("t", nullptr);
        Node* parent = s.createNode("Parent");
        parent->setPosition({0, 10, 0});
        parent->setRotation(Quat::euler(0, 0, 45));
        parent->setLocalScale({2, 1, 1});
        Node* n = s.createNode("N");
        n->setPosition({1, 1, 1});
        n->setRotation(Quat::euler(0, 30, 0));
        ASSERT_TRUE(n->setParent(parent, keep));
        ASSERT_EQ(n->parent(), parent);
        ASSERT_EQ(parent->children().back(), n);
        if (keep) {
            expectNear(n->position(), {1, 1, 1});
            expectSameRotation(n->rotation(), Quat::euler(0, 30, 0));
        } else {
            expectNear(n->localPosition(), {1, 1, 1});
            expectSameRotation(n->localRotation(), Quat::euler(0, 30, 0));
            expectNear(n->localScale(), {1, 1, 1});
        }
        // Back to the root keeping the world pose: the world values survive the round trip.
        const Vec3 world = n->position();
        ASSERT_TRUE(n->setParent(nullptr));
        expectNear(n->position(), world);
        EXPECT_EQ(s.roots().back(), n);
    }
}

TEST(Parenting, RefusesCyclesOtherScenesAndDestroyedNodes) {
    engine::LogCapture log;
    Scene s("t", nullptr);
    Scene other("o", nullptr);
    Node* a = s.createNode("A");
    Node* b = s.createNode("B", a);
    Node* c = s.createNode("C");
    Node* stranger = other.createNode("Stranger");
    // Three refusals: a node under itself, under its own descendant, and under a node of another
    // scene. A cycle would leave walks up or down the tree without an end.
    EXPECT_FALSE(a->setParent(a));
    EXPECT_FALSE(a->setParent(b));
    EXPECT_FALSE(a->setParent(stranger));
    EXPECT_TRUE(log.contains("cannot parent 'A' under 'B'"));
    EXPECT_EQ(a->parent(), nullptr);
    EXPECT_EQ(b->parent(), a);

    s.destroy(b);
    EXPECT_FALSE(b->setParent(c));
    EXPECT_FALSE(c->setParent(b));
    EXPECT_TRUE(c->children().empty());
    EXPECT_TRUE(a->children().empty());
    // Releasing b must not disturb c: had a refused call still linked the two, c would now list a
    // node that is gone.
    s.endOfFrame();
    EXPECT_TRUE(c->children().empty());
}

TEST(Find, TakesTheFirstActiveNodeInHierarchyOrder) {
    Scene s("t", nullptr);
    Node* hidden = s.createNode("Hidden");
    Node* hiddenX = s.createNode("X", hidden);
    Node* b = s.createNode("B");
    Node* bChild = s.createNode("Mid", b);
    Node* deepX = s.createNode("X", bChild);
    Node* laterX = s.createNode("X");
    // Only the parent is switched off. The X below it keeps its own flag but counts as inactive,
    // so find passes it over.
    hidden->setActive(false);

    EXPECT_EQ(s.find("X"), deepX); // depth first, before a later root
    EXPECT_EQ(s.findIncludingInactive("X"), hiddenX);
    bChild->setActive(false);
    EXPECT_EQ(s.find("X"), laterX);
    EXPECT_EQ(s.find("Nope"), nullptr);
    // isActive takes the ancestors into account, isActiveSelf reads the node's own flag alone.
    EXPECT_FALSE(deepX->isActive());
    EXPECT_TRUE(deepX->isActiveSelf());
}

TEST(Destroy, IsAbsentAtOnceAndReleasedAtTheEndOfTheFrame) {
    Scene s("t", nullptr);
    Node* parent = s.createNode("Parent");
    Node* child = s.createNode("Child", parent);
    auto* marker = child->addComponent<Marker>();
    const engine::Ref<Node> childRef(child);
    const engine::Ref<Marker> markerRef(marker);
    // Destroyed nodes stay in this count until endOfFrame, which then takes off two: the parent
    // and its child.
    const std::size_t before = s.nodeCount();

    s.destroy(parent);
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(markerRef);
    EXPECT_EQ(s.findIncludingInactive("Child"), nullptr);
    EXPECT_TRUE(s.roots().empty());
    EXPECT_EQ(marker->destroyed, 1); // the memory is still there until the frame ends
    EXPECT_EQ(s.nodeCount(), before);
    s.destroy(parent); // twice is harmless
    EXPECT_EQ(marker->destroyed, 1);
    s.endOfFrame();
    EXPECT_EQ(s.nodeCount(), before - 2);
    // The raw marker pointer is not touched after endOfFrame, as its memory is gone by then. The
    // reference may still be asked and stays empty.
    EXPECT_FALSE(childRef);
}

TEST(Components, AreFoundOnTheNodeInItsSubtreeAndAncestors) {
    Scene s("t", nullptr);
    Node* root = s.createNode("Root");
    Node* a = s.createNode("A", root);
    Node* a1 = s.createNode("A1", a);
    Node* b = s.createNode("B", root);
    auto* deep = a1->addComponent<Marker>();
    auto* onB = b->addComponent<Marker>();
    auto* onRoot = root->addComponent<OtherMarker>();

    EXPECT_EQ(root->getComponent<Marker>(), nullptr);
    EXPECT_EQ(root->getComponentInSubtree<Marker>(), deep); // depth first: A's subtree before B
    EXPECT_EQ(root->getComponentsInSubtree<Marker>(), (std::vector<Marker*>{deep, onB}));
    EXPECT_EQ(a1->getComponentInAncestors<OtherMarker>(), onRoot);
    // The search through the ancestors begins at the node itself, so a1 finds its own marker.
    EXPECT_EQ(a1->getComponentInAncestors<Marker>(), deep);

    a->setActive(false);
    EXPECT_EQ(root->getComponentInSubtree<Marker>(), onB);
    EXPECT_EQ(root->getComponentInSubtree<Marker>(true), deep);
    EXPECT_EQ(a1->getComponentInSubtree<Marker>(), deep); // the node itself always counts

    // Only the component goes, and its node b stays. The other marker sits below the inactive A,
    // so the search from the root finds nothing.
    s.destroy(onB);
    EXPECT_EQ(root->getComponentInSubtree<Marker>(), nullptr);
    EXPECT_EQ(b->getComponents<Marker>().size(), 0u);
    Node* byName = s.createNode("ByName");
    EXPECT_NE(byName->addComponentByName("TestMarker"), nullptr);
    EXPECT_EQ(byName->addComponentByName("NoSuchComponent"), nullptr);
    EXPECT_STREQ(byName->getComponent<Marker>()->typeName(), "TestMarker");
}

TEST(Layers, AreClampedTo0Through31) {
    Scene s("t", nullptr);
    Node* n = s.createNode("N");
    // Values out of range move to the nearest end, -1 to 0 and 40 to 31, and one in range stays as
    // it is.
    for (auto [in, want] : {std::pair{3, 3}, {-1, 0}, {40, 31}}) {
        n->setLayer(in);
        EXPECT_EQ(n->layer(), want);
    }
    EXPECT_EQ(n->tag(), "");
}

} // namespace
