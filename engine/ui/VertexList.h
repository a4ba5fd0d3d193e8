#pragma once

#include "common/Color.h"
#include "common/Vec2.h"
#include "common/Vec3.h"

#include <cstdint>
#include <vector>

namespace engine {

struct Vec4 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;
    constexpr bool operator==(const Vec4&) const = default;
};

// One vertex of a UI graphic, in the graphic's local units (screen pixels on the canvas).
// The defaults are those of a plain vertex: white, facing the viewer, no texture.
struct GraphicVertex {
    common::Vec3 position;
    common::Vec3 normal{0.0f, 0.0f, -1.0f};
    Vec4 tangent{1.0f, 0.0f, 0.0f, -1.0f};
    common::ColorBytes color{255, 255, 255, 255};
    common::Vec2 uv0;
};

// The vertex list that a graphic's onPopulateMesh fills: vertices, then triangles by
// vertex index. Indices must name vertices already added.
class VertexList {
public:
    void clear() { vertices_.clear(); indices_.clear(); }
    int vertexCount() const { return static_cast<int>(vertices_.size()); }
    int indexCount() const { return static_cast<int>(indices_.size()); }

    void addVertex(const GraphicVertex& v) { vertices_.push_back(v); }
    // Moves a vertex already added.
    void setPosition(int index, common::Vec3 position) { vertices_.at(static_cast<std::size_t>(index)).position = position; }
    void addVertex(common::Vec3 position, common::ColorBytes color, common::Vec2 uv0);
    // Gives every vertex the one colour.
    void setColor(common::ColorBytes color) {
        for (GraphicVertex& v : vertices_) v.color = color;
    }
    // A triangle of three vertex indices; one naming a missing vertex is ignored with a
    // warning, so that a faulty graphic cannot make the renderer read past its vertices.
    void addTriangle(int a, int b, int c);
    // Two triangles over four consecutive new vertices (bottom-left, top-left, top-right,
    // bottom-right).
    void addQuad(const GraphicVertex (&corners)[4]);

    const std::vector<GraphicVertex>& vertices() const { return vertices_; }
    const std::vector<std::uint32_t>& indices() const { return indices_; }

private:
    std::vector<GraphicVertex> vertices_;
    std::vector<std::uint32_t> indices_;
};

} // namespace engine
