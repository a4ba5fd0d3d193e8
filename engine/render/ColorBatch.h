#pragma once

#include "common/Color.h"
#include "common/Vec2.h"
#include "common/Vec3.h"
#include "engine/render/GlApi.h"

#include <cstdint>
#include <vector>

namespace engine::gl {

// Per-vertex coloured triangles built on the CPU every frame (lines, trails, particles,
// the canvas, the shadow map's casters) and streamed to one buffer.
class ColorBatch {
public:
    struct Vertex {
        float x, y, z;
        common::ColorBytes color;
        float u, v;
    };

    ColorBatch();
    ColorBatch(const ColorBatch&) = delete;
    ColorBatch& operator=(const ColorBatch&) = delete;
    ~ColorBatch();

    void clear() { vertices_.clear(); indices_.clear(); }
    bool empty() const { return indices_.empty(); }
    std::uint32_t vertexCount() const { return static_cast<std::uint32_t>(vertices_.size()); }
    void add(common::Vec3 p, common::ColorBytes c, common::Vec2 uv = {});
    void triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) { indices_.insert(indices_.end(), {a, b, c}); }
    // Four corners in order round the quad.
    void quad(common::Vec3 a, common::Vec3 b, common::Vec3 c, common::Vec3 d, common::ColorBytes color);

    // Uploads and draws everything added since the last clear, with the program bound.
    void draw();

private:
    GLuint vao_ = 0, vbo_ = 0, ebo_ = 0;
    std::vector<Vertex> vertices_;
    std::vector<std::uint32_t> indices_;
};

} // namespace engine::gl
