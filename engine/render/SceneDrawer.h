#pragma once

#include "engine/render/ColorBatch.h"
#include "engine/render/GlPrograms.h"
#include "engine/render/GpuMeshCache.h"
#include "engine/render/LightView.h"
#include "engine/render/Matrix4.h"
#include "engine/render/ShadowMap.h"
#include "engine/render/SkinnedMeshRenderer.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {
class Camera;
class LineRenderer;
class ParticleSystem;
class RenderSystem;
class TrailRenderer;
} // namespace engine

namespace engine::gl {

// Draws the 3D view of one camera: meshes and skinned bodies lit by the main light and
// shadowed by it, then lines, trails and particles blended over them.
//
// Each frame: prepare() gathers the solids and draws the shadow map (into a framebuffer
// of its own, so before the frame's target is bound), then draw() draws the view into the
// bound target. The lists are kept from frame to frame: a steady scene draws without
// allocating.
class SceneDrawer {
public:
    bool init(std::string& error);
    // `viewSide`: the longer side of the 3D view in pixels, which sets the map's texels.
    void prepare(const RenderSystem& renderers, const Camera& camera, int viewSide);
    void draw(const RenderSystem& renderers, const Camera& camera);
    // Releases GPU copies of meshes that were not drawn this frame.
    void endFrame() { meshes_.endFrame(); }

private:
    // A mesh drawn lit (or unlit) with its world transform.
    struct Solid {
        std::shared_ptr<Mesh> mesh;
        Matrix4 model;
        std::array<float, 9> normals;
        common::ColorRGBA color;
        bool unlit = false;
        bool seen = false; // by the camera at the last visibility check
    };
    void gather(const RenderSystem& renderers);
    void addSolid(const std::shared_ptr<Mesh>& mesh, const Matrix4& model, const std::array<float, 9>& normals,
                  common::ColorRGBA color, bool unlit, bool seen);
    void addSkinned(const SkinnedMeshRenderer& r);
    bool drawShadowMap(int viewSide);
    void addLine(const LineRenderer& r, common::Vec3 eye);
    void addTrail(const TrailRenderer& r, common::Vec3 eye);
    void addParticles(const ParticleSystem& r, common::Vec3 right, common::Vec3 up);

    LitProgram lit_;
    ColorProgram color_;
    GpuMeshCache meshes_;
    ShadowMap shadowMap_;
    LightView lightView_;
    std::unique_ptr<ColorBatch> batch_;
    std::shared_ptr<Mesh> sphere_, cylinder_;

    std::vector<Solid> solids_;
    std::vector<SkinnedMeshRenderer::Segment> segments_;
    common::Vec3 towardLight_;
    bool shadowed_ = false;
};

} // namespace engine::gl
