#include "engine/render/SceneDrawer.h"

#include "engine/camera/Camera.h"
#include "engine/camera/Frustum.h"
#include "engine/mesh/MeshHolder.h"
#include "engine/render/Light.h"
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
#include <functional>
#include <limits>

namespace engine::gl {

using common::ColorBytes;
using common::ColorRGBA;
using common::Quat;
using common::Vec3;

namespace {

ColorRGBA times(ColorRGBA a, ColorRGBA b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// See-through surfaces let the light through.
constexpr float kOpaqueAlpha = 0.99f;

// How far a round body's outline may stray from round where it is drawn with fewer sides:
// on the screen half a pixel, which no eye sees move; in the shadow map a texel, which the
// filtered edge of a shadow softens away.
constexpr float kOutlinePixels = 0.5f;
constexpr float kOutlineTexels = 1.0f;

// Pixels to a point from which a shadow edge one texel wide needs no further softening.
constexpr float kFineShadowPixelsPerPoint = 2.0f;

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

// A point of a mesh under the world transform of a copy's instance data (its first sixteen
// floats, column-major).
Vec3 toWorld(const float* m, Vec3 p) {
    return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
            m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
}

// The world box of a mesh's own box under a copy's world transform.
Bounds worldBox(const Mesh& mesh, const float* m) {
    const Bounds& local = mesh.bounds();
    Bounds out;
    for (int i = 0; i < 8; ++i) {
        const Vec3 c{i & 1 ? local.max.x : local.min.x, i & 2 ? local.max.y : local.min.y,
                     i & 4 ? local.max.z : local.min.z};
        const Vec3 w = toWorld(m, c);
        if (i == 0) out = {w, w};
        else out.encapsulate(w);
    }
    return out;
}

// The mesh's triangles under a copy's world transform, for the depth program (which reads
// only the positions).
void addCaster(ColorBatch& batch, const Mesh& mesh, const float* m) {
    const std::uint32_t first = batch.vertexCount();
    for (const Vec3& p : mesh.vertices()) batch.add(toWorld(m, p), {});
    const auto& idx = mesh.triangles();
    for (std::size_t i = 0; i + 2 < idx.size(); i += 3) batch.triangle(first + idx[i], first + idx[i + 1], first + idx[i + 2]);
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
    if (!buildLitProgram(lit_, error) || !buildColorProgram(color_, error) || !shadowMap_.init(error)) return false;
    batch_ = std::make_unique<ColorBatch>();
    casters_ = std::make_unique<ColorBatch>();
    sphere_ = Mesh::primitive("sphere");
    cylinder_ = Mesh::primitive("cylinder");
    return true;
}

void SceneDrawer::prepare(const RenderSystem& renderers, const Camera& camera, int viewSide, float pixelsPerPoint) {
    const Node& eye = camera.node();
    eye_ = eye.position();
    eyeForward_ = eye.forward();
    nearClip_ = camera.nearClip;
    pixelsPerUnitAtOne_ = camera.projectionMatrix()[5] * 0.5f * static_cast<float>(viewSide);
    // A map texel is about a pixel: one tap's edge, a texel wide, is under a point where two
    // pixels or more make one.
    oneShadowTap_ = pixelsPerPoint >= kFineShadowPixelsPerPoint;
    gather(renderers, Frustum::of(camera));
    arrange();
    const Light* light = renderers.mainLight();
    const Vec3 travel = light ? light->direction() : Light::defaultDirection();
    towardLight_ = -travel;
    shadowed_ = false;
    if (light && !light->shadows) return;
    lightView_.begin(travel, camera);
    shadowed_ = drawShadowMap(viewSide);
}

void SceneDrawer::gather(const RenderSystem& renderers, const Frustum& view) {
    solids_.clear();
    for (const Renderer* r : renderers.renderers()) {
        // Only what the camera sees takes shadows. Worked out here, for the frame drawn: the
        // engine's own visibility pass watches only the renderers someone listens to.
        Bounds bounds;
        const bool seen = r->worldBounds(bounds) && view.intersects(bounds);
        if (const auto* mr = dynamic_cast<const MeshRenderer*>(r)) {
            const auto* filter = mr->node().getComponent<MeshHolder>();
            if (!filter) continue;
            const Node& n = mr->node();
            const Vec3 scale = n.worldScale();
            // The primitives are one across: half the largest scale bounds every round part.
            const float radius = 0.5f * std::max({std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)});
            addSolid(filter->mesh.shared(), translationRotationScale(n.position(), n.rotation(), scale),
                     normalMatrix(n.rotation(), scale), radius, mr->drawColor(), mr->material && mr->material->unlit,
                     seen);
        } else if (const auto* smr = dynamic_cast<const SkinnedMeshRenderer*>(r)) {
            addSkinned(*smr, seen);
        } else if (const auto* rope = dynamic_cast<const RopeRenderer*>(r)) {
            addRope(*rope, seen);
        }
    }
}

void SceneDrawer::addSolid(const std::shared_ptr<Mesh>& mesh, const Matrix4& model, const std::array<float, 9>& normals,
                           float radius, ColorRGBA color, bool unlit, bool seen) {
    if (!mesh || mesh->triangles().empty()) return;
    Solid& s = solids_.emplace_back();
    s.mesh = mesh;
    s.radius = radius;
    s.drawn = Mesh::levelOfDetail(mesh, radius * pixelsPerUnit({model[12], model[13], model[14]}), kOutlinePixels);
    float* out = s.instance.data();
    std::copy(model.begin(), model.end(), out);
    for (int col = 0; col < 3; ++col) {
        for (int row = 0; row < 3; ++row) out[16 + col * 4 + row] = normals[col * 3 + row];
        out[16 + col * 4 + 3] = 0.0f;
    }
    const float tail[8] = {color.r, color.g, color.b, color.a, unlit ? 1.0f : 0.0f, 0.0f, 0.0f, 0.0f};
    std::copy(tail, tail + 8, out + 28);
    s.opaque = color.a >= kOpaqueAlpha;
    s.receives = seen && !unlit;
}

// Closer than the near plane (or behind the eye) counts as the nearest a body can be seen.
float SceneDrawer::pixelsPerUnit(Vec3 at) const {
    const float depth = std::max(Vec3::dot(at - eye_, eyeForward_), nearClip_);
    return depth > 0.0f ? pixelsPerUnitAtOne_ / depth : std::numeric_limits<float>::infinity();
}

void SceneDrawer::addSkinned(const SkinnedMeshRenderer& r, bool seen) {
    segments_.clear();
    r.appendSegments(segments_);
    for (const auto& s : segments_) addLimb(s.from, s.to, r.thickness, r, seen);
}

void SceneDrawer::addRope(const RopeRenderer& r, bool seen) {
    const auto& points = r.points();
    for (std::size_t i = 0; i + 1 < points.size(); ++i) addLimb(points[i], points[i + 1], r.thickness, r, seen);
}

void SceneDrawer::addLimb(Vec3 from, Vec3 to, float t, const Renderer& r, bool seen) {
    const ColorRGBA color = r.drawColor();
    const bool unlit = r.material && r.material->unlit;
    const Vec3 along = to - from;
    const float length = along.length();
    if (length < 1e-6f) {
        const Vec3 scale{t, t, t};
        addSolid(sphere_, translationRotationScale(from, Quat::identity(), scale), normalMatrix(Quat::identity(), scale),
                 0.5f * t, color, unlit, seen);
        return;
    }
    const Quat rot = fromUpTo(along / length);
    const Vec3 scale{t, length * 0.5f, t}; // the cylinder is 2 high and 1 across
    addSolid(cylinder_, translationRotationScale((from + to) * 0.5f, rot, scale), normalMatrix(rot, scale), 0.5f * t,
             color, unlit, seen);
}

// Opaque solids first, grouped by the mesh drawn of them (their order does not change the
// picture); then the see-through ones in the renderers' order, which blending needs.
void SceneDrawer::arrange() {
    const auto meshOf = [&](std::uint32_t i) { return solids_[i].drawn.get(); };
    // Each opaque solid's group is named by the first solid with its mesh, so that a scene
    // draws in the same order in every run (mesh addresses differ from run to run).
    firstOfMesh_.clear();
    for (std::uint32_t i = 0; i < solids_.size(); ++i)
        if (solids_[i].opaque) firstOfMesh_.push_back({meshOf(i), i});
    std::sort(firstOfMesh_.begin(), firstOfMesh_.end(), [](const auto& a, const auto& b) {
        return a.first != b.first ? std::less<const Mesh*>()(a.first, b.first) : a.second < b.second;
    });
    auto group = [&](std::uint32_t i) {
        return std::lower_bound(firstOfMesh_.begin(), firstOfMesh_.end(), meshOf(i),
                                [](const auto& entry, const Mesh* m) { return std::less<const Mesh*>()(entry.first, m); })
            ->second;
    };
    order_.clear();
    for (std::uint32_t i = 0; i < solids_.size(); ++i)
        if (solids_[i].opaque) order_.push_back(i);
    std::sort(order_.begin(), order_.end(), [&](std::uint32_t a, std::uint32_t b) {
        const std::uint32_t ga = group(a), gb = group(b);
        return ga != gb ? ga < gb : a < b;
    });
    for (std::uint32_t i = 0; i < solids_.size(); ++i)
        if (!solids_[i].opaque) order_.push_back(i);

    instances_.clear();
    runs_.clear();
    for (std::size_t k = 0; k < order_.size(); ++k) {
        const std::uint32_t i = order_[k];
        instances_.add(solids_[i].instance.data());
        const bool sameRun = !runs_.empty() && solids_[runs_.back().solid].opaque == solids_[i].opaque &&
                             meshOf(runs_.back().solid) == meshOf(i);
        if (sameRun) ++runs_.back().count;
        else runs_.push_back({i, static_cast<std::uint32_t>(k), 1});
    }
    instances_.upload();
}

// Opaque solids cast, each with as many sides as its size in the map needs; the lit ones
// the camera sees receive.
bool SceneDrawer::drawShadowMap(int viewSide) {
    for (const Solid& s : solids_) {
        const Bounds box = worldBox(*s.mesh, s.instance.data());
        if (s.opaque) lightView_.addCaster(box);
        if (s.receives) lightView_.addReceiver(box);
    }
    const int side = ShadowMap::sideFor(viewSide);
    if (!lightView_.finish(side) || !shadowMap_.begin(side, lightView_.viewProjection())) return false;
    casters_->clear();
    for (const Solid& s : solids_)
        if (s.opaque)
            addCaster(*casters_, *Mesh::levelOfDetail(s.mesh, s.radius / lightView_.texelSize(), kOutlineTexels),
                      s.instance.data());
    casters_->draw();
    shadowMap_.end();
    return true;
}

// Each run of copies of one mesh in one instanced draw.
void SceneDrawer::drawRuns() {
    for (const Run& run : runs_) {
        const GLsizei count = meshes_.bind(solids_[run.solid].drawn);
        instances_.point(kInstanceLocation, kLitInstanceVec4s, run.first);
        api.DrawElementsInstanced(GL_TRIANGLES, count, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(run.count));
        instances_.unpoint(kInstanceLocation, kLitInstanceVec4s);
    }
}

void SceneDrawer::draw(const RenderSystem& renderers, const Camera& camera) {
    const Matrix4 viewProjection = multiply(camera.projectionMatrix(), camera.viewMatrix());
    const Vec3 eye = camera.node().position();

    api.Enable(GL_DEPTH_TEST);
    api.DepthFunc(GL_LEQUAL);
    api.DepthMask(GL_TRUE);
    api.UseProgram(lit_.id);
    api.UniformMatrix4fv(lit_.viewProjection, 1, GL_FALSE, viewProjection.data());
    api.Uniform3f(lit_.lightDir, towardLight_.x, towardLight_.y, towardLight_.z);
    api.Uniform3f(lit_.eye, eye.x, eye.y, eye.z);
    api.Uniform1i(lit_.shadows, shadowed_ ? 1 : 0);
    api.Uniform1i(lit_.shadowMap, kShadowUnit);
    if (shadowed_) {
        shadowMap_.bind();
        const float texel = 1.0f / static_cast<float>(shadowMap_.side());
        api.Uniform2f(lit_.shadowTexel, texel, texel);
        api.Uniform1i(lit_.oneShadowTap, oneShadowTap_ ? 1 : 0);
        api.UniformMatrix4fv(lit_.lightViewProjection, 1, GL_FALSE, lightView_.viewProjection().data());
        // Two and a half texels off the surface: past the depth stored for the surface itself,
        // also where the light only grazes it.
        api.Uniform1f(lit_.normalOffset, lightView_.texelSize() * 2.5f);
    }
    drawRuns();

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
