/*
 * Gathers many meshes into one list of world-space positions and one index list, then streams both
 * to the GPU for a single draw call. Constructing it calls through the GL function table, so that
 * must be loaded first.
 */
#include "engine/render/CasterBatch.h"

namespace engine::gl {

CasterBatch::CasterBatch() {
    api.GenVertexArrays(1, &vao_);
    api.GenBuffers(1, &vbo_);
    api.GenBuffers(1, &ebo_);
    // The vertex array records the attribute layout and the element buffer binding, so it is bound
    // before either is set.
    api.BindVertexArray(vao_);
    api.BindBuffer(GL_ARRAY_BUFFER, vbo_);
    api.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo_);
    api.EnableVertexAttribArray(0);
    api.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 3 * sizeof(float), nullptr);
}

CasterBatch::~CasterBatch() {
    api.DeleteVertexArrays(1, &vao_);
    api.DeleteBuffers(1, &vbo_);
    api.DeleteBuffers(1, &ebo_);
}

void CasterBatch::add(const Mesh& mesh, const float* m) {
    // Read before the new positions go in: 12 floats already stored are 4 vertices, so the mesh's
    // index 0 becomes 4.
    const auto first = static_cast<std::uint32_t>(positions_.size() / 3);
    for (const common::Vec3& p : mesh.vertices())
        positions_.insert(positions_.end(), {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12],
                                             m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
                                             m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]});
    for (const std::uint32_t i : mesh.triangles()) indices_.push_back(first + i);
}

void CasterBatch::draw() {
    if (indices_.empty()) return;
    api.BindVertexArray(vao_);
    // Orphaning each upload keeps the driver from waiting on the previous draw.
    api.BindBuffer(GL_ARRAY_BUFFER, vbo_);
    api.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(positions_.size() * sizeof(float)), positions_.data(),
                   GL_STREAM_DRAW);
    api.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo_);
    api.BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices_.size() * sizeof(std::uint32_t)),
                   indices_.data(), GL_STREAM_DRAW);
    // The lists are kept after drawing; without a clear, the next draw repeats these triangles.
    api.DrawElements(GL_TRIANGLES, static_cast<GLsizei>(indices_.size()), GL_UNSIGNED_INT, nullptr);
}

} // namespace engine::gl
