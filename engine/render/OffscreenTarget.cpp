/*
 * Owns a GL framebuffer with its colour and depth-stencil storage, and copies its pixels to
 * memory. bind() reuses the objects while the size holds and rebuilds them otherwise; readPixels()
 * relies on the size and framebuffer that bind() left. Releasing live objects calls GL too, so the
 * context must still be current when the target is destroyed.
 */
#include "engine/render/OffscreenTarget.h"

#include <cstring>

namespace engine::gl {

OffscreenTarget::~OffscreenTarget() { release(); }

void OffscreenTarget::release() {
    if (fbo_) api.DeleteFramebuffers(1, &fbo_);
    if (color_) api.DeleteRenderbuffers(1, &color_);
    if (depth_) api.DeleteRenderbuffers(1, &depth_);
    // Zeroed names make a second release do nothing and the next bind() allocate afresh.
    fbo_ = color_ = depth_ = 0;
    width_ = height_ = 0;
}

bool OffscreenTarget::bind(int width, int height) {
    if (fbo_ && width == width_ && height == height_) {
        api.BindFramebuffer(GL_FRAMEBUFFER, fbo_);
        return true;
    }
    release();
    api.GenFramebuffers(1, &fbo_);
    api.BindFramebuffer(GL_FRAMEBUFFER, fbo_);
    api.GenRenderbuffers(1, &color_);
    api.BindRenderbuffer(GL_RENDERBUFFER, color_);
    api.RenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    api.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_);
    api.GenRenderbuffers(1, &depth_);
    api.BindRenderbuffer(GL_RENDERBUFFER, depth_);
    api.RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    api.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth_);
    // Completeness can be judged only once both attachments are in place.
    if (api.CheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        release();
        api.BindFramebuffer(GL_FRAMEBUFFER, 0);
        return false;
    }
    // The size is stored only on success, so after a failure the next call tries again even with
    // the same size.
    width_ = width;
    height_ = height;
    return true;
}

std::vector<std::uint8_t> OffscreenTarget::readPixels() const {
    const std::size_t row = static_cast<std::size_t>(width_) * 4;
    std::vector<std::uint8_t> bottomUp(row * static_cast<std::size_t>(height_));
    api.BindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
    // Rows must be packed without padding to match `row`: a width of 3 gives 12 bytes, which an
    // alignment of 8 would stretch to 16.
    api.PixelStorei(GL_PACK_ALIGNMENT, 1);
    api.ReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    // GL counts rows from the bottom; images count them from the top.
    std::vector<std::uint8_t> topDown(bottomUp.size());
    // With a height of 3, image row 0 comes from GL row 2.
    for (int y = 0; y < height_; ++y)
        std::memcpy(&topDown[static_cast<std::size_t>(y) * row],
                    &bottomUp[static_cast<std::size_t>(height_ - 1 - y) * row], row);
    return topDown;
}

} // namespace engine::gl
