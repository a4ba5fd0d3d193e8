/*
 * Checks which element receives pointer events, and in what order. Recorder components write each
 * hook they get into one shared journal, which tests compare with an expected list. Input is fed
 * one frame at a time: a raycast finds the topmost target, the nearest handler at or above it gets
 * the events, and a press stays tied to its element until release. The last test keeps the pointer
 * still and changes the UI instead.
 */
#include "engine/scene/Node.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/scene/Registry.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerEvent.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"
#include "render/TestScene.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using common::Vec2;

// Every pointer hook, as "node:kind", into one shared journal so that order shows.
std::vector<std::string> journal;

class PointerRecorder final : public engine::Component {
public:
    void onPointerDown(const engine::PointerEvent& e) override { note("down", e); }
    void onPointerUp(const engine::PointerEvent& e) override { note("up", e); }
    void onPointerEnter(const engine::PointerEvent& e) override { note("enter", e); }
    void onPointerExit(const engine::PointerEvent& e) override { note("exit", e); }
    // A copy of the latest event, kept so that a test can read its positions after the frame is
    // over.
    engine::PointerEvent last;

private:
    void note(const char* kind, const engine::PointerEvent& e) {
        last = e;
        journal.push_back(node().name() + ":" + kind);
    }
};
const auto reg = engine::registerComponent<PointerRecorder>("TestPointerRecorder");

// Back: a panel over the left half. Front: a square over the middle of it, drawn later.
// Label: a child picture of Front with no handler of its own. Ghost: on top of all, but
// not a raycast target.
constexpr const char* kScene = R"({"nodes": [
  {"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"}], "children": [
    {"name": "Back", "components": [
      {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0.5, 1], "sizeOffset": [0, 0]},
      {"type": "Image"}, {"type": "TestPointerRecorder"}]},
    {"name": "Front", "components": [
      {"type": "RectTransform", "anchoredPosition": [-270, 0], "sizeOffset": [200, 200]},
      {"type": "Image"}, {"type": "TestPointerRecorder"}],
     "children": [{"name": "Label", "components": [
      {"type": "RectTransform", "sizeOffset": [100, 50]}, {"type": "Text", "text": "hi"}]}]},
    {"name": "Ghost", "components": [
      {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeOffset": [0, 0]},
      {"type": "Image", "raycastTarget": false}, {"type": "TestPointerRecorder"}]}
  ]}
]})";

// Points in the 1080 by 1920 canvas, with y counted from the bottom. Front is centred at 540 - 270
// = 270 and covers 170 to 370 by 860 to 1060, so the first point is its centre, with Label there
// too. Back covers x from 0 to 540. The third point lies under Ghost alone, which is no raycast
// target.
constexpr Vec2 kOnFront{270, 960};
constexpr Vec2 kOnBackOnly{100, 300};
constexpr Vec2 kOnNothing{900, 300};

class PointerRouting : public ::testing::Test {
protected:
    // The journal outlives each fixture, so it is emptied first. The frame lets the scene settle
    // before any pointer input arrives.
    void SetUp() override {
        journal.clear();
        testing_support::loadScene(rt, kScene);
        testing_support::frame(rt);
    }
    // Each of these three helpers runs a frame of its own, so two calls are never merged into one
    // frame. The release takes no point: it happens wherever the pointer was last.
    void down(Vec2 p) { testing_support::frameWith(rt, [&](engine::Input& in) { in.pointerDown(p); }); }
    void move(Vec2 p) { testing_support::frameWith(rt, [&](engine::Input& in) { in.pointerMove(p); }); }
    void up() { testing_support::frameWith(rt, [&](engine::Input& in) { in.pointerUp(); }); }
    // Hands over the journal and leaves it empty, so each check sees only what came after the one
    // before it.
    std::vector<std::string> take() { return std::exchange(journal, {}); }
    engine::Runtime rt;
};

using Journal = std::vector<std::string>;

TEST_F(PointerRouting, ThePressGoesToTheTopmostTargetAndItsReleaseToTheSameOneAnywhere) {
    down(kOnFront);
    EXPECT_EQ(take(), (Journal{"Front:enter", "Front:down"}));
    // Leaving the pressed element reports the exit at once, but does not end the press.
    move(kOnNothing);
    EXPECT_EQ(take(), (Journal{"Front:exit"}));
    up();
    EXPECT_EQ(take(), (Journal{"Front:up"})) << "released away from it, still the pressed element's";
}

// The second move to the same point must add nothing. Front is entered but never gets a down or an
// up, because the press began on Back and is released there. When a finger is lifted over the
// element, its exit comes after its up.
TEST_F(PointerRouting, EnterAndExitFollowThePointerAndALiftedFingerLeaves) {
    down(kOnBackOnly);
    move(kOnFront);
    move(kOnFront);
    move(kOnBackOnly);
    move(kOnNothing);
    up();
    EXPECT_EQ(take(), (Journal{"Back:enter", "Back:down", "Back:exit", "Front:enter", "Front:exit", "Back:enter",
                               "Back:exit", "Back:up"}));
    down(kOnFront);
    up();
    EXPECT_EQ(take(), (Journal{"Front:enter", "Front:down", "Front:up", "Front:exit"}));
}

TEST_F(PointerRouting, APictureWithoutHandlersPassesThePointerToItsParent) {
    // The label sits in the middle of Front, on top of it.
    down(kOnFront);
    up();
    EXPECT_EQ(take(), (Journal{"Front:enter", "Front:down", "Front:up", "Front:exit"}));
    auto& ui = rt.scene()->system<engine::UISystem>();
    // The raycast itself stops at Label, the topmost graphic. Climbing from there to the nearest
    // node with a handler is a separate step, and it is what gives the events to Front.
    engine::Graphic* hit = ui.raycast(kOnFront);
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->node().name(), "Label");
    EXPECT_EQ(engine::UISystem::handlerFor(hit->node())->name(), "Front");
}

TEST_F(PointerRouting, PressAndReleaseInOneFrameMakeAFullClick) {
    // Both inputs land in the same frame; neither may swallow the other, and the order must be
    // that of a slow click.
    testing_support::frameWith(rt, [](engine::Input& in) {
        in.pointerDown(kOnBackOnly);
        in.pointerUp();
    });
    EXPECT_EQ(take(), (Journal{"Back:enter", "Back:down", "Back:up", "Back:exit"}));
}

TEST_F(PointerRouting, EventsCarryThePositionAndThePressPosition) {
    down(kOnBackOnly);
    move({120, 310});
    up();
    const auto* back = rt.scene()->find("Back")->getComponent<PointerRecorder>();
    // The latest event is the exit that follows the release. It still carries the last position of
    // the pointer, (120, 310), beside the point where the press began.
    EXPECT_EQ(back->last.position, (Vec2{120, 310}));
    EXPECT_EQ(back->last.pressPosition, kOnBackOnly);
}

TEST_F(PointerRouting, ADestroyedPressTargetGetsNothingAndNothingBreaks) {
    down(kOnFront);
    take();
    // Destroyed while it holds both the press and the hover. No exit or up is recorded for Front,
    // and Back gets no up either, since the press never was its own.
    rt.scene()->destroy(rt.scene()->find("Front"));
    move(kOnBackOnly);
    up();
    EXPECT_EQ(take(), (Journal{"Back:enter", "Back:exit"}));
}

TEST_F(PointerRouting, AnElementPutLastInTheHierarchyIsHitFirst) {
    // A full-screen group after everything else, in place frames before Back moves into it.
    engine::Node* late = rt.scene()->createNode("Late", rt.scene()->find("Canvas"));
    auto* group = late->addComponent<engine::RectTransform>();
    group->setAnchorMin({0, 0});
    group->setAnchorMax({1, 1});
    group->setSizeOffset({0, 0});
    // Late has no graphic, so Front is still hit here. This click also runs frames with Late in
    // place, so the move below has to alter an order that is already in use.
    down(kOnFront);
    up();
    take();
    // Now Back covers Front.
    ASSERT_TRUE(rt.scene()->find("Back")->setParent(late));
    down(kOnFront);
    EXPECT_EQ(take(), (Journal{"Back:enter", "Back:down"}));
}

TEST_F(PointerRouting, InactiveElementsAreNotHit) {
    // Label lies over the same point and goes out of play with its parent; otherwise the hit would
    // climb back to Front.
    rt.scene()->find("Front")->setActive(false);
    down(kOnFront);
    EXPECT_EQ(take(), (Journal{"Back:enter", "Back:down"}));
}

} // namespace

// The element under a pointer that does not move is found again only when the UI changed:
// every kind of change that can put another element under it must be seen.
TEST(PointerOverAChangingUI, AStillPointerFollowsWhatComesUnderIt) {
    using Scene = engine::Scene;
    auto rectOf = [](Scene& s, const char* name) { return s.find(name)->getComponent<engine::RectTransform>(); };
    // A new element becomes the last child of its parent, so it lies over the earlier ones. Its
    // rectangle is returned for the caller to place.
    auto addElement = [](Scene& s, const char* name, engine::Node* parent) {
        engine::Node* n = s.createNode(name, parent);
        auto* rect = n->addComponent<engine::RectTransform>();
        n->addComponent<engine::Image>();
        n->addComponent<PointerRecorder>();
        return rect;
    };
    struct Case {
        const char* name;
        Vec2 pointer;
        // Optional preparation, run before the first frame. The change comes later, once the
        // pointer has come to rest, and expected lists just the events it causes.
        std::function<void(Scene&)> before;
        std::function<void(Scene&)> change;
        Journal expected;
    };
    // Moved to 270, Front spans x from 710 to 910, away from the pointer at 270. Shrunk by 500,
    // Back is 540 - 500 = 40 wide and no longer reaches x = 100. In the handler case no Back:exit
    // is expected: with its recorder off, Front still blocks Back, and the climb goes on to its
    // parents, not to what lies beneath.
    const Case cases[] = {
        {"a button appears under it", kOnFront, nullptr,
         [&](Scene& s) { addElement(s, "Popup", s.find("Canvas"))->setAnchoredPosition({-270, 0}); },
         {"Front:exit", "Popup:enter"}},
        {"the element moves away", kOnFront, nullptr,
         [&](Scene& s) { rectOf(s, "Front")->setAnchoredPosition({270, 0}); }, {"Front:exit", "Back:enter"}},
        {"an element shrinks away from it", kOnBackOnly, nullptr,
         [&](Scene& s) { rectOf(s, "Back")->setSizeOffset({-500, 0}); }, {"Back:exit"}},
        {"a picture on top becomes a target", kOnFront, nullptr,
         [](Scene& s) { s.find("Ghost")->getComponent<engine::Image>()->raycastTarget = true; },
         {"Front:exit", "Ghost:enter"}},
        {"its element gets a handler", kOnFront,
         [](Scene& s) { s.find("Front")->getComponent<PointerRecorder>()->setEnabled(false); },
         [](Scene& s) { s.find("Front")->getComponent<PointerRecorder>()->setEnabled(true); }, {"Front:enter"}},
        {"a canvas is sorted over it", kOnFront,
         [&](Scene& s) {
             engine::Node* over = s.createNode("Over");
             over->addComponent<engine::RectTransform>();
             // The order goes from -1 to 1 so that this canvas passes from beneath the main one to
             // above it. Nothing else about it changes.
             over->addComponent<engine::Canvas>()->sortingOrder = -1;
             auto* cover = addElement(s, "Cover", over);
             cover->setAnchorMin({0, 0});
             cover->setAnchorMax({1, 1});
             cover->setSizeOffset({0, 0});
         },
         [](Scene& s) { s.find("Over")->getComponent<engine::Canvas>()->sortingOrder = 1; },
         {"Front:exit", "Cover:enter"}},
    };
    // A mouse resting there (the pointer is known without a press), or a finger held still.
    for (const bool held : {false, true})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (held ? ", held" : ", hovering"));
            // A new runtime for each case, so that no change leaks into the next one.
            engine::Runtime rt;
            Scene& scene = testing_support::loadScene(rt, kScene);
            // An empty function object must not be called; it would throw.
            if (c.before) c.before(scene);
            testing_support::frame(rt);
            testing_support::frameWith(rt, [&](engine::Input& in) {
                if (held) in.pointerDown(c.pointer);
                else in.pointerMove(c.pointer);
            });
            // A frame without input lets the arrival finish, so that its enter and down are in the
            // journal before it is cleared.
            testing_support::frame(rt);
            journal.clear();
            c.change(scene);
            // This frame has no input either, so whatever is recorded comes from the change. The
            // same list is expected whether the pointer hovers or is held.
            testing_support::frame(rt);
            EXPECT_EQ(journal, c.expected);
        }
}
