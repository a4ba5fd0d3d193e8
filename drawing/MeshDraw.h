#pragma once

#include "common/Vec2.h"
#include "common/Vec3.h"
#include "engine/physics/Physics.h"
#include "engine/render/Material.h"
#include "engine/scene/Component.h"
#include "engine/scene/Event.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Template.h"

#include <cstdint>
#include <vector>

namespace engine {
class Camera;
class Input;
class LineRenderer;
} // namespace engine

namespace game {
class PhysicsDrawer;
} // namespace game

namespace penloom {

class MeshMaker;

// Lets the player draw straight onto the world. While "Fire1" is held, the main camera's ray
// through the pointer finds a collider on the `drawOn` layers; the hit points, lifted off the
// surface, become the stroke of a mesh builder copied from `meshMakerObject` for each stroke.
// A physics drawer on the same object, when there is one, clears the old shapes as a stroke
// begins and makes the new ones solid at the release.
//
// Every release of "Fire1" ends a stroke, also one that never began: the finish event is then
// raised with the last builder and no line, and "Drawing done" is logged all the same.
class MeshDraw final : public engine::Component {
public:
    // Both events pass the stroke's builder and its preview line; either may be absent.
    using StartEvent = engine::Event<engine::Ref<MeshMaker>, engine::Ref<engine::LineRenderer>>;
    using FinishEvent = engine::Event<engine::Ref<MeshMaker>, engine::Ref<engine::LineRenderer>>;

    // The physics drawer on this object; the start hook sets it (absent when there is none).
    engine::Ref<game::PhysicsDrawer> pd;
    // Show a preview line along the stroke while it is drawn.
    bool drawLine = true;
    // Width of the preview line as keys of (position along the line 0..1, width in world
    // units), joined linearly; the preview takes its width at the start. No keys: the line
    // renderer's own width.
    std::vector<common::Vec2> lineWidth;
    // Surface of the preview line; none draws it plain white.
    engine::MaterialRef lineMaterial;

private:
    // Preview line of the stroke under way; dropped (not destroyed) at the release.
    engine::Ref<engine::LineRenderer> currentLine;

public:
    // Layers whose colliders can be drawn on, bit n for layer n; 0 = nothing is drawable.
    std::int32_t drawOn = 0;

private:
    engine::Ref<engine::Camera> mainCamera;
    // The stroke's points in world coordinates; empty while no stroke is under way.
    std::vector<common::Vec3> linePositions;

public:
    // Lift of every point off the surface along its normal, in world units.
    float zFightOffset = 0.01f;
    // Minimum spacing of points, in world units.
    float minVertDistance = 0.15f;
    // Rebuild the mesh on every frame of the stroke; false builds it once at the release.
    bool drawMeshRuntime = true;
    // Template carrying a MeshMaker, copied once per stroke; none keeps the last builder.
    engine::TemplateRef meshMakerObject;

private:
    // Builder of the current or last stroke.
    engine::Ref<MeshMaker> meshMaker;
    StartEvent startCallback;
    FinishEvent finishCallback;

public:
    void fields(engine::FieldVisitor& v) override;
    void onStart() override;
    void onFrame() override;

private:
    bool aimedAtSurface(const engine::Input& input, engine::physics::RayHit& hit);
    void CreateMesh();
    void CreateLine();
    void AddLineVert(const engine::physics::RayHit& hit);
    void UpdateLine();
    void EndLine();
};

} // namespace penloom
