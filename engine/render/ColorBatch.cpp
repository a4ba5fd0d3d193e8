/*
 * Collects coloured, optionally textured vertices and triangle indices on the CPU, then uploads
 * both lists and draws them in one call. Callers add vertices first and refer to them by their
 * position in the batch, and clear before starting the next set.
 */
#include "engine/render/ColorBatch.h"

#include <cstddef>

namespace engine::gl {

ColorBatch::ColorBatch() {
    api.GenVertexArrays(1, &vao_);
    api.GenBuffers(1, &vbo_);
    api.GenBuffers(1, &ebo_);
    api.BindVertexArray(vao_);
    api.BindBuffer(GL_ARRAY_BUFFER, vbo_);
    api.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo_);
    constexpr GLsizei stride = sizeof(Vertex);
    api.EnableVertexAttribArray(0);
    api.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(Vertex, x)));
    api.EnableVertexAttribArray(1);
    // Normalized, so a colour byte of 255 reaches the shader as 1.0.
    api.VertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<const void*>(offsetof(Vertex, color)));
    api.EnableVertexAttribArray(2);
    api.VertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(Vertex, u)));
}

ColorBatch::~ColorBatch() {
    api.DeleteVertexArrays(1, &vao_);
    api.DeleteBuffers(1, &vbo_);
    api.DeleteBuffers(1, &ebo_);
}

void ColorBatch::add(common::Vec3 p, common::ColorBytes c, common::Vec2 uv) {
    vertices_.push_back({p.x, p.y, p.z, c, uv.x, uv.y});
}

void ColorBatch::quad(common::Vec3 a, common::Vec3 b, common::Vec3 c, common::Vec3 d, common::ColorBytes color) {
    // Taken before the corners are added, as triangle indices count from the start of the batch.
    // With 8 vertices present the quad gives 8, 9, 10 and 10, 11, 8, two triangles sharing the
    // diagonal from a to c.
    const std::uint32_t first = vertexCount();
    add(a, color);
    add(b, color);
    add(c, color);
    add(d, color);
    triangle(first, first + 1, first + 2);
    triangle(first + 2, first + 3, first);
}

void ColorBatch::draw() {
    if (indices_.empty()) return;
    api.BindVertexArray(vao_);
    // Orphaning each upload keeps the driver from waiting on the previous draw.
    api.BindBuffer(GL_ARRAY_BUFFER, vbo_);
    api.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)), vertices_.data(),
                   GL_STREAM_DRAW);
    api.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo_);
    api.BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices_.size() * sizeof(std::uint32_t)),
                   indices_.data(), GL_STREAM_DRAW);
    api.DrawElements(GL_TRIANGLES, static_cast<GLsizei>(indices_.size()), GL_UNSIGNED_INT, nullptr);
}

} // namespace engine::gl
