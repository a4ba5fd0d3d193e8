#include "engine/render/SceneDrawer.h"

#include "engine/camera/Camera.h"
#include "engine/mesh/MeshHolder.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RopeRenderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/TrailRenderer.h"
#include "engine/scene/Node.h"

#include <algorithm>
#include <cmath>

namespace engine::gl {

using common::ColorBytes;
using common::ColorRGBA;
using common::Quat;
using common::Vec3;

namespace {

// Towards the light: from above, a little from the left and from behind a camera that
// looks along +z, so the faces a player sees are mostly lit.
const Vec3 kLightDirection = Vec3{-0.3f, 0.9f, -0.45f}.normalized();

ColorRGBA times(ColorRGBA a, ColorRGBA b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// The rotation that turns +y onto `dir` (a unit vector).
Quat fromUpTo(Vec3 dir) {
    const float cosine = std::clamp(Vec3::dot(Vec3::up(), dir), -1.0f, 1.0f);
    Vec3 axis = Vec3::cross(Vec3::up(), dir);
    if (axis.lengthSquared() < 1e-12f) return cosine > 0.0f ? Quat::identity() : Quat::angleAxis(180.0f, Vec3::right());
    const float degrees = std::acos(cosine) * 57.2957795f;
    const Quat q = Quat::angleAxis(degrees, axis);
    // Whichever way round the axis convention turns, take the one that lands on dir.
    return Vec3::dot(q * Vec3::up(), dir) > 0.999f ? q : Quat::angleAxis(-degrees, axis);
}

// Camera-facing ribbon through `points`, one quad per segment.
void addRibbon(ColorBatch& batch, const std::vector<Vec3>& points, const std::vector<float>& widths,
               const std::vector<ColorBytes>& colors, Vec3 eye) {
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        const Vec3 a = points[i], b = points[i + 1];
        const Vec3 side = Vec3::cross(b - a, eye - (a + b) * 0.5f).normalized();
        if (side.lengthSquared() == 0.0f) continue;
        const std::uint32_t first = batch.vertexCount();
        batch.add(a - side * (widths[i] * 0.5f), colors[i]);
        batch.add(a + side * (widths[i] * 0.5f), colors[i]);
        batch.add(b + side * (widths[i + 1] * 0.5f), colors[i + 1]);
        batch.add(b - side * (widths[i + 1] * 0.5f), colors[i + 1]);
        batch.triangle(first, first + 1, first + 2);
        batch.triangle(first + 2, first + 3, first);
    }
}

} // namespace

bool SceneDrawer::init(std::string& error) {
    if (!buildLitProgram(lit_, error) || !buildColorProgram(color_, error)) return false;
    batch_ = std::make_unique<ColorBatch>();
    sphere_ = Mesh::primitive("sphere");
    cylinder_ = Mesh::primitive("cylinder");
    return true;
}

void SceneDrawer::draw(const RenderSystem& renderers, const Camera& camera) {
    const Matrix4 viewProjection = multiply(camera.projectionMatrix(), camera.viewMatrix());
    const Vec3 eye = camera.node().position();

    api.Enable(GL_DEPTH_TEST);
    api.DepthFunc(GL_LEQUAL);
    api.DepthMask(GL_TRUE);
    api.UseProgram(lit_.id);
    api.UniformMatrix4fv(lit_.viewProjection, 1, GL_FALSE, viewProjection.data());
    api.Uniform3f(lit_.lightDir, kLightDirection.x, kLightDirection.y, kLightDirection.z);
    api.Uniform3f(lit_.eye, eye.x, eye.y, eye.z);
    for (const Renderer* r : renderers.renderers()) {
        if (const auto* mr = dynamic_cast<const MeshRenderer*>(r)) {
            const auto* filter = mr->node().getComponent<MeshHolder>();
            if (!filter) continue;
            const Node& n = mr->node();
            drawMesh(filter->mesh.shared(), translationRotationScale(n.position(), n.rotation(), n.worldScale()),
                     normalMatrix(n.rotation(), n.worldScale()), mr->drawColor(), mr->material && mr->material->unlit);
        } else if (const auto* smr = dynamic_cast<const SkinnedMeshRenderer*>(r)) {
            drawSkinned(*smr);
        } else if (const auto* rope = dynamic_cast<const RopeRenderer*>(r)) {
            drawRope(*rope);
        }
    }

    // See-through things last, blended, without hiding each other.
    batch_->clear();
    const Vec3 right = camera.node().right(), up = camera.node().up();
    for (const Renderer* r : renderers.renderers()) {
        if (const auto* line = dynamic_cast<const LineRenderer*>(r)) addLine(*line, eye);
        else if (const auto* trail = dynamic_cast<const TrailRenderer*>(r)) addTrail(*trail, eye);
        else if (const auto* particles = dynamic_cast<const ParticleSystem*>(r)) addParticles(*particles, right, up);
    }
    if (!batch_->empty()) {
        api.DepthMask(GL_FALSE);
        api.UseProgram(color_.id);
        api.UniformMatrix4fv(color_.transform, 1, GL_FALSE, viewProjection.data());
        api.Uniform1i(color_.textured, 0);
        batch_->draw();
        api.DepthMask(GL_TRUE);
    }
    api.Disable(GL_DEPTH_TEST);
}

void SceneDrawer::drawMesh(const std::shared_ptr<Mesh>& mesh, const Matrix4& model, const std::array<float, 9>& normals,
                           ColorRGBA color, bool unlit) {
    const GLsizei count = meshes_.bind(mesh);
    if (count == 0) return;
    api.UniformMatrix4fv(lit_.model, 1, GL_FALSE, model.data());
    api.UniformMatrix3fv(lit_.normalMatrix, 1, GL_FALSE, normals.data());
    api.Uniform4f(lit_.color, color.r, color.g, color.b, color.a);
    api.Uniform1i(lit_.unlit, unlit ? 1 : 0);
    api.DrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT, nullptr);
}

void SceneDrawer::drawSkinned(const SkinnedMeshRenderer& r) {
    const ColorRGBA color = r.drawColor();
    const bool unlit = r.material && r.material->unlit;
    for (const auto& s : r.segments()) drawLimb(s.from, s.to, r.thickness, color, unlit);
}

void SceneDrawer::drawRope(const RopeRenderer& r) {
    const ColorRGBA color = r.drawColor();
    const bool unlit = r.material && r.material->unlit;
    const auto& points = r.points();
    for (std::size_t i = 0; i + 1 < points.size(); ++i) drawLimb(points[i], points[i + 1], r.thickness, color, unlit);
}

void SceneDrawer::drawLimb(Vec3 from, Vec3 to, float t, ColorRGBA color, bool unlit) {
    const Vec3 along = to - from;
    const float length = along.length();
    if (length < 1e-6f) {
        const Vec3 scale{t, t, t};
        drawMesh(sphere_, translationRotationScale(from, Quat::identity(), scale), normalMatrix(Quat::identity(), scale),
                 color, unlit);
        return;
    }
    const Quat rot = fromUpTo(along / length);
    const Vec3 scale{t, length * 0.5f, t}; // the cylinder is 2 high and 1 across
    drawMesh(cylinder_, translationRotationScale((from + to) * 0.5f, rot, scale), normalMatrix(rot, scale), color, unlit);
}

void SceneDrawer::addLine(const LineRenderer& r, Vec3 eye) {
    const auto& points = r.worldPositions();
    if (points.size() < 2) return;
    const ColorBytes c = times(r.color, r.drawColor()).toBytes();
    addRibbon(*batch_, points, std::vector<float>(points.size(), r.width), std::vector<ColorBytes>(points.size(), c), eye);
}

void SceneDrawer::addTrail(const TrailRenderer& r, Vec3 eye) {
    const auto& trail = r.points();
    if (trail.size() < 2 || r.time <= 0.0f) return;
    const ColorRGBA base = times(r.color, r.drawColor());
    std::vector<Vec3> points;
    std::vector<float> widths;
    std::vector<ColorBytes> colors;
    for (const auto& p : trail) {
        // Fresh points are at full width and colour; old ones narrow and fade to nothing.
        const float life = std::clamp(1.0f - p.age / r.time, 0.0f, 1.0f);
        points.push_back(p.position);
        widths.push_back(r.width * life);
        colors.push_back(ColorRGBA{base.r, base.g, base.b, base.a * life}.toBytes());
    }
    addRibbon(*batch_, points, widths, colors, eye);
}

void SceneDrawer::addParticles(const ParticleSystem& r, Vec3 right, Vec3 up) {
    const ColorRGBA base = times(r.color, r.drawColor());
    for (const auto& p : r.particles()) {
        const float life = std::clamp(1.0f - p.age / r.lifetime, 0.0f, 1.0f);
        const float half = r.size * life * 0.5f;
        const ColorBytes c = ColorRGBA{base.r, base.g, base.b, base.a * life}.toBytes();
        const Vec3 x = right * half, y = up * half;
        batch_->quad(p.position - x - y, p.position - x + y, p.position + x + y, p.position + x - y, c);
    }
}

} // namespace engine::gl
