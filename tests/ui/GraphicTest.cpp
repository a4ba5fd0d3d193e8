/*
 * Checks when a graphic's mesh is rebuilt and what the rebuilt vertices hold. The fixture loads a
 * small canvas scene without running a frame, so tests that read meshes run one first; from then
 * on a change marks the graphic and the next frame does the build. A counting triangle shows how
 * often builds happen, while a picture and a label show positions, colours and letter quads. Two
 * tests run no frame and work on bare vertices and vertex lists.
 */
#include "engine/core/Log.h"
#include "engine/scene/Node.h"
#include "engine/scene/Registry.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "render/TestScene.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

namespace {

// A graphic that draws one triangle in its colour and counts its rebuilds.
class Triangle final : public engine::Graphic {
public:
    int populated = 0;
    // Marked for a rebuild by this one's next build.
    Graphic* marks = nullptr;
    void onPopulateMesh(engine::VertexList& vh) override {
        ++populated;
        // The exchange empties the field before marking, so one assignment to marks causes one
        // mark. Were it left set, every later build of this triangle would mark the other one
        // again.
        if (marks) std::exchange(marks, nullptr)->markVerticesForRebuild();
        // The indices 0, 1, 2 used below count from this clear.
        vh.clear();
        for (common::Vec3 p : {common::Vec3{0, 0, 0}, {0, 10, 0}, {10, 0, 0}}) {
            engine::GraphicVertex v;
            v.position = p;
            v.color = color().toBytes();
            vh.addVertex(v);
        }
        vh.addTriangle(0, 1, 2);
    }
};
// Runs during static initialisation, so the type name is known before a test loads kScene, which
// creates the component by that name.
const auto reg = engine::registerComponent<Triangle>("TestTriangle");

constexpr const char* kScene = R"({"nodes": [
  {"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"}], "children": [
    {"name": "Tri", "components": [{"type": "TestTriangle", "color": [1, 0, 0, 1]}]},
    {"name": "Box", "components": [{"type": "RectTransform", "sizeOffset": [100, 40]}, {"type": "Image"}]},
    {"name": "Label", "components": [{"type": "RectTransform", "sizeOffset": [600, 100]}, {"type": "Text", "text": "LEVEL1"}]}
  ]}
]})";

class GraphicTest : public ::testing::Test {
protected:
    // No frame runs here, so populated is still 0 when a test body starts. The scene owns the
    // triangle; tri only points at it.
    void SetUp() override {
        testing_support::loadScene(rt, kScene);
        tri = rt.scene()->find("Tri")->getComponent<Triangle>();
    }
    engine::Runtime rt;
    Triangle* tri = nullptr;
};

TEST_F(GraphicTest, DirtyGraphicsRebuildOnceAfterTheFrameEvenHeadless) {
    testing_support::frame(rt);
    EXPECT_EQ(tri->populated, 1);
    ASSERT_EQ(tri->mesh().vertices().size(), 3u);
    EXPECT_EQ(tri->mesh().vertices()[0].color, (common::ColorBytes{255, 0, 0, 255}));
    // With no change since the last frame, the count must stay at 1.
    testing_support::frame(rt);
    EXPECT_EQ(tri->populated, 1) << "nothing marked, nothing rebuilt";

    // The colour setter redraws; half a channel rounds to the even byte (127.5 -> 128).
    tri->setColor({0.5f, 1.0f, 0.0f, 0.5f});
    // The colour setter has already marked the triangle, so this is a second mark in the same
    // frame, and the count may rise by one only.
    tri->markVerticesForRebuild();
    testing_support::frame(rt);
    EXPECT_EQ(tri->populated, 2) << "marks within one frame make one rebuild";
    EXPECT_EQ(tri->mesh().vertices()[0].color, (common::ColorBytes{128, 255, 0, 128}));

    tri->setAlpha(0.0f);
    testing_support::frame(rt);
    EXPECT_EQ(tri->mesh().vertices()[2].color.a, 0);
}

TEST_F(GraphicTest, AGraphicMarkedWhileTheRebuildsGoOnIsRebuiltAfterTheNextFrame) {
    testing_support::frame(rt);
    // Joins after the others, so its build comes after theirs in the pass.
    auto* late = rt.scene()->createNode("Late", rt.scene()->find("Canvas"))->addComponent<Triangle>();
    // The mark is set from inside late's build, when tri has already been passed over in that
    // frame. The mark must neither be lost nor make tri build within the same pass.
    late->marks = tri;
    testing_support::frame(rt);
    EXPECT_EQ(late->populated, 1);
    EXPECT_EQ(tri->populated, 1) << "its turn in the pass had gone";
    testing_support::frame(rt);
    EXPECT_EQ(tri->populated, 2);
    // One more frame shows that the mark was used up by the rebuild: tri stays at 2.
    testing_support::frame(rt);
    EXPECT_EQ(tri->populated, 2);
}

TEST_F(GraphicTest, InactiveGraphicsWaitForTheirRebuild) {
    testing_support::frame(rt);
    tri->node().setActive(false);
    // Marked while inactive: the next frame must skip the build yet keep the request, which is
    // honoured once the node is active again.
    tri->markVerticesForRebuild();
    testing_support::frame(rt);
    EXPECT_EQ(tri->populated, 1);
    tri->node().setActive(true);
    testing_support::frame(rt);
    EXPECT_EQ(tri->populated, 2);
}

TEST_F(GraphicTest, PlainVerticesHaveTheDefaultAttributes) {
    const engine::GraphicVertex v;
    EXPECT_EQ(v.normal, (common::Vec3{0, 0, -1}));
    EXPECT_EQ(v.tangent, (engine::Vec4{1, 0, 0, -1}));
    EXPECT_EQ(v.color, (common::ColorBytes{255, 255, 255, 255}));
    EXPECT_EQ(v.uv0, (common::Vec2{0, 0}));
}

// Indices are checked at the moment a triangle is added. With two vertices, index 2 is past the
// end and -1 is below the start, so both triangles are refused with a warning each.
TEST_F(GraphicTest, TrianglesNamingMissingVerticesAreDropped) {
    engine::LogCapture log;
    engine::VertexList vh;
    vh.addVertex({0, 0, 0}, {}, {});
    vh.addVertex({1, 0, 0}, {}, {});
    vh.addTriangle(0, 1, 2);
    vh.addTriangle(0, 1, -1);
    EXPECT_EQ(vh.indexCount(), 0);
    // Adding the third vertex does not bring back the refused triangle; it has to be added again,
    // which gives the 3 indices.
    vh.addVertex({1, 1, 0}, {}, {});
    vh.addTriangle(0, 1, 2);
    EXPECT_EQ(vh.indexCount(), 3);
    EXPECT_EQ(vh.vertexCount(), 3);
    int warnings = 0;
    for (const auto& e : log.entries()) warnings += e.level == engine::LogLevel::Warning ? 1 : 0;
    EXPECT_EQ(warnings, 2);
}

TEST_F(GraphicTest, ImagesFillTheirRectAndTextsLayOutInside) {
    testing_support::frame(rt);
    const auto* box = rt.scene()->find("Box")->getComponent<engine::Image>();
    ASSERT_EQ(box->mesh().vertices().size(), 4u);
    EXPECT_EQ(box->mesh().indices().size(), 6u);
    // Positions are relative to the rectangle's pivot, here its centre, not to the screen: a 100
    // by 40 box runs from (-50, -20) to (50, 20). Vertices 0 and 2 are opposite corners.
    EXPECT_EQ(box->mesh().vertices()[0].position, (common::Vec3{-50, -20, 0}));
    EXPECT_EQ(box->mesh().vertices()[2].position, (common::Vec3{50, 20, 0}));

    auto* label = rt.scene()->find("Label")->getComponent<engine::Text>();
    EXPECT_EQ(label->mesh().vertices().size(), 6u * 4u) << "one quad per letter of LEVEL1";
    // The start values lie beyond any real vertex, so the first one replaces both. Text centred on
    // x = 0 has left and right edges that cancel out; a sum of 4 means the middle is 2 units off.
    // The height limits are half of the label's 100.
    float left = 1e9f, right = -1e9f;
    for (const auto& v : label->mesh().vertices()) {
        left = std::min(left, v.position.x);
        right = std::max(right, v.position.x);
        EXPECT_GT(v.position.y, -50.0f);
        EXPECT_LT(v.position.y, 50.0f);
    }
    EXPECT_NEAR(left + right, 0.0f, 4.0f) << "centred by default";

    label->setText("LEVEL12");
    testing_support::frame(rt);
    EXPECT_EQ(label->mesh().vertices().size(), 7u * 4u);
    // Six characters held in nine bytes of UTF-8, so a count by bytes would not give the 5 quads
    // expected.
    label->setText("caf\xC3\xA9 \xE2\x98\x83"); // an e with an accent, a space, a snowman the font set lacks
    testing_support::frame(rt);
    EXPECT_EQ(label->mesh().vertices().size(), 5u * 4u) << "c, a, f, e with accent and '?' for the snowman; spaces have no ink";
}

// A label's vertices as a fresh layout of its present state makes them.
std::vector<engine::GraphicVertex> freshLayout(engine::Text& label) {
    engine::VertexList fresh;
    // Calls the build directly on a local list, so the result can be held against the mesh that
    // the frame produced.
    label.onPopulateMesh(fresh);
    return fresh.vertices();
}

void expectSameVertices(const std::vector<engine::GraphicVertex>& a, const std::vector<engine::GraphicVertex>& b) {
    // Stops this function before b is indexed past its end; the calling test carries on. Normals
    // and tangents are not compared.
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].position, b[i].position) << "vertex " << i;
        EXPECT_EQ(a[i].uv0, b[i].uv0) << "vertex " << i;
        EXPECT_EQ(a[i].color, b[i].color) << "vertex " << i;
    }
}

TEST_F(GraphicTest, ALabelIsLaidOutAgainOnlyWhenWhatItShowsChanged) {
    auto* label = rt.scene()->find("Label")->getComponent<engine::Text>();
    auto* box = label->node().getComponent<engine::RectTransform>();
    testing_support::frame(rt);

    // A fade changes the colour only: the same quads, every vertex in the new colour.
    label->setAlpha(0.25f);
    testing_support::frame(rt);
    // A quarter of 255 is 63.75, which rounds to 64.
    for (const auto& v : label->mesh().vertices()) EXPECT_EQ(v.color, (common::ColorBytes{255, 255, 255, 64}));
    expectSameVertices(label->mesh().vertices(), freshLayout(*label));

    // Font size and alignment are assigned directly, with no setter call; the colour change made
    // in the loop asks for the redraw in each case.
    const struct {
        const char* change;
        std::function<void(engine::Text&)> apply;
    } cases[] = {
        {"text", [](engine::Text& t) { t.setText("LEVEL7"); }},
        {"font size", [](engine::Text& t) { t.fontSize = 30.0f; }},
        {"alignment", [](engine::Text& t) { t.alignment = "left"; }},
        {"rectangle", [box](engine::Text&) { box->setSizeOffset({400, 80}); }},
    };
    // The changes add up, since nothing is undone between cases: the font size is tried on LEVEL7,
    // not on LEVEL1.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.change);
        c.apply(*label);
        // The colour changes in the same frame as the layout. A build that merely recoloured the
        // old quads would have the right colour but differ from the fresh layout in position, uv0
        // or vertex count.
        label->setColor({1, 0, 0, 1});
        testing_support::frame(rt);
        expectSameVertices(label->mesh().vertices(), freshLayout(*label));
        // Back to white, so that red is a real change again in the next case.
        label->setColor({1, 1, 1, 1});
        testing_support::frame(rt);
    }
}

TEST_F(GraphicTest, AnImageIsRecolouredInPlaceAndRebuiltForANewRectangle) {
    auto* image = rt.scene()->find("Box")->getComponent<engine::Image>();
    testing_support::frame(rt);
    image->setAlpha(0.5f);
    testing_support::frame(rt);
    ASSERT_EQ(image->mesh().vertices().size(), 4u);
    for (const auto& v : image->mesh().vertices()) EXPECT_EQ(v.color, (common::ColorBytes{255, 255, 255, 128}));
    EXPECT_EQ(image->mesh().vertices()[2].position, (common::Vec3{50, 20, 0}));

    // Size and alpha change in one frame, and both must show: half of 300 by 80 puts the corner at
    // (150, 40), and the colour is opaque again.
    image->node().getComponent<engine::RectTransform>()->setSizeOffset({300, 80});
    image->setAlpha(1.0f);
    testing_support::frame(rt);
    ASSERT_EQ(image->mesh().vertices().size(), 4u);
    EXPECT_EQ(image->mesh().vertices()[2].position, (common::Vec3{150, 40, 0}));
    EXPECT_EQ(image->mesh().vertices()[2].color, (common::ColorBytes{255, 255, 255, 255}));
}

} // namespace
