#include "engine/render/MeshRenderer.h"
#include "engine/scene/Node.h"
#include "engine/scene/Registry.h"
#include "render/TestScene.h"

#include <gtest/gtest.h>

namespace {

class VisibilityCounter : public engine::Component {
public:
    int seen = 0;
    void onBecameVisible() override { ++seen; }
};
const auto reg = engine::registerComponent<VisibilityCounter>("TestVisibilityCounter");
// Has only the engine's empty hook: hears of nothing.
class InheritedCounter final : public engine::Component {};
// Hears through the hook its base class overrides.
class DerivedCounter final : public VisibilityCounter {};

// The camera looks along +z from z = -10; the marker starts far off to the side, the
// plain cube (with nothing on it that hears of sightings) in full view.
constexpr const char* kScene = R"({"nodes": [
  {"name": "Cam", "position": [0, 0, -10], "components": [{"type": "Camera", "farClip": 100}]},
  {"name": "Marker", "position": [100, 0, 0], "components": [
    {"type": "MeshHolder", "mesh": "cube"}, {"type": "MeshRenderer"}, {"type": "TestVisibilityCounter"}]},
  {"name": "Plain", "position": [0, 0, 0], "components": [{"type": "MeshHolder", "mesh": "cube"}, {"type": "MeshRenderer"}]}
]})";

class BecameVisible : public ::testing::Test {
protected:
    void SetUp() override {
        testing_support::loadScene(rt, kScene);
        marker = rt.scene()->find("Marker");
        counter = marker->getComponent<VisibilityCounter>();
    }
    void moveTo(common::Vec3 p) {
        marker->setPosition(p);
        testing_support::frame(rt);
    }
    engine::Runtime rt;
    engine::Node* marker = nullptr;
    VisibilityCounter* counter = nullptr;
};

TEST_F(BecameVisible, FiresOnEachChangeFromUnseenToSeenWithoutAnyDrawing) {
    testing_support::frame(rt);
    EXPECT_EQ(counter->seen, 0);
    moveTo({0, 0, 0});
    EXPECT_EQ(counter->seen, 1);
    EXPECT_TRUE(marker->getComponent<engine::MeshRenderer>()->isVisible());
    moveTo({0.5f, 0, 0});
    EXPECT_EQ(counter->seen, 1) << "staying in view is not a new sighting";
    moveTo({0, 0, -20});
    EXPECT_EQ(counter->seen, 1) << "behind the camera";
    moveTo({0, 0, 5});
    EXPECT_EQ(counter->seen, 2);
    moveTo({0, 0, 200});
    moveTo({0, 0, 5});
    EXPECT_EQ(counter->seen, 3) << "beyond the far plane and back";
}

TEST_F(BecameVisible, EdgesOfTheViewCount) {
    // The cube's back face is 10.5 from the camera, where the view reaches
    // 10.5 * tan(30 deg) = 6.06 above the axis: its lower edge must stay under that.
    moveTo({0, 6.7f, 0});
    EXPECT_EQ(counter->seen, 0);
    moveTo({0, 6.4f, 0});
    EXPECT_EQ(counter->seen, 1);
}

TEST_F(BecameVisible, DisabledRenderersAndCamerasSeeNothing) {
    auto* renderer = marker->getComponent<engine::MeshRenderer>();
    renderer->setEnabled(false);
    moveTo({0, 0, 0});
    EXPECT_EQ(counter->seen, 0);
    renderer->setEnabled(true);
    testing_support::frame(rt);
    EXPECT_EQ(counter->seen, 1);

    rt.scene()->find("Cam")->setActive(false);
    moveTo({100, 0, 0});
    moveTo({0, 0, 0});
    EXPECT_EQ(counter->seen, 1) << "no live camera, no sighting";
}

TEST_F(BecameVisible, OnlyRenderersWithSomeoneToTellAreWatched) {
    engine::Node* plain = rt.scene()->find("Plain");
    auto* renderer = plain->getComponent<engine::MeshRenderer>();
    plain->addComponent<InheritedCounter>();
    testing_support::frame(rt);
    EXPECT_FALSE(renderer->isVisible()) << "nothing on the node hears of it";

    // A listener added at run time, through a class that inherits the hook from its own base.
    auto* late = plain->addComponent<DerivedCounter>();
    testing_support::frame(rt);
    testing_support::frame(rt);
    EXPECT_TRUE(renderer->isVisible());
    EXPECT_EQ(late->seen, 1);

    rt.scene()->destroy(late);
    testing_support::frame(rt);
    EXPECT_FALSE(renderer->isVisible()) << "its only listener is gone";
}

} // namespace
