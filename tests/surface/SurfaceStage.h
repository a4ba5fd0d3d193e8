#pragma once

#include "common/Vec2.h"
#include "common/Vec3.h"
#include "engine/core/Runtime.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace engine {
class Scene;
}
namespace penloom {
class MeshDraw;
}
namespace game {
class DrawWalls;
class PhysicsDrawer;
} // namespace game

namespace surface_test {

class StrokeRecorder;

// A small world to draw on, loaded through the real scene loader and run by a real Runtime:
// a camera at (0, 0, -20) looking along +z at a wall on layer 8 whose face lies in z = 0
// (x and y within -5..5, sky beyond), a shelf on layer 9 with its face at z = -2 over
// x -4..-2, y -1..1, and a screen on layer 0 at the same depth over x 2..4. The capture
// "Drawer" draws on layers 8 and 9 with the "SurfaceStroke" template unless told otherwise.
class SurfaceStage {
public:
    enum class Consumer { None, PhysicsDrawer, DrawWalls };

    struct Setup {
        Consumer consumer = Consumer::PhysicsDrawer;
        bool camera = true;
        // MeshDraw fields that replace the stage's defaults.
        nlohmann::json meshDraw = nlohmann::json::object();
    };

    static constexpr std::int32_t kWallLayer = 8;
    static constexpr std::int32_t kShelfLayer = 9;

    explicit SurfaceStage(const Setup& setup);
    SurfaceStage() : SurfaceStage(Setup{}) {}

    engine::Runtime& runtime() { return runtime_; }
    engine::Scene& scene();
    penloom::MeshDraw& meshDraw();
    StrokeRecorder& recorder();
    game::PhysicsDrawer* physicsDrawer();
    game::DrawWalls* drawWalls();

    // Frames of 1/60 s with the pointer at the screen point of a world position.
    void press(common::Vec3 world);
    void moveTo(common::Vec3 world);
    void release();
    void idle(int frames = 1);
    // Press at the first point, one frame at each of the others, release.
    void stroke(const std::vector<common::Vec3>& path);

    // Live nodes of that name anywhere in the scene.
    int countNodes(const std::string& name);

private:
    common::Vec2 screenOf(common::Vec3 world);

    engine::Runtime runtime_;
};

} // namespace surface_test
