// The drawn-legs stage loaded from the game's own scene file and played in process, with the
// same pointer scripts as on the command line, to count what the strokes leave behind.

#include "drawing/CanvasLine.h"
#include "drawing/MeshMaker.h"
#include "engine/core/Input.h"
#include "engine/core/Runtime.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<engine::Node*> nodesNamed(engine::Scene& scene, const std::string& name) {
    std::vector<engine::Node*> out;
    for (engine::Node* root : scene.roots())
        root->walk(true, [&](const engine::Node& n) {
            if (n.name() == name) out.push_back(const_cast<engine::Node*>(&n));
            return true;
        });
    return out;
}

class DrawWalkerStage : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(rt.loadSceneNow("draw_walker"), ""); }
    // Plays the frames of a pointer script, as the executable does.
    void play(const std::string& text, long long frames) {
        std::string error;
        auto script = engine::InputScript::parse(text, error);
        ASSERT_TRUE(script) << error;
        for (long long f = 0; f < frames; ++f) {
            rt.input().beginFrame();
            script->apply(f, rt.input());
            rt.frame(1.0f / 60.0f);
        }
    }
    engine::Scene& scene() { return *rt.scene(); }
    // The legs now in the scene, with the pivots they hang from.
    std::vector<std::pair<engine::Node*, engine::Node*>> legs() {
        std::vector<std::pair<engine::Node*, engine::Node*>> out;
        for (engine::Node* anchor : nodesNamed(scene(), "StartPoint")) out.push_back({anchor, anchor->parent()});
        return out;
    }

    engine::Runtime rt;
};

// Across the panel, then up it: two strokes of different shapes.
constexpr const char* kAcross = "30 down 300 300\n40 move 500 300\n50 move 700 300\n52 up\n";
constexpr const char* kUp = "0 down 540 150\n10 move 540 350\n20 move 540 550\n22 up\n";

TEST_F(DrawWalkerStage, EachStrokeLeavesExactlyTwoLegsOneOnEachPivotAndTakesAwayThePrevious) {
    play(kAcross, 60);
    auto first = legs();
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first[0].second, scene().find("PivotL"));
    EXPECT_EQ(first[1].second, scene().find("PivotR"));
    const engine::Ref<engine::Node> oldLeft(first[0].first), oldRight(first[1].first);
    ASSERT_EQ(nodesNamed(scene(), "RuntimeMeshLine_Canvas").size(), 1u);
    const engine::Ref<engine::Node> oldLine(nodesNamed(scene(), "RuntimeMeshLine_Canvas")[0]);

    play(kUp, 30);
    auto second = legs();
    ASSERT_EQ(second.size(), 2u);
    EXPECT_EQ(second[0].second, scene().find("PivotL"));
    EXPECT_EQ(second[1].second, scene().find("PivotR"));
    EXPECT_FALSE(oldLeft);
    EXPECT_FALSE(oldRight);
    EXPECT_FALSE(oldLine) << "the first stroke's preview went when the second began";
    // Both new legs carry the second stroke's shape: drawn up the panel, along builder +z.
    for (auto [anchor, pivot] : second) {
        const auto* maker = anchor->findChild("Leg")->getComponent<penloom::MeshMaker>();
        ASSERT_NE(maker, nullptr);
        EXPECT_NEAR(maker->positions.back().z - maker->positions.front().z, 2.0f, 1e-3f);
        EXPECT_NEAR(maker->positions.back().x - maker->positions.front().x, 0.0f, 1e-3f);
    }
}

TEST_F(DrawWalkerStage, TheClearButtonTakesAwayThePreviewLinesButNotTheLegs) {
    play(kAcross, 60);
    ASSERT_EQ(nodesNamed(scene(), "RuntimeMeshLine_Canvas").size(), 1u);
    // The clear button sits at (825, 675) on the reference screen.
    play("0 down 825 675\n2 up\n", 5);
    EXPECT_TRUE(nodesNamed(scene(), "RuntimeMeshLine_Canvas").empty());
    EXPECT_EQ(legs().size(), 2u);
}

} // namespace
