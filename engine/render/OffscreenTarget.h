#pragma once

#include "engine/render/GlApi.h"

#include <cstdint>
#include <vector>

namespace engine::gl {

// A framebuffer of colour (RGBA, 8 bits a channel) and depth that frames are drawn into,
// so that a window and a headless run draw, and read back, the same way.
class OffscreenTarget {
public:
    OffscreenTarget() = default;
    OffscreenTarget(const OffscreenTarget&) = delete;
    OffscreenTarget& operator=(const OffscreenTarget&) = delete;
    ~OffscreenTarget();

    // Makes the target `width` x `height` (reallocating on a change) and binds it.
    bool bind(int width, int height);
    int width() const { return width_; }
    int height() const { return height_; }
    GLuint framebuffer() const { return fbo_; }

    // RGBA rows, the top row first.
    std::vector<std::uint8_t> readPixels() const;

private:
    void release();

    GLuint fbo_ = 0, color_ = 0, depth_ = 0;
    int width_ = 0, height_ = 0;
};

} // namespace engine::gl
