#pragma once

#include "engine/render/GlApi.h"

#include <cstddef>
#include <vector>

namespace engine::gl {

// Per-instance data of instanced draws, `stride` vec4s an instance, filled each frame and
// streamed to one buffer: a frame's many copies of one mesh (the cubes of a track, the limbs
// of every figure) then take one draw call instead of one each. The staging floats and the
// buffer only grow, so a steady scene streams without allocating. Private to engine/render.
class InstanceBuffer {
public:
    explicit InstanceBuffer(int stride) : stride_(stride) {}
    InstanceBuffer(const InstanceBuffer&) = delete;
    InstanceBuffer& operator=(const InstanceBuffer&) = delete;
    ~InstanceBuffer();

    void clear() { floats_.clear(); }
    // Appends one instance: `stride` vec4s.
    void add(const float* vec4s) { floats_.insert(floats_.end(), vec4s, vec4s + stride_ * 4); }
    std::size_t count() const { return floats_.size() / (static_cast<std::size_t>(stride_) * 4); }
    // Copies what was added to the buffer.
    void upload();
    // In the bound vertex array: attributes firstLocation.. read the first `vec4s` vec4s of
    // each instance (one attribute a vec4) from `firstInstance` on, one instance a drawn copy.
    void point(GLuint firstLocation, int vec4s, std::size_t firstInstance) const;
    // Turns those attributes off again, so that plain draws of the vertex array never read them.
    void unpoint(GLuint firstLocation, int vec4s) const;

private:
    int stride_;
    std::vector<float> floats_;
    GLuint buffer_ = 0;
    std::size_t capacity_ = 0; // bytes the buffer holds
};

} // namespace engine::gl
