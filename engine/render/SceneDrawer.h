#pragma once

#include "engine/render/ColorBatch.h"
#include "engine/render/GlPrograms.h"
#include "engine/render/GpuMeshCache.h"
#include "engine/render/Matrix4.h"

#include <memory>
#include <string>

namespace engine {
class Camera;
class LineRenderer;
class ParticleSystem;
class RenderSystem;
class RopeRenderer;
class SkinnedMeshRenderer;
class TrailRenderer;
} // namespace engine

namespace engine::gl {

// Draws the 3D view of one camera: meshes, skinned bodies and ropes lit, then lines, trails and
// particles blended over them.
class SceneDrawer {
public:
    bool init(std::string& error);
    void draw(const RenderSystem& renderers, const Camera& camera);
    // Releases GPU copies of meshes that were not drawn this frame.
    void endFrame() { meshes_.endFrame(); }

private:
    void drawMesh(const std::shared_ptr<Mesh>& mesh, const Matrix4& model, const std::array<float, 9>& normals,
                  common::ColorRGBA color, bool unlit);
    void drawSkinned(const SkinnedMeshRenderer& r);
    void drawRope(const RopeRenderer& r);
    // A rounded piece `thickness` across from `from` to `to`; a ball where the ends meet.
    void drawLimb(common::Vec3 from, common::Vec3 to, float thickness, common::ColorRGBA color, bool unlit);
    void addLine(const LineRenderer& r, common::Vec3 eye);
    void addTrail(const TrailRenderer& r, common::Vec3 eye);
    void addParticles(const ParticleSystem& r, common::Vec3 right, common::Vec3 up);

    LitProgram lit_;
    ColorProgram color_;
    GpuMeshCache meshes_;
    std::unique_ptr<ColorBatch> batch_;
    std::shared_ptr<Mesh> sphere_, cylinder_;
};

} // namespace engine::gl
