#pragma once

#include "engine/render/ColorBatch.h"
#include "engine/render/GlPrograms.h"
#include "engine/render/GpuMeshCache.h"
#include "engine/render/InstanceBuffer.h"
#include "engine/render/LightView.h"
#include "engine/render/Matrix4.h"
#include "engine/render/ShadowMap.h"
#include "engine/render/SkinnedMeshRenderer.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine {
class Camera;
struct Frustum;
class LineRenderer;
class ParticleSystem;
class RenderSystem;
class RopeRenderer;
class TrailRenderer;
} // namespace engine

namespace engine::gl {

// Draws the 3D view of one camera: meshes, skinned bodies and ropes lit by the main light and
// shadowed by it, then lines, trails and particles blended over them.
//
// Each frame: prepare() gathers the solids, puts them in drawing order and draws the shadow
// map (into a framebuffer of its own, so before the frame's target is bound); draw() then
// draws the view into the bound target. Opaque solids are drawn grouped by mesh, one
// instanced draw a mesh; see-through ones after them, in the renderers' order; the shadow
// map's casters in one draw. Round bodies are drawn with as many sides as their size on the
// screen (and in the shadow map) needs. The lists are kept from frame to frame: a steady
// scene draws without allocating.
class SceneDrawer {
public:
    SceneDrawer() : instances_(kLitInstanceVec4s) {}
    bool init(std::string& error);
    // `viewSide`: the longer side of the 3D view in pixels, which sets the map's texels and
    // how finely round bodies are drawn; `pixelsPerPoint`: how many of them make a point of
    // the screen, which sets how much shadow edges are softened.
    void prepare(const RenderSystem& renderers, const Camera& camera, int viewSide, float pixelsPerPoint = 1.0f);
    void draw(const RenderSystem& renderers, const Camera& camera);
    // Releases GPU copies of meshes that were not drawn this frame.
    void endFrame() { meshes_.endFrame(); }

private:
    // A mesh drawn lit (or unlit) with its world transform.
    struct Solid {
        std::shared_ptr<Mesh> mesh;
        std::shared_ptr<Mesh> drawn; // the mesh, or a coarser copy of a round one for its size on the screen
        float radius = 0.0f;         // of its round outline, world units
        std::array<float, kLitInstanceVec4s * 4> instance; // what the lit program reads per copy
        bool opaque = true;
        bool receives = false; // lit, and in the view of the camera drawn
    };
    // Copies of one mesh that lie next to each other in the instance buffer.
    struct Run {
        std::uint32_t solid; // the first, for its mesh
        std::uint32_t first;
        std::uint32_t count;
    };
    void gather(const RenderSystem& renderers, const Frustum& view);
    // `radius`: of the solid's round outline in world units (0 for none).
    void addSolid(const std::shared_ptr<Mesh>& mesh, const Matrix4& model, const std::array<float, 9>& normals,
                  float radius, common::ColorRGBA color, bool unlit, bool seen);
    void addSkinned(const SkinnedMeshRenderer& r, bool seen);
    void addRope(const RopeRenderer& r, bool seen);
    // A rounded piece `thickness` across from `from` to `to`; a ball where the ends meet.
    void addLimb(common::Vec3 from, common::Vec3 to, float thickness, const Renderer& r, bool seen);
    // Pixels on the screen a world unit spans at `at`.
    float pixelsPerUnit(common::Vec3 at) const;
    void arrange();
    bool drawShadowMap(int viewSide);
    void drawRuns();
    void addLine(const LineRenderer& r, common::Vec3 eye);
    void addTrail(const TrailRenderer& r, common::Vec3 eye);
    void addParticles(const ParticleSystem& r, common::Vec3 right, common::Vec3 up);

    LitProgram lit_;
    ColorProgram color_;
    GpuMeshCache meshes_;
    ShadowMap shadowMap_;
    LightView lightView_;
    InstanceBuffer instances_;
    std::unique_ptr<ColorBatch> batch_;
    // The shadow map's casters, moved into the world on the CPU and drawn in one call: a
    // software rasterizer runs each copy of an instanced draw as a draw of its own, and the
    // few hundred small limbs of a crowd cost it more as draws than as triangles.
    std::unique_ptr<ColorBatch> casters_;
    std::shared_ptr<Mesh> sphere_, cylinder_;

    std::vector<Solid> solids_;
    std::vector<std::uint32_t> order_;
    std::vector<std::pair<const Mesh*, std::uint32_t>> firstOfMesh_;
    std::vector<Run> runs_;
    std::vector<SkinnedMeshRenderer::Segment> segments_;
    common::Vec3 towardLight_;
    common::Vec3 eye_, eyeForward_;
    float nearClip_ = 0.0f;
    float pixelsPerUnitAtOne_ = 0.0f; // at a depth of one world unit
    bool shadowed_ = false;
    bool oneShadowTap_ = false;
};

} // namespace engine::gl
