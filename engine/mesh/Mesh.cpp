#include "engine/mesh/Mesh.h"

#include "engine/mesh/MeshHolder.h"
#include "engine/scene/Registry.h"
#include "engine/scene/SceneLoader.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>

namespace engine {

using common::Vec2;
using common::Vec3;

Vec3 Bounds::closestPoint(Vec3 p) const {
    return {std::clamp(p.x, min.x, max.x), std::clamp(p.y, min.y, max.y), std::clamp(p.z, min.z, max.z)};
}

void Mesh::clear() {
    vertices_.clear();
    uvs_.clear();
    normals_.clear();
    tangents_.clear();
    tangentsPending_ = false;
    indices_.clear();
    bounds_ = {};
    ++version_;
}

void Mesh::setVertices(const std::vector<Vec3>& v) {
    vertices_.assign(v.begin(), v.end());
    ++version_;
}

void Mesh::setUVs(const std::vector<Vec2>& uv) {
    uvs_.assign(uv.begin(), uv.end());
    ++version_;
}

void Mesh::exchangeVertices(std::vector<Vec3>& v) {
    vertices_.swap(v);
    ++version_;
}

void Mesh::exchangeUVs(std::vector<Vec2>& uv) {
    uvs_.swap(uv);
    ++version_;
}

void Mesh::exchangeTriangles(std::vector<std::uint32_t>& indices) {
    const auto n = static_cast<std::uint32_t>(vertices_.size());
    const bool whole = indices.size() % 3 == 0;
    const bool valid = whole && std::all_of(indices.begin(), indices.end(), [n](std::uint32_t i) { return i < n; });
    if (!valid) {
        setTriangles(indices); // filters what cannot be drawn
        return;
    }
    indices_.swap(indices);
    ++version_;
}

void Mesh::exchangeBuilt(std::vector<Vec3>& vertices, std::vector<Vec2>& uvs, std::vector<Vec3>& normals,
                         const Bounds& bounds, std::vector<std::uint32_t>* triangles) {
    const bool sameCount = vertices.size() == vertices_.size();
    vertices_.swap(vertices);
    uvs_.swap(uvs);
    normals_.swap(normals);
    bounds_ = bounds;
    tangents_.clear();
    tangentsPending_ = true;
    if (triangles) {
        exchangeTriangles(*triangles);
    } else if (!sameCount) {
        // Kept triangles that now name missing vertices go.
        const std::vector<std::uint32_t> kept = indices_;
        setTriangles(kept);
    }
    ++version_;
}

void Mesh::setTriangles(const std::vector<std::uint32_t>& indices) {
    // Indices past the vertex list would read out of bounds in every consumer; drop whole
    // triangles that name one. The usual case, all valid, is one pass and one copy.
    const auto n = static_cast<std::uint32_t>(vertices_.size());
    const std::size_t whole = indices.size() - indices.size() % 3;
    std::uint32_t highest = 0;
    for (std::size_t i = 0; i < whole; ++i) highest = std::max(highest, indices[i]);
    if (whole == 0 || highest < n) {
        indices_.assign(indices.begin(), indices.begin() + static_cast<std::ptrdiff_t>(whole));
    } else {
        indices_.clear();
        for (std::size_t i = 0; i < whole; i += 3)
            if (indices[i] < n && indices[i + 1] < n && indices[i + 2] < n)
                indices_.insert(indices_.end(), {indices[i], indices[i + 1], indices[i + 2]});
    }
    ++version_;
}

void Mesh::setNormals(const std::vector<Vec3>& n) {
    normals_.assign(n.begin(), n.end());
    ++version_;
}

void Mesh::recalculateNormals() {
    normals_.assign(vertices_.size(), Vec3{});
    // The buffers never overlap; saying so lets the compiler keep vertices in registers
    // across the stores into the normals.
    const Vec3* __restrict v = vertices_.data();
    Vec3* __restrict out = normals_.data();
    const std::uint32_t* __restrict idx = indices_.data();
    const std::size_t count = indices_.size();
    for (std::size_t i = 0; i + 2 < count; i += 3) {
        const std::uint32_t ia = idx[i], ib = idx[i + 1], ic = idx[i + 2];
        const Vec3 n = Vec3::cross(v[ib] - v[ia], v[ic] - v[ia]); // twice the area: area weighting
        out[ia] += n;
        out[ib] += n;
        out[ic] += n;
    }
    for (Vec3& n : normals_) {
        const float sq = n.lengthSquared();
        n = sq > 1e-10f ? n * (1.0f / std::sqrt(sq)) : Vec3{};
    }
    ++version_;
}

void Mesh::recalculateTangents() {
    tangentsPending_ = true;
    ++version_;
}

const std::vector<Vec3>& Mesh::tangents() const {
    if (!tangentsPending_) return tangents_;
    tangentsPending_ = false;
    tangents_.assign(vertices_.size(), Vec3{});
    if (uvs_.size() == vertices_.size()) {
        for (std::size_t i = 0; i + 2 < indices_.size(); i += 3) {
            const auto i0 = indices_[i], i1 = indices_[i + 1], i2 = indices_[i + 2];
            const Vec3 e1 = vertices_[i1] - vertices_[i0], e2 = vertices_[i2] - vertices_[i0];
            const Vec2 d1 = uvs_[i1] - uvs_[i0], d2 = uvs_[i2] - uvs_[i0];
            const float det = d1.x * d2.y - d2.x * d1.y;
            if (std::fabs(det) < 1e-12f) continue;
            const Vec3 t = (e1 * d2.y - e2 * d1.y) / det;
            tangents_[i0] += t;
            tangents_[i1] += t;
            tangents_[i2] += t;
        }
    }
    for (Vec3& t : tangents_) t = t.normalized();
    return tangents_;
}

void Mesh::recalculateBounds() {
    if (vertices_.empty()) {
        bounds_ = {};
    } else {
        Vec3 lo = vertices_.front(), hi = lo;
        for (const Vec3& v : vertices_) {
            lo = {std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z)};
            hi = {std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z)};
        }
        bounds_ = {lo, hi};
    }
    ++version_;
}

namespace {

constexpr float kPi = 3.14159265f;

void addQuad(std::vector<Vec3>& v, std::vector<std::uint32_t>& idx, Vec3 a, Vec3 b, Vec3 c, Vec3 d) {
    const auto base = static_cast<std::uint32_t>(v.size());
    v.insert(v.end(), {a, b, c, d});
    idx.insert(idx.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

// Normals from the faces, unless the shape's own are given.
std::shared_ptr<Mesh> build(const std::string& name, std::vector<Vec3> v, std::vector<std::uint32_t> idx,
                            std::vector<Vec3> normals = {}) {
    auto m = std::make_shared<Mesh>(name);
    m->setVertices(v);
    m->setTriangles(idx);
    if (normals.empty()) m->recalculateNormals();
    else m->setNormals(normals);
    m->recalculateBounds();
    return m;
}

// Latitude-longitude sphere of radius r, optionally stretched into a capsule by `halfCore`.
std::shared_ptr<Mesh> roundBody(const std::string& name, float r, float halfCore, int rings = 12, int segments = 16) {
    std::vector<Vec3> v;
    std::vector<std::uint32_t> idx;
    for (int i = 0; i <= rings; ++i) {
        const float phi = kPi * static_cast<float>(i) / rings;
        const float y = std::cos(phi) * r + (i <= rings / 2 ? halfCore : -halfCore);
        const float ring = std::sin(phi) * r;
        for (int j = 0; j <= segments; ++j) {
            const float th = 2 * kPi * static_cast<float>(j) / segments;
            v.push_back({ring * std::cos(th), y, ring * std::sin(th)});
        }
    }
    for (int i = 0; i < rings; ++i)
        for (int j = 0; j < segments; ++j) {
            const auto a = static_cast<std::uint32_t>(i * (segments + 1) + j);
            const auto b = a + segments + 1;
            idx.insert(idx.end(), {a, a + 1, b, a + 1, b + 1, b});
        }
    return build(name, std::move(v), std::move(idx));
}

// Coarser copies of the round primitives, by their sides around (fewest first); the full
// ones have 16 (sphere, capsule) and 20 (cylinder).
constexpr std::array<int, 3> kCoarserSides = {6, 8, 12};

// A round copy's bands from a pole to its equator: about as long as its sides are wide.
int bandsFor(int sides) { return std::max(2, (sides + 3) / 4); }

// How far inside the round shape of radius 1 a copy's flat faces reach at most: the middle
// of a face between two meridians and two rings of latitude lies deepest.
float straying(int sides) {
    return 1.0f - std::cos(kPi / static_cast<float>(sides)) * std::cos(0.25f * kPi / static_cast<float>(bandsFor(sides)));
}

// A sphere (halfCore 0) or a capsule along y, radius 0.5, `sides` around and from each pole
// to its equator the bands that keep its outline as close to round as the sides do; a
// capsule's straight part joins its two equators. One vertex a pole, none doubled along a
// seam, and every normal the round shape's own: few sides still shade as a ball. Faces are
// wound as the full primitives' are, counter-clockwise seen from outside.
std::shared_ptr<Mesh> roundCopy(const std::string& name, float halfCore, int sides) {
    constexpr float r = 0.5f;
    const int bands = bandsFor(sides);
    // The rings of latitude between the poles, from the top: angle from the top pole, and
    // the height of the centre they are round about.
    std::vector<std::pair<float, float>> rings;
    for (int k = 1; k <= bands; ++k) rings.push_back({0.5f * kPi * k / bands, halfCore});
    if (halfCore > 0.0f) rings.push_back({0.5f * kPi, -halfCore});
    for (int k = 1; k < bands; ++k) rings.push_back({0.5f * kPi * (1.0f + static_cast<float>(k) / bands), -halfCore});

    std::vector<Vec3> v, n;
    v.push_back({0, r + halfCore, 0});
    n.push_back(Vec3::up());
    for (const auto& [phi, centre] : rings)
        for (int j = 0; j < sides; ++j) {
            const float th = 2 * kPi * static_cast<float>(j) / sides;
            const Vec3 dir{std::sin(phi) * std::cos(th), std::cos(phi), std::sin(phi) * std::sin(th)};
            v.push_back(dir * r + Vec3{0, centre, 0});
            n.push_back(dir);
        }
    v.push_back({0, -r - halfCore, 0});
    n.push_back(-Vec3::up());

    std::vector<std::uint32_t> idx;
    const auto at = [&](std::size_t ring, int j) { return static_cast<std::uint32_t>(1 + ring * sides + j % sides); };
    const auto bottom = static_cast<std::uint32_t>(v.size() - 1);
    for (int j = 0; j < sides; ++j) idx.insert(idx.end(), {0, at(0, j + 1), at(0, j)});
    for (std::size_t i = 0; i + 1 < rings.size(); ++i)
        for (int j = 0; j < sides; ++j) {
            const std::uint32_t a = at(i, j), a1 = at(i, j + 1), b = at(i + 1, j), b1 = at(i + 1, j + 1);
            idx.insert(idx.end(), {a, a1, b, a1, b1, b});
        }
    for (int j = 0; j < sides; ++j) idx.insert(idx.end(), {at(rings.size() - 1, j), at(rings.size() - 1, j + 1), bottom});
    return build(name, std::move(v), std::move(idx), std::move(n));
}

// The cylinder with `sides` sides, its side shaded round (each normal points straight out
// from the axis) and its ends flat.
std::shared_ptr<Mesh> cylinderCopy(const std::string& name, int sides) {
    std::vector<Vec3> v, n;
    std::vector<std::uint32_t> idx;
    const auto point = [&](int j, float y) {
        const float th = 2 * kPi * static_cast<float>(j % sides) / sides;
        return Vec3{0.5f * std::cos(th), y, 0.5f * std::sin(th)};
    };
    // The side: a ring at the bottom, then one at the top.
    for (const float y : {-1.0f, 1.0f})
        for (int j = 0; j < sides; ++j) {
            v.push_back(point(j, y));
            n.push_back(point(j, 0.0f) * 2.0f);
        }
    const auto side = [&](int ring, int j) { return static_cast<std::uint32_t>(ring * sides + j % sides); };
    for (int j = 0; j < sides; ++j)
        idx.insert(idx.end(), {side(0, j + 1), side(0, j), side(1, j), side(0, j + 1), side(1, j), side(1, j + 1)});
    // The ends: a centre and a ring each, facing along the axis.
    for (const float y : {1.0f, -1.0f}) {
        const auto centre = static_cast<std::uint32_t>(v.size());
        v.push_back({0, y, 0});
        n.push_back({0, y, 0});
        for (int j = 0; j < sides; ++j) {
            v.push_back(point(j, y));
            n.push_back({0, y, 0});
        }
        for (int j = 0; j < sides; ++j) {
            const std::uint32_t p0 = centre + 1 + static_cast<std::uint32_t>(j);
            const std::uint32_t p1 = centre + 1 + static_cast<std::uint32_t>((j + 1) % sides);
            if (y > 0) idx.insert(idx.end(), {centre, p1, p0});
            else idx.insert(idx.end(), {centre, p0, p1});
        }
    }
    return build(name, std::move(v), std::move(idx), std::move(n));
}

std::shared_ptr<Mesh> cube() {
    std::vector<Vec3> v;
    std::vector<std::uint32_t> idx;
    const float h = 0.5f;
    // Each face wound so that its outward normal follows (b - a) x (c - a).
    addQuad(v, idx, {-h, -h, h}, {h, -h, h}, {h, h, h}, {-h, h, h});     // +z
    addQuad(v, idx, {h, -h, -h}, {-h, -h, -h}, {-h, h, -h}, {h, h, -h}); // -z
    addQuad(v, idx, {h, -h, h}, {h, -h, -h}, {h, h, -h}, {h, h, h});     // +x
    addQuad(v, idx, {-h, -h, -h}, {-h, -h, h}, {-h, h, h}, {-h, h, -h}); // -x
    addQuad(v, idx, {-h, h, h}, {h, h, h}, {h, h, -h}, {-h, h, -h});     // +y
    addQuad(v, idx, {-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {-h, -h, h}); // -y
    return build("cube", std::move(v), std::move(idx));
}

std::shared_ptr<Mesh> cylinder() {
    const int segments = 20;
    std::vector<Vec3> v;
    std::vector<std::uint32_t> idx;
    for (int j = 0; j < segments; ++j) {
        const float a0 = 2 * kPi * j / segments, a1 = 2 * kPi * (j + 1) / segments;
        const Vec3 p0{0.5f * std::cos(a0), 0, 0.5f * std::sin(a0)}, p1{0.5f * std::cos(a1), 0, 0.5f * std::sin(a1)};
        addQuad(v, idx, p1 + Vec3{0, -1, 0}, p0 + Vec3{0, -1, 0}, p0 + Vec3{0, 1, 0}, p1 + Vec3{0, 1, 0});
        const auto base = static_cast<std::uint32_t>(v.size());
        v.insert(v.end(), {{0, 1, 0}, p1 + Vec3{0, 1, 0}, p0 + Vec3{0, 1, 0}, {0, -1, 0}, p0 + Vec3{0, -1, 0},
                           p1 + Vec3{0, -1, 0}});
        idx.insert(idx.end(), {base, base + 1, base + 2, base + 3, base + 4, base + 5});
    }
    return build("cylinder", std::move(v), std::move(idx));
}

std::shared_ptr<Mesh> plane() {
    std::vector<Vec3> v;
    std::vector<std::uint32_t> idx;
    addQuad(v, idx, {-5, 0, 5}, {5, 0, 5}, {5, 0, -5}, {-5, 0, -5});
    return build("plane", std::move(v), std::move(idx));
}

std::shared_ptr<Mesh> quad() {
    std::vector<Vec3> v;
    std::vector<std::uint32_t> idx;
    addQuad(v, idx, {-0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, -0.5f, 0});
    return build("quad", std::move(v), std::move(idx));
}

} // namespace

std::shared_ptr<Mesh> Mesh::primitive(const std::string& name) {
    // Primitives are shared: nobody may change them, so one instance of each serves all.
    static std::map<std::string, std::shared_ptr<Mesh>> cache;
    if (auto it = cache.find(name); it != cache.end()) return it->second;
    std::shared_ptr<Mesh> m;
    if (name == "cube") m = cube();
    else if (name == "sphere") m = roundBody("sphere", 0.5f, 0.0f);
    else if (name == "capsule") m = roundBody("capsule", 0.5f, 0.5f);
    else if (name == "cylinder") m = cylinder();
    else if (name == "plane") m = plane();
    else if (name == "quad") m = quad();
    if (m) cache[name] = m;
    return m;
}

const std::shared_ptr<Mesh>& Mesh::levelOfDetail(const std::shared_ptr<Mesh>& mesh, float radius, float tolerance) {
    struct Kind {
        std::shared_ptr<Mesh> full;
        std::array<std::shared_ptr<Mesh>, kCoarserSides.size()> copies;
    };
    static const std::array<Kind, 3> kinds = [] {
        std::array<Kind, 3> k{Kind{primitive("sphere"), {}}, Kind{primitive("capsule"), {}}, Kind{primitive("cylinder"), {}}};
        for (std::size_t i = 0; i < kCoarserSides.size(); ++i) {
            const int sides = kCoarserSides[i];
            const std::string suffix = " of " + std::to_string(sides) + " sides";
            k[0].copies[i] = roundCopy("sphere" + suffix, 0.0f, sides);
            k[1].copies[i] = roundCopy("capsule" + suffix, 0.5f, sides);
            k[2].copies[i] = cylinderCopy("cylinder" + suffix, sides);
        }
        return k;
    }();
    for (const Kind& kind : kinds) {
        if (mesh != kind.full) continue;
        for (std::size_t i = 0; i < kCoarserSides.size(); ++i)
            if (radius * straying(kCoarserSides[i]) <= tolerance) return kind.copies[i];
        return mesh;
    }
    return mesh;
}

namespace {
const auto reg = registerComponent<MeshHolder>("MeshHolder");
const bool parserAdded = [] {
    SceneLoader::addAssetParser(Mesh::kAssetKind, [](const nlohmann::json& j, std::string& error) -> std::shared_ptr<Asset> {
        if (!j.is_string()) {
            error = "expected the name of a primitive mesh";
            return nullptr;
        }
        auto m = Mesh::primitive(j.get<std::string>());
        if (!m) error = "no primitive mesh named '" + j.get<std::string>() + "'";
        return m;
    });
    return true;
}();
} // namespace

} // namespace engine
