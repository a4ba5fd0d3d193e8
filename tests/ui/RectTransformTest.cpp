/*
 * Checks how anchors, pivot, size and anchored position turn into world positions and rectangles,
 * and back again. The fixture loads a bare canvas, and the tests build elements under it in code.
 * Some results are read straight after a setter; others need a frame, since a child follows its
 * resized parent at the next layout. The canvas tests at the end check that it covers the 1080 by
 * 1920 screen whatever the scene file or code does to it.
 */
#include "engine/scene/Node.h"
#include "engine/ui/RectTransform.h"
#include "render/TestScene.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using common::Vec2;
using common::Vec3;

constexpr const char* kCanvas = R"({"nodes": [
  {"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"}]}
]})";

class RectTransformTest : public ::testing::Test {
protected:
    void SetUp() override {
        s = &testing_support::loadScene(rt, kCanvas);
        canvas = s->find("Canvas");
    }
    // Makes an element under the given parent. All of them bear the same name, so tests must hold
    // on to the returned pointer instead of looking them up.
    engine::RectTransform* element(engine::Node* parent, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 pos,
                                   Vec2 size) {
        engine::Node* n = s->createNode("Element", parent);
        // This local name hides the fixture's runtime for the rest of the function.
        auto* rt = n->addComponent<engine::RectTransform>();
        rt->setAnchorMin(anchorMin);
        rt->setAnchorMax(anchorMax);
        rt->setPivot(pivot);
        rt->setSizeOffset(size);
        rt->setAnchoredPosition(pos);
        return rt;
    }
    engine::Runtime rt;
    engine::Scene* s = nullptr;
    engine::Node* canvas = nullptr;
};

// The rectangle is given by its lower left corner and its size. The tolerance absorbs float
// rounding.
void expectRect(const engine::Rect& r, float x, float y, float w, float h) {
    EXPECT_NEAR(r.x, x, 0.01f);
    EXPECT_NEAR(r.y, y, 0.01f);
    EXPECT_NEAR(r.width, w, 0.01f);
    EXPECT_NEAR(r.height, h, 0.01f);
}

TEST_F(RectTransformTest, AnchorsPivotAndSizePlaceTheElementInScreenPixels) {
    struct Case {
        Vec2 anchorMin, anchorMax, pivot, pos, size;
        // Where the pivot ends up, as opposed to screen, which is the whole rectangle.
        Vec2 world;
        engine::Rect screen;
    };
    // The size is the span between the anchors plus the size offset. In the fifth case that is
    // 1080 - 100 = 980 by 1920 - 20 = 1900; the pivot sits at (540 + 5, 960 - 5) = (545, 955), so
    // the lower left corner is (545 - 490, 955 - 950) = (55, 5). The last case lies past the right
    // edge at 1080 and must not be clamped.
    const Case cases[] = {
        {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100}, {540, 960}, {490, 910, 100, 100}},
        {{1, 1}, {1, 1}, {1, 1}, {0, 0}, {200, 200}, {1080, 1920}, {880, 1720, 200, 200}},
        {{0, 0}, {0, 0}, {0, 0}, {10, 20}, {30, 40}, {10, 20}, {10, 20, 30, 40}},
        {{0, 0}, {1, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {540, 480}, {0, 0, 1080, 960}},
        {{0, 0}, {1, 1}, {0.5f, 0.5f}, {5, -5}, {-100, -20}, {545, 955}, {55, 5, 980, 1900}},
        {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {655, 300}, {100, 50}, {1195, 1260}, {1145, 1235, 100, 50}},
    };
    for (const Case& c : cases) {
        // No frame runs before the checks: the setters alone must give the right place.
        auto* e = element(canvas, c.anchorMin, c.anchorMax, c.pivot, c.pos, c.size);
        EXPECT_NEAR(e->worldPosition().x, c.world.x, 0.01f);
        EXPECT_NEAR(e->worldPosition().y, c.world.y, 0.01f);
        expectRect(e->worldRect(), c.screen.x, c.screen.y, c.screen.width, c.screen.height);
        EXPECT_EQ(e->anchoredPosition(), c.pos);
    }
}

TEST_F(RectTransformTest, NestedElementsLayOutInTheirParentsRectangle) {
    // The panel spans 100 to 500 both ways, so an element anchored to its upper right corner at
    // (-50, -50) sits at 450. Once the panel is 600 wide that corner is at x = 700, which gives
    // 650.
    auto* panel = element(canvas, {0, 0}, {0, 0}, {0, 0}, {100, 100}, {400, 400});
    auto* corner = element(&panel->node(), {1, 1}, {1, 1}, {0.5f, 0.5f}, {-50, -50}, {20, 20});
    EXPECT_NEAR(corner->worldPosition().x, 450.0f, 0.01f);
    EXPECT_NEAR(corner->worldPosition().y, 450.0f, 0.01f);

    // The parent grows, frames after both were placed: the child keeps its anchored
    // position and moves with the corner at the next layout.
    testing_support::frame(rt);
    panel->setSizeOffset({600, 400});
    testing_support::frame(rt);
    EXPECT_NEAR(corner->worldPosition().x, 650.0f, 0.01f);
    EXPECT_EQ(corner->anchoredPosition(), (Vec2{-50, -50}));
}

TEST_F(RectTransformTest, MovingTheNodeMovesTheAnchoredPosition) {
    auto* e = element(canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100});
    // The world position is turned back into an offset from the anchor at the canvas centre: (600
    // - 540, 1000 - 960) = (60, 40).
    e->node().setPosition({600, 1000, 0});
    EXPECT_EQ(e->anchoredPosition(), (Vec2{60, 40}));
    testing_support::frame(rt);
    EXPECT_EQ(e->node().position(), (Vec3{600, 1000, 0})) << "the layout pass keeps a moved node where it was put";
}

TEST_F(RectTransformTest, ANodeMovedFramesAfterItWasPlacedKeepsItsNewAnchoredPositionWhenItsParentGrows) {
    auto* panel = element(canvas, {0, 0}, {0, 0}, {0, 0}, {100, 100}, {400, 400});
    auto* corner = element(&panel->node(), {1, 1}, {1, 1}, {0.5f, 0.5f}, {-50, -50}, {20, 20});
    testing_support::frame(rt);
    testing_support::frame(rt);
    // The layout takes the place it was moved to as its anchored position in that frame...
    corner->node().setPosition({470, 450, 0});
    // The panel's corner is at 500, so x = 470 becomes an anchored x of -30. This frame has to
    // come before the resize, so that the offset is taken from the old corner.
    testing_support::frame(rt);
    // ...so a later resize of the parent moves it with the corner it is anchored to.
    panel->setSizeOffset({600, 400});
    testing_support::frame(rt);
    // The corner is now at 700, and 700 - 30 = 670. Had the old offset of -50 been kept, this
    // would be 650.
    EXPECT_NEAR(corner->worldPosition().x, 670.0f, 0.01f);
    EXPECT_EQ(corner->anchoredPosition(), (Vec2{-30, -50}));
}

TEST_F(RectTransformTest, AScorePopUpCopiedInTheWorldThenParentedTakesItsAnchoredPosition) {
    // A copy made at a 3D point, put under the canvas keeping that pose, then placed.
    engine::Node* popUp = s->createNode("PointText");
    popUp->addComponent<engine::RectTransform>()->setSizeOffset({300, 100});
    popUp->setPosition({1.5f, 2.0f, 8.0f});
    // The second argument keeps the world pose, so the node stays at its 3D point until an
    // anchored position is set.
    ASSERT_TRUE(popUp->setParent(canvas, true));
    EXPECT_EQ(popUp->position(), (Vec3{1.5f, 2.0f, 8.0f}));
    auto* rect = popUp->getComponent<engine::RectTransform>();
    rect->setAnchoredPosition({655, 300});
    testing_support::frame(rt);
    EXPECT_EQ(rect->anchoredPosition(), (Vec2{655, 300}));
    EXPECT_NEAR(popUp->position().x, 540 + 655, 0.01f);
    EXPECT_NEAR(popUp->position().y, 960 + 300, 0.01f);
    // The anchored height moves on its own, as a tween of it would.
    rect->setAnchoredPosition({655, 370});
    // Read without a frame in between: the setter moves the node at once.
    EXPECT_NEAR(popUp->position().y, 960 + 370, 0.01f);
}

TEST_F(RectTransformTest, ALineMadeAtTheOriginAndParentedKeepingItsPoseStaysThere) {
    auto* panel = element(canvas, {0, 0}, {1, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    engine::Node* line = s->createNode("RuntimeMeshLine_Canvas");
    line->addComponent<engine::RectTransform>();
    // The panel's centre is at (540, 480). Keeping the pose means that the line must not jump
    // there, neither now nor at the layout that follows.
    ASSERT_TRUE(line->setParent(&panel->node(), true));
    testing_support::frame(rt);
    EXPECT_EQ(line->position(), (Vec3{0, 0, 0}));
}

TEST_F(RectTransformTest, HitTestsHonourScale) {
    auto* e = element(canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100});
    // Unscaled, the element spans x from 490 to 590, so 589 is just inside and 620 outside. Scaled
    // by 2.5 about its centre it is 250 wide, from 415 to 665, and takes in 620.
    EXPECT_TRUE(e->containsScreenPoint({589, 960}));
    EXPECT_FALSE(e->containsScreenPoint({620, 960}));
    e->node().setLocalScale({2.5f, 2.5f, 2.5f});
    EXPECT_TRUE(e->containsScreenPoint({620, 960}));
    expectRect(e->worldRect(), 415, 835, 250, 250);
}

TEST(Canvas, CoversTheReferenceScreenWhereverTheSceneFilePutIt) {
    engine::Runtime rt;
    testing_support::loadScene(rt, R"({"nodes": [
      {"name": "Canvas", "position": [3, 4, 5], "scale": [2, 2, 2],
       "components": [{"type": "RectTransform"}, {"type": "Canvas"}]}]})");
    engine::Node* c = rt.scene()->find("Canvas");
    // Half of 1080 by 1920, read without the test running a frame. Both the position and the scale
    // in the file are overruled; the scale would otherwise double the rectangle checked next.
    EXPECT_EQ(c->position(), (Vec3{540, 960, 0}));
    expectRect(c->getComponent<engine::RectTransform>()->worldRect(), 0, 0, 1080, 1920);
}

} // namespace

TEST(Canvas, IsPutBackOverTheScreenWhenCodeMovesOrReshapesIt) {
    struct Case {
        const char* name;
        std::function<void(engine::Node& canvas)> change;
    };
    const Case cases[] = {
        {"moved", [](engine::Node& c) { c.setPosition({3, 4, 5}); }},
        {"scaled", [](engine::Node& c) { c.setLocalScale({2, 2, 2}); }},
        {"moved twice in a frame", [](engine::Node& c) {
             // Two changes before one frame; putting the canvas back must undo both, not just the
             // last.
             c.setLocalScale({2, 2, 2});
             c.setPosition({3, 4, 5});
         }},
        {"its parent moved", [](engine::Node& c) { c.parent()->setPosition({3, 4, 5}); }},
        {"resized", [](engine::Node& c) { c.getComponent<engine::RectTransform>()->setSizeOffset({10, 10}); }},
        {"anchored elsewhere", [](engine::Node& c) { c.getComponent<engine::RectTransform>()->setAnchorMin({0, 0}); }},
    };
    // Changed once, and changed again once put back (with nothing reading its pose between).
    for (const Case& k : cases)
        for (int times = 1; times <= 2; ++times) {
            SCOPED_TRACE(std::string(k.name) + " " + std::to_string(times) + " times");
            engine::Runtime rt;
            // Holder is there so that the canvas has a parent, which one of the cases moves.
            testing_support::loadScene(rt, R"({"nodes": [{"name": "Holder", "children": [
              {"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"}]}]}]})");
            engine::Node* c = rt.scene()->find("Canvas");
            // The canvas settles first, so that each change is made to one already in place.
            testing_support::frame(rt);
            // The second round makes the same change after the canvas was put back. It fails if
            // changes are noticed only once, or only after somebody has read the pose.
            for (int i = 0; i < times; ++i) {
                k.change(*c);
                testing_support::frame(rt);
            }
            EXPECT_EQ(c->position(), (Vec3{540, 960, 0}));
            expectRect(c->getComponent<engine::RectTransform>()->worldRect(), 0, 0, 1080, 1920);
        }
}
