/*
 * Checks an event whose listeners come from two places: bindings written in scene text, which name
 * a target path, a component type and a method, and lambdas added from code. The text is loaded
 * and the event fired, then the owning node is copied and the copy's event fired, so the received
 * calls show which consumer a binding reached. The steps build on one another, as the counts carry
 * over from one to the next.
 */
#include "engine/scene/Event.h"
#include "engine/scene/Registry.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneLoader.h"

#include <gtest/gtest.h>

namespace {

// A drawing capture's finish event and its consumer, in miniature.
class Capture final : public engine::Component {
public:
    engine::Event<engine::Node*, int> finished;
    // Puts the event among the component's fields under the key the scene text uses, which is how
    // the loader can fill in its bindings.
    void fields(engine::FieldVisitor& v) override { v.field("finished", finished); }
};
class Consumer final : public engine::Component {
public:
    std::vector<std::pair<engine::Node*, int>> got;
    void LineCreated(engine::Node* n, int points) { got.emplace_back(n, points); }
};
const auto regCapture = engine::registerComponent<Capture>("TestCapture");
const auto regConsumer =
    engine::registerComponent<Consumer>("TestConsumer").method("LineCreated", &Consumer::LineCreated);

TEST(Event, BindingsFollowACopyAndCodeListenersDoNot) {
    constexpr const char* kScene = R"({"nodes": [
      {"name": "Board", "components": [
        {"type": "TestCapture", "finished": [{"target": "Board/Legs", "component": "TestConsumer", "method": "LineCreated"}]}],
       "children": [{"name": "Legs", "components": [{"type": "TestConsumer"}]}]}
    ]})";
    auto r = engine::SceneLoader::loadSceneFromText(kScene, "event.json", "event", nullptr);
    ASSERT_TRUE(r.scene) << r.error;
    engine::Scene& s = *r.scene;
    engine::Node* board = s.find("Board");
    auto* capture = board->getComponent<Capture>();
    auto* legs = board->findChild("Legs")->getComponent<Consumer>();
    int codeCalls = 0;
    capture->finished.addListener([&](engine::Node*, int) { ++codeCalls; });

    capture->finished.invoke(board, 3);
    ASSERT_EQ(legs->got.size(), 1u);
    EXPECT_EQ(legs->got[0], std::make_pair(board, 3));
    EXPECT_EQ(codeCalls, 1);

    engine::Node* copy = s.instantiate(*board);
    auto* copyCapture = copy->getComponent<Capture>();
    auto* copyLegs = copy->findChild("Legs")->getComponent<Consumer>();
    copyCapture->finished.invoke(copy, 5);
    EXPECT_EQ(legs->got.size(), 1u); // remapped to the copy's own consumer
    ASSERT_EQ(copyLegs->got.size(), 1u);
    EXPECT_EQ(copyLegs->got[0].second, 5);
    EXPECT_EQ(codeCalls, 1);

    // copyLegs can still be read below, because a destroyed object keeps its memory until the
    // scene's endOfFrame, which is not called here.
    s.destroy(copy->findChild("Legs"));
    copyCapture->finished.invoke(copy, 6); // the destroyed listener is skipped
    EXPECT_EQ(copyLegs->got.size(), 1u);
}

} // namespace
