/*
 * Plays pointer input on a MeshDrawCanvas panel and checks what a stroke leaves behind: a preview
 * CanvasLine in screen positions and a MeshMaker with the same points scaled onto the x-z plane.
 * The scene is built from JSON, which ties the panel's start and finish events to a
 * StrokeRecorder; that component notes the objects passed and their point counts. Input goes in
 * one frame at a time, and the order of hooks within a frame decides which points are stored. A
 * test calls load() first, since it sets the panel and recorder pointers.
 */
#include "drawing/CanvasLine.h"
#include "drawing/MeshDrawCanvas.h"
#include "drawing/MeshMaker.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/mesh/MeshHolder.h"
#include "engine/scene/Node.h"
#include "engine/scene/Registry.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "render/TestScene.h"
#include "stage/StageAssets.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using common::Vec2;
using common::Vec3;
using penloom::CanvasLine;
using penloom::MeshDrawCanvas;
using penloom::MeshMaker;
using testing_support::frame;
using testing_support::frameWith;

// What a listener of the panel's events saw, and when.
struct Seen {
    std::string what;
    MeshMaker* maker;
    CanvasLine* line;
    // The counts are copied when the event arrives. The objects behind the pointers go on
    // changing, so reading them later would not tell how many points they had then.
    std::size_t makerPoints;
    std::size_t linePoints;
};

class StrokeRecorder final : public engine::Component {
public:
    std::vector<Seen> seen;
    void Started(MeshMaker* m, CanvasLine* l) { record("start", m, l); }
    void Finished(MeshMaker* m, CanvasLine* l) { record("finish", m, l); }

private:
    void record(const char* what, MeshMaker* m, CanvasLine* l) {
        // Either pointer may be null, as when the line is switched off; its count is then 0.
        seen.push_back({what, m, l, m ? m->positions.size() : 0, l ? l->positions.size() : 0});
    }
};
// The type and method names must match those in the JSON of panelScene(), which binds the events
// by name.
const auto reg = engine::registerComponent<StrokeRecorder>("StrokeRecorder")
                     .method("Started", &StrokeRecorder::Started)
                     .method("Finished", &StrokeRecorder::Finished);

// A panel with its bottom-left corner (its pivot) at (100, 100), 880 x 500 pixels.
std::string panelScene(const std::string& panelFields) {
    // The extra fields are pasted in after the last one of the MeshDrawCanvas, so they must be
    // empty or begin with a comma. They may repeat a field already set, such as meshMakerObject;
    // the tests count on the later value winning.
    const std::string panel = R"({"name": "Panel", "components": [
        {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
         "anchoredPosition": [100, 100], "sizeOffset": [880, 500]},
        {"type": "Image"},
        {"type": "MeshDrawCanvas", "meshMakerDistanceScale": 0.01, "meshMakerObject": "TestMaker",
         "startCallback": [{"target": "Recorder", "component": "StrokeRecorder", "method": "Started"}],
         "finishCallback": [{"target": "Recorder", "component": "StrokeRecorder", "method": "Finished"}])" +
                              panelFields + "}]}";
    return R"({"nodes": [{"name": "Recorder", "components": [{"type": "StrokeRecorder"}]},
      {"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"}], "children": [)" + panel + "]}]}";
}

class MeshDrawCanvasTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Registered before load(), because the panel refers to its builder by this resource name.
        assets.addResource("TestMaker", R"({"nodes": [{"name": "Maker", "components": [{"type": "MeshMaker", "upside": [0, 1, 0]}]}]})");
        assets.addResource("NotAMaker", R"({"nodes": [{"name": "Plain"}]})");
    }
    void load(const std::string& panelFields = "") {
        // Loads a new scene on each call, so pointers kept from an earlier one are stale. The
        // recorder is new too, and its list starts empty.
        testing_support::loadScene(rt, panelScene(panelFields));
        frame(rt);
        panel = rt.scene()->find("Panel")->getComponent<MeshDrawCanvas>();
        recorder = rt.scene()->find("Recorder")->getComponent<StrokeRecorder>();
    }
    void down(Vec2 p) {
        frameWith(rt, [&](engine::Input& in) { in.pointerDown(p); });
    }
    void move(Vec2 p) {
        frameWith(rt, [&](engine::Input& in) { in.pointerMove(p); });
    }
    void up() {
        frameWith(rt, [](engine::Input& in) { in.pointerUp(); });
    }
    // Down, one frame per point, up.
    void stroke(const std::vector<Vec2>& points) {
        // The press takes a frame of its own and stores nothing, because the panel hears of it
        // after that frame's hook has run. That is why the loop then moves to the same first point
        // again.
        down(points.front());
        for (const Vec2& p : points) move(p);
        up();
    }
    int countNamed(const char* name) {
        int n = 0;
        for (engine::Node* root : rt.scene()->roots())
            root->walk(true, [&](const engine::Node& node) {
                n += node.name() == name;
                return true;
            });
        return n;
    }

    // Declared before the runtime so that it is destroyed after it, and the assets outlast the
    // scene that uses them.
    testing_support::StageAssets assets;
    engine::Runtime rt;
    MeshDrawCanvas* panel = nullptr;
    StrokeRecorder* recorder = nullptr;
};

TEST_F(MeshDrawCanvasTest, AStrokeBecomesAPreviewLineAndAMeshOnTheBuildersPlane) {
    load(R"(, "lineWidth": 12, "lineColor": [1, 0, 0, 1])");
    engine::LogCapture log;
    stroke({{200, 200}, {200, 300}, {300, 400}});

    ASSERT_EQ(recorder->seen.size(), 2u);
    const Seen start = recorder->seen[0], finish = recorder->seen[1];
    EXPECT_EQ(start.what, "start");
    EXPECT_EQ(finish.what, "finish");
    ASSERT_TRUE(start.maker && start.line);
    EXPECT_EQ(finish.maker, start.maker);
    EXPECT_EQ(finish.line, start.line);
    // Start is announced before the first point is stored, so both counts are 0.
    EXPECT_EQ(start.makerPoints, 0u);
    EXPECT_EQ(start.linePoints, 0u);
    EXPECT_EQ(log.count("Drawing done"), 1);

    // The line keeps the screen positions; the builder gets panel offsets x 0.01 on x-z.
    CanvasLine* line = finish.line;
    EXPECT_EQ(line->positions, (std::vector<Vec2>{{200, 200}, {200, 300}, {300, 400}}));
    EXPECT_EQ(line->lineWidth, 12.0f);
    EXPECT_EQ(line->color(), (common::ColorRGBA{1, 0, 0, 1}));
    EXPECT_EQ(line->node().name(), "RuntimeMeshLine_Canvas");
    EXPECT_EQ(line->node().parent(), &panel->node());
    // The parent panel's corner is at (100, 100), but the line sits at the origin, so its screen
    // positions are not shifted a second time.
    EXPECT_EQ(line->node().position(), Vec3{});
    // The panel corner is taken off before scaling: (200, 300) becomes (100, 200) and then x = 1,
    // z = 2, with y left at 0.
    const std::vector<Vec3> mapped = {{1, 0, 1}, {1, 0, 2}, {2, 0, 3}};
    ASSERT_EQ(finish.maker->positions.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(finish.maker->positions[i].x, mapped[i].x, 1e-5f);
        EXPECT_EQ(finish.maker->positions[i].y, 0.0f);
        EXPECT_NEAR(finish.maker->positions[i].z, mapped[i].z, 1e-5f);
    }
    EXPECT_EQ(finish.maker->node().getComponent<engine::MeshHolder>()->mesh->vertices().size(), 12u);

    // The next stroke gets a builder and a line of its own; the old ones stay.
    stroke({{500, 500}, {600, 500}});
    ASSERT_EQ(recorder->seen.size(), 4u);
    EXPECT_NE(recorder->seen[2].maker, start.maker);
    EXPECT_NE(recorder->seen[2].line, start.line);
    EXPECT_EQ(countNamed("RuntimeMeshLine_Canvas"), 2);
    // The first line must not pick up points of the second stroke.
    EXPECT_EQ(start.line->positions.size(), 3u);
}

TEST_F(MeshDrawCanvasTest, PointsAreSpacedAndAStillFingerAddsNone) {
    load(R"(, "minVertDistance": 5)");
    down({200, 200});
    for (int i = 0; i < 300; ++i) move({200, 200});
    move({203, 200}); // closer than 5 panel units to the last point: not stored
    // This is 6 from the stored point at 200, though just 3 from the skipped one at 203. It is
    // kept, so the distance is measured from the last stored point.
    move({206, 200});
    MeshMaker* maker = recorder->seen.at(0).maker;
    EXPECT_EQ(maker->positions.size(), 2u);
    up();
    // The lift frame checks the spacing as well, but the finger has not moved since 206, so
    // nothing is added.
    EXPECT_EQ(recorder->seen.at(1).linePoints, 2u);
}

TEST_F(MeshDrawCanvasTest, WithoutSpacingEveryFrameStoresAPointTheFirstOneTwice) {
    load(R"(, "minVertDistance": 0)");
    // The press frame stores nothing, the frame at 200 stores the opening point and then its
    // regular one, the frame at 210 stores one, and the lift frame one more at the same place:
    // four in all.
    stroke({{200, 200}, {210, 200}});
    EXPECT_EQ(recorder->seen.at(1).line->positions, (std::vector<Vec2>{{200, 200}, {200, 200}, {210, 200}, {210, 200}}));
}

TEST_F(MeshDrawCanvasTest, OnlyAPressOnThePanelDraws) {
    load();
    // Down outside the panel, dragged across it, lifted on it.
    down({50, 1500});
    move({300, 300});
    move({400, 300});
    up();
    EXPECT_TRUE(recorder->seen.empty());
    EXPECT_EQ(countNamed("RuntimeMeshLine_Canvas"), 0);

    // Pressed and lifted within one frame: no stroke began, but the finish still comes.
    engine::LogCapture log;
    // Both events arrive in the same frame, so no frame hook runs while the finger is down and
    // neither line nor builder is created. Listeners of the finish event have to cope with two
    // null pointers.
    frameWith(rt, [](engine::Input& in) {
        in.pointerDown({300, 300});
        in.pointerUp();
    });
    ASSERT_EQ(recorder->seen.size(), 1u);
    EXPECT_EQ(recorder->seen[0].what, "finish");
    EXPECT_EQ(recorder->seen[0].maker, nullptr);
    EXPECT_EQ(recorder->seen[0].line, nullptr);
    EXPECT_EQ(log.count("Drawing done"), 1);
}

TEST_F(MeshDrawCanvasTest, LeavingThePanelSuspendsTheStrokeUntilTheFingerComesBack) {
    load();
    down({200, 200});
    move({200, 200});
    move({300, 200});
    // The frame hooks run before the frame's pointer hooks: the frame in which the finger
    // leaves still stores its point, the one in which it comes back does not yet.
    move({300, 1500});
    move({400, 1600});
    // Back on the panel, but this frame's hook has already run, so (500, 200) is lost and (600,
    // 200) is the next point stored.
    move({500, 200});
    move({600, 200});
    up();
    EXPECT_EQ(recorder->seen.at(1).line->positions,
              (std::vector<Vec2>{{200, 200}, {300, 200}, {300, 1500}, {600, 200}}));
}

TEST_F(MeshDrawCanvasTest, OptionsLeaveOutTheLineTheBuilderOrTheBuildsWhileDrawing) {
    struct Case {
        const char* fields;
        bool line, maker;
        // What the builder holds before the lift. With drawMeshRuntime off it stays empty while
        // drawing and receives both points in the final build. The value is not checked where no
        // builder is expected.
        std::size_t pointsWhileDrawing;
    } cases[] = {
        {R"(, "drawLine": false)", false, true, 2},
        {R"(, "meshMakerObject": null)", true, false, 0},
        {R"(, "meshMakerObject": "NotAMaker")", true, false, 0},
        {R"(, "drawMeshRuntime": false)", true, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fields);
        load(c.fields);
        down({200, 200});
        move({200, 200});
        move({300, 200});
        // Guards the index below; exactly one event, the start, may have come before the lift.
        ASSERT_EQ(recorder->seen.size(), 1u);
        EXPECT_EQ(recorder->seen[0].line != nullptr, c.line);
        EXPECT_EQ(recorder->seen[0].maker != nullptr, c.maker);
        if (c.maker) {
            EXPECT_EQ(recorder->seen[0].maker->positions.size(), c.pointsWhileDrawing);
        }
        up();
        const Seen& finish = recorder->seen.at(1);
        EXPECT_EQ(finish.line != nullptr, c.line);
        EXPECT_EQ(finish.maker != nullptr, c.maker);
        if (c.maker) {
            EXPECT_EQ(finish.makerPoints, 2u);
        }
    }
}

TEST_F(MeshDrawCanvasTest, ANewColourOrWidthShowsOnTheNextStroke) {
    load();
    down({200, 200});
    move({200, 200});
    // Changed in the middle of a stroke: the line already begun keeps its black and its width of
    // 20, and the next stroke takes the new values.
    panel->SetColor({0, 0, 1, 1});
    panel->SetWidth(33);
    move({300, 200});
    up();
    stroke({{400, 400}, {500, 400}});
    // Each stroke records a start and a finish, so the finishes are entries 1 and 3.
    const CanvasLine* first = recorder->seen.at(1).line;
    const CanvasLine* second = recorder->seen.at(3).line;
    EXPECT_EQ(first->color(), (common::ColorRGBA{0, 0, 0, 1}));
    EXPECT_EQ(first->lineWidth, 20.0f);
    EXPECT_EQ(second->color(), (common::ColorRGBA{0, 0, 1, 1}));
    EXPECT_EQ(second->lineWidth, 33.0f);
}

TEST_F(MeshDrawCanvasTest, WithoutItsCanvasTheRawPixelsPassThroughAndItSaysSo) {
    load();
    down({200, 200});
    move({200, 200});
    move({300, 200});
    rt.scene()->destroy(rt.scene()->find("Canvas")->getComponent<engine::Canvas>());
    // Opened after the canvas is gone and just before the lift, so the count covers that one
    // frame.
    engine::LogCapture log;
    up();
    // Every conversion says so: the lift frame's spacing check (2) and build (2), then the
    // final build (2).
    EXPECT_EQ(log.count("No rect transform or canvas was found"), 6);
    // Without the canvas the panel corner is not taken off: (200, 200) is scaled straight to (2,
    // 0, 2), where the normal conversion would give (1, 0, 1).
    EXPECT_EQ(recorder->seen.at(1).maker->positions, (std::vector<Vec3>{{2, 0, 2}, {3, 0, 2}}));
}

} // namespace
