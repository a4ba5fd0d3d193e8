/*
 * Collects per-instance floats on the CPU, streams them to one GL buffer and points vertex
 * attributes at them. The order is clear(), add(), upload(), then point() before a draw and
 * unpoint() after it; point() needs the buffer that upload() creates.
 */
#include "engine/render/InstanceBuffer.h"

namespace engine::gl {

InstanceBuffer::~InstanceBuffer() {
    if (buffer_) api.DeleteBuffers(1, &buffer_);
}

void InstanceBuffer::upload() {
    if (!buffer_) api.GenBuffers(1, &buffer_);
    api.BindBuffer(GL_ARRAY_BUFFER, buffer_);
    const std::size_t bytes = floats_.size() * sizeof(float);
    // Storage is reallocated only to grow; smaller uploads overwrite the front and leave stale
    // bytes behind it.
    if (bytes > capacity_) {
        capacity_ = bytes;
        api.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bytes), floats_.data(), GL_STREAM_DRAW);
    } else if (bytes > 0) {
        api.BufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), floats_.data());
    }
}

void InstanceBuffer::point(GLuint firstLocation, int vec4s, std::size_t firstInstance) const {
    api.BindBuffer(GL_ARRAY_BUFFER, buffer_);
    const auto strideBytes = static_cast<GLsizei>(stride_ * 4 * sizeof(float));
    for (int i = 0; i < vec4s; ++i) {
        const GLuint location = firstLocation + static_cast<GLuint>(i);
        // With a stride of 9, instance 2 and i = 1 give (2 * 9 + 1) * 16 = 304 bytes.
        const std::size_t offset = (firstInstance * static_cast<std::size_t>(stride_) + static_cast<std::size_t>(i)) *
                                   4 * sizeof(float);
        api.EnableVertexAttribArray(location);
        api.VertexAttribPointer(location, 4, GL_FLOAT, GL_FALSE, strideBytes, reinterpret_cast<const void*>(offset));
        api.VertexAttribDivisor(location, 1);
    }
}

void InstanceBuffer::unpoint(GLuint firstLocation, int vec4s) const {
    for (int i = 0; i < vec4s; ++i) api.DisableVertexAttribArray(firstLocation + static_cast<GLuint>(i));
}

} // namespace engine::gl
