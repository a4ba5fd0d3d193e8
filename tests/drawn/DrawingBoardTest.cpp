/*
 * Loads a DrawingBoard wired to five sliders, a colour swatch, a width marker and a drawing panel,
 * and checks how slider values reach them. The sliders call the board's SettingsChanged through
 * their bound event, and the board passes colour and width on to the panel for the next stroke.
 * The last test covers the board's record of preview lines and what Clear removes.
 */
#include "drawing/CanvasLine.h"
#include "drawing/MeshDrawCanvas.h"
#include "drawing/MeshMaker.h"
#include "drawn/DrawingBoard.h"
#include "engine/core/Runtime.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "render/TestScene.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using game::DrawingBoard;
using testing_support::frame;

std::string slider(const char* name, float value, float min = 0, float max = 255) {
    // The event names its target by node and method name, so these strings must match the board's
    // node in boardScene, or moving a slider would change nothing.
    return R"({"name": ")" + std::string(name) + R"(", "components": [{"type": "RectTransform"}, {"type": "Image"},
      {"type": "Slider", "minValue": )" + std::to_string(min) + R"(, "maxValue": )" + std::to_string(max) +
           R"(, "value": )" + std::to_string(value) + R"(,
       "onValueChanged": [{"target": "Board", "component": "DrawingBoard", "method": "SettingsChanged"}]}]})";
}

// The board with its sliders at (red, green, blue, alpha, width), the width slider going to
// `widthMax`.
std::string boardScene(float red, float green, float blue, float alpha, float w, float widthMax = 1) {
    // Red alone runs from -10 to 300, which lets a test set it to -1 or 256, outside the range of
    // a byte.
    return R"({"nodes": [{"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"}], "children": [
      {"name": "Panel", "components": [{"type": "RectTransform"}, {"type": "Image"}, {"type": "MeshDrawCanvas"}]},
      {"name": "Swatch", "components": [{"type": "RectTransform"}, {"type": "Image"}]},
      {"name": "Marker", "components": [{"type": "RectTransform"}, {"type": "Image"}]},
      )" + slider("R", red, -10, 300) + "," + slider("G", green) + "," + slider("B", blue) + "," + slider("A", alpha) + "," +
           slider("W", w, 0, widthMax) + R"(,
      {"name": "Board", "components": [{"type": "DrawingBoard", "r": "R", "g": "G", "b": "B", "a": "A",
        "colorDisplay": "Swatch", "width": "W", "widthDisplay": "Marker", "drawCanvas": "Panel"}]}]}]})";
}

class DrawingBoardTest : public ::testing::Test {
protected:
    // Loading replaces the scene, so the two pointers are fetched again each time and those from
    // an earlier load must not be kept.
    void load(const std::string& json) {
        testing_support::loadScene(rt, json);
        frame(rt);
        board = rt.scene()->find("Board")->getComponent<DrawingBoard>();
        panel = rt.scene()->find("Panel")->getComponent<penloom::MeshDrawCanvas>();
    }
    common::ColorRGBA swatch() { return rt.scene()->find("Swatch")->getComponent<engine::Image>()->color(); }
    float marker() { return rt.scene()->find("Marker")->localScale().x; }

    engine::Runtime rt;
    DrawingBoard* board = nullptr;
    penloom::MeshDrawCanvas* panel = nullptr;
};

TEST_F(DrawingBoardTest, TheSlidersAtStartSetTheNextStrokesColourAndWidth) {
    load(boardScene(255, 0, 0, 255, 0.5f));
    EXPECT_EQ(board->currentColor, (common::ColorBytes{255, 0, 0, 255}));
    EXPECT_EQ(swatch(), (common::ColorRGBA{1, 0, 0, 1}));
    EXPECT_EQ(panel->lineColor, (common::ColorRGBA{1, 0, 0, 1}));
    EXPECT_FLOAT_EQ(board->currentWidth, 20.0f);
    EXPECT_FLOAT_EQ(panel->lineWidth, 20.0f);
    EXPECT_FLOAT_EQ(marker(), 0.5f);

    // A slider moved later passes its change on through its bound event.
    rt.scene()->find("B")->getComponent<engine::Slider>()->setValue(51);
    // No frame is run after setValue, so the change has to arrive within the call itself. 51 of
    // 255 is the 0.2 expected on the panel.
    EXPECT_EQ(board->currentColor, (common::ColorBytes{255, 0, 51, 255}));
    EXPECT_EQ(panel->lineColor, (common::ColorRGBA{1, 0, 0.2f, 1}));
}

TEST_F(DrawingBoardTest, ChannelsTruncateAndWrapAndTheMarkerGoesPastTheLargestWidth) {
    struct Case {
        float red;
        std::uint8_t channel;
    } cases[] = {{255.9f, 255}, {256, 0}, {12.7f, 12}, {-1, 255}, {0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.red);
        load(boardScene(c.red, 0, 0, 255, 1.5f, 2));
        EXPECT_EQ(board->currentColor.r, c.channel);
        EXPECT_FLOAT_EQ(marker(), 1.5f);
        // Half the slider gave a width of 20, so 1.5 would give 60, but the stroke width stops at
        // 40. The marker is not held back and scales to 1.5.
        EXPECT_FLOAT_EQ(panel->lineWidth, 40.0f);
    }
}

TEST_F(DrawingBoardTest, ClearRemovesTheRecordedPreviewLinesOnly) {
    load(boardScene(0, 0, 0, 255, 1));
    engine::Scene& s = *rt.scene();
    std::vector<penloom::CanvasLine*> lines;
    for (int i = 0; i < 3; ++i) {
        engine::Node* shape = s.createNode("Shape");
        auto* maker = shape->addComponent<penloom::MeshMaker>();
        maker->SetPositions({{0, 0, 0}, {1, 0, 0}});
        lines.push_back(s.createNode("RuntimeMeshLine_Canvas", s.find("Panel"))->addComponent<penloom::CanvasLine>());
        board->NewLineCreated(maker, lines.back());
    }
    // A null pair is ignored, so the record stays at three.
    board->NewLineCreated(nullptr, nullptr);
    EXPECT_EQ(board->recordedLines.size(), 3u);
    // One line went elsewhere before the clear.
    s.destroy(&lines[1]->node());
    board->Clear();
    frame(rt);
    EXPECT_TRUE(board->recordedLines.empty());
    EXPECT_EQ(s.find("RuntimeMeshLine_Canvas"), nullptr);
    // The shapes built from the strokes and their anchors outlive the previews.
    EXPECT_NE(s.find("Shape"), nullptr);
    EXPECT_NE(s.find("StartPoint"), nullptr);
}

} // namespace
