// The two surface-drawing scenes played by the real executable from pointer scripts.

#include "common/Vec3.h"
#include "engine/camera/Camera.h"
#include "engine/core/Runtime.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/ui/RectTransform.h"
#include "stages/PlayThrough.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

namespace surface_test {
namespace {

using common::Vec3;

// Screen positions as the scene's own main camera maps them, from the scene file itself.
class SceneView {
public:
    explicit SceneView(const std::string& scene) { loaded_ = runtime_.loadSceneNow(scene); }
    const std::string& loadError() const { return loaded_; }

    common::Vec2 screenOf(Vec3 world) {
        const Vec3 s = engine::Camera::main(*runtime_.scene())->worldToScreenPoint(world);
        return {s.x, s.y};
    }
    common::Vec2 centreOf(const std::string& uiNode) {
        return runtime_.scene()->find(uiNode)->getComponent<engine::RectTransform>()->worldRect().center();
    }

private:
    engine::Runtime runtime_;
    std::string loaded_;
};

// Script lines for a finger put down at `from`, moved to `to` in `steps` frames and lifted.
std::string strokeLines(SceneView& view, int frame, Vec3 from, Vec3 to, int steps) {
    std::ostringstream out;
    for (int i = 0; i <= steps; ++i) {
        const common::Vec2 p = view.screenOf(Vec3::lerp(from, to, static_cast<float>(i) / steps));
        out << frame + i << (i == 0 ? " down " : " move ") << p.x << ' ' << p.y << '\n';
    }
    out << frame + steps + 1 << " up\n";
    return out.str();
}

std::string tapLines(int frame, common::Vec2 at) {
    std::ostringstream out;
    out << frame << " down " << at.x << ' ' << at.y << '\n' << frame + 1 << " up\n";
    return out.str();
}

int sent(const stage_test::PlayThrough& play, const std::string& event) {
    return play.countLogged("analytics event " + event);
}

// The ramp the player draws on the wall (its face is z = 1): from just below the hanging
// character down to the goal's edge.
constexpr Vec3 kRampTop{-3.6f, 6.4f, 1.0f};
constexpr Vec3 kRampFoot{1.9f, 1.2f, 1.0f};

float rampHeightAt(float x) {
    const float t = (x - kRampTop.x) / (kRampFoot.x - kRampTop.x);
    return kRampTop.y + (kRampFoot.y - kRampTop.y) * t;
}

// The character drops at the release that ends the stroke, lands on the drawn ramp, slides
// down it and reaches the goal; without the ramp the same drop ends on a spike.
TEST(SurfaceScenario, ADrawnRampCatchesTheDroppedCharacterAndGuidesItToTheGoal) {
    SceneView view("draw_surface");
    ASSERT_EQ(view.loadError(), "");
    const std::string watch = "Hips,Player.PlayerController,SurfaceStroke";

    const auto drawn = stage_test::playStage("draw_surface", strokeLines(view, 10, kRampTop, kRampFoot, 24), 300, watch);
    ASSERT_EQ(drawn.status, 0) << drawn.err;
    EXPECT_EQ(drawn.countLogged("Drawing done"), 1);
    // From the release to the clear, the ragdoll's hips never sink below the ramp.
    int falling = 0;
    bool cleared = false;
    for (const auto& step : drawn.steps) {
        const auto& objects = step["objects"];
        const auto& pc = objects["Player"]["PlayerController"];
        if (pc["isGoal"] != 0) {
            cleared = true;
            break;
        }
        if (pc["isTouch"] != 1) continue;
        ASSERT_TRUE(objects.contains("SurfaceStroke")) << step;
        ++falling;
        const float x = objects["Hips"]["pos"][0], y = objects["Hips"]["pos"][1];
        if (x > kRampTop.x && x < kRampFoot.x) {
            ASSERT_GT(y, rampHeightAt(x)) << step;
        }
    }
    EXPECT_TRUE(cleared);
    EXPECT_GT(falling, 10);
    EXPECT_EQ(sent(drawn, "Clear_Stage1"), 1);
    EXPECT_EQ(sent(drawn, "FailHit_Stage1"), 0);

    const auto undrawn = stage_test::playStage("draw_surface", tapLines(10, view.screenOf({0, 14, 1})), 300, watch);
    ASSERT_EQ(undrawn.status, 0) << undrawn.err;
    EXPECT_EQ(sent(undrawn, "FailHit_Stage1"), 1);
    EXPECT_EQ(sent(undrawn, "Clear_Stage1"), 0);
}

// A stroke that drops the figure beside the spikes onto the pit floor, under the goal's
// edge, ends the stage as a fall: nothing down there could change the outcome any more.
TEST(SurfaceScenario, AStrokeThatDropsTheFigureIntoThePitBesideTheSpikesIsAFall) {
    SceneView view("draw_surface");
    ASSERT_EQ(view.loadError(), "");
    const auto run = stage_test::playStage("draw_surface", strokeLines(view, 10, {-3.6f, 5.0f, 1.0f}, {1.0f, -1.2f, 1.0f}, 24),
                                           300, "Hips,Player.PlayerController");
    ASSERT_EQ(run.status, 0) << run.err;
    const int fell = run.firstLogged("analytics event FailFall_Stage1");
    ASSERT_GT(fell, 0) << "the figure lies in the pit and nothing ends the stage";
    EXPECT_LT(run.pos(fell, "Hips").y, -2.0f) << "down on the pit floor";
    EXPECT_GT(run.pos(fell, "Hips").x, 0.0f) << "beside the spikes, not on one";
    EXPECT_EQ(sent(run, "FailHit_Stage1"), 0);
    EXPECT_EQ(sent(run, "Clear_Stage1"), 0);
}

// Three walls drawn on the ground stay without their preview lines; the clear button takes
// them all away.
TEST(SurfaceScenario, ThreeDrawnWallsThenTheClearButtonLeaveNoShape) {
    SceneView view("draw_walls");
    ASSERT_EQ(view.loadError(), "");
    std::string script;
    int frame = 10;
    for (float z : {-2.0f, 0.5f, 3.0f}) {
        script += strokeLines(view, frame, {-3, 0, z}, {3, 0, z}, 12);
        frame += 20;
    }
    script += tapLines(frame + 10, view.centreOf("ClearButton"));
    const auto run = stage_test::playStage("draw_walls", script, 120, "Drawer.DrawWalls,GroundStroke,StrokeLine");
    ASSERT_EQ(run.status, 0) << run.err;
    ASSERT_FALSE(run.steps.empty());

    // Before the tap: three recorded walls, and the previews gone with their strokes.
    auto beforeTap = std::find_if(run.steps.rbegin(), run.steps.rend(),
                                  [](const auto& s) { return s["objects"]["Drawer"]["DrawWalls"]["allMeshes"].size() == 3; });
    ASSERT_NE(beforeTap, run.steps.rend());
    EXPECT_TRUE((*beforeTap)["objects"].contains("GroundStroke"));
    EXPECT_FALSE((*beforeTap)["objects"].contains("StrokeLine"));

    const auto& last = run.steps.back()["objects"];
    EXPECT_TRUE(last["Drawer"]["DrawWalls"]["allMeshes"].empty()) << last;
    EXPECT_FALSE(last.contains("GroundStroke")) << last;
    EXPECT_FALSE(last.contains("StrokeLine")) << last;
    // The tap on the button is a release of the pointer too.
    EXPECT_EQ(run.countLogged("Drawing done"), 4);
}

} // namespace
} // namespace surface_test
