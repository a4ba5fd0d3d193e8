#pragma once

#include "engine/mesh/Mesh.h"
#include "engine/render/GlApi.h"

#include <cstdint>
#include <vector>

namespace engine::gl {

// What casts into the shadow map, moved into the world on the CPU and drawn in one call.
// A software rasterizer runs each copy of an instanced draw as a draw of its own, and the
// few hundred small outlines of a crowd cost it more as draws than as vertices. The
// staging lists only grow, so a steady scene streams without allocating.
class CasterBatch {
public:
    CasterBatch();
    CasterBatch(const CasterBatch&) = delete;
    CasterBatch& operator=(const CasterBatch&) = delete;
    ~CasterBatch();

    void clear() { positions_.clear(); indices_.clear(); }
    // The mesh's triangles under the world transform `model` (sixteen floats, column-major).
    void add(const Mesh& mesh, const float* model);
    // Uploads and draws everything added since the last clear, world positions at
    // attribute 0, with the program bound.
    void draw();

private:
    GLuint vao_ = 0, vbo_ = 0, ebo_ = 0;
    std::vector<float> positions_;
    std::vector<std::uint32_t> indices_;
};

} // namespace engine::gl
