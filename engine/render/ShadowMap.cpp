/*
 * Keeps one square depth texture with its framebuffer and sets up the GL state for drawing casters
 * into it. init() comes first, since begin() uses the program it builds; a begin() that returns
 * true is paired with end(). The texture is rebuilt only when the side asked for differs from
 * side_, which is 0 while there is none.
 */
#include "engine/render/ShadowMap.h"

#include <algorithm>
#include <bit>

namespace engine::gl {

namespace {
// Slope-scaled and constant depth offsets of the casters (GL's polygon offset units):
// together with the lookup's step off the surface they keep lit faces free of stripes.
constexpr float kSlopeOffset = 2.0f;
constexpr float kConstantOffset = 4.0f;
} // namespace

ShadowMap::~ShadowMap() {
    release();
    if (program_.id) api.DeleteProgram(program_.id);
}

bool ShadowMap::init(std::string& error) { return buildDepthProgram(program_, error); }

int ShadowMap::sideFor(int viewSide) {
    // Clamping first keeps a negative size out of the unsigned cast and the result within range:
    // 300 gives 512, 1024 stays 1024, 1080 gives 2048.
    return static_cast<int>(std::bit_ceil(static_cast<unsigned>(std::clamp(viewSide, 512, 2048))));
}

void ShadowMap::release() {
    if (framebuffer_) api.DeleteFramebuffers(1, &framebuffer_);
    if (texture_) api.DeleteTextures(1, &texture_);
    // Zeroed names make a second release() harmless, and side_ at 0 makes the next begin() build
    // anew.
    framebuffer_ = texture_ = 0;
    side_ = 0;
}

bool ShadowMap::begin(int side, const Matrix4& viewProjection) {
    if (side != side_) {
        release();
        api.GenTextures(1, &texture_);
        api.BindTexture(GL_TEXTURE_2D, texture_);
        api.TexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, side, side, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
                       nullptr);
        // Linear filtering of a compared depth texture blends four comparisons: soft edges
        // for the price of one lookup.
        api.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        api.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        api.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        api.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // A lookup now returns the outcome of a comparison, not a depth: 1 where the reference
        // depth is at most the stored one.
        api.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        api.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        api.BindTexture(GL_TEXTURE_2D, 0);
        api.GenFramebuffers(1, &framebuffer_);
        api.BindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
        api.FramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture_, 0);
        // There is no colour attachment, so colour output and reads are turned off; otherwise some
        // GL versions call the framebuffer incomplete.
        const GLenum none = GL_NONE;
        api.DrawBuffers(1, &none);
        api.ReadBuffer(GL_NONE);
        if (api.CheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            api.BindFramebuffer(GL_FRAMEBUFFER, 0);
            release();
            return false;
        }
        // Recorded only after the completeness check, so a size that failed is tried again at the
        // next call.
        side_ = side;
    }
    api.BindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    // Scissoring would also cut the clear below, and a depth mask left off would make it do
    // nothing.
    api.Disable(GL_SCISSOR_TEST);
    api.Viewport(0, 0, side_, side_);
    api.Enable(GL_DEPTH_TEST);
    api.DepthFunc(GL_LEQUAL);
    api.DepthMask(GL_TRUE);
    api.Clear(GL_DEPTH_BUFFER_BIT);
    api.Enable(GL_POLYGON_OFFSET_FILL);
    api.PolygonOffset(kSlopeOffset, kConstantOffset);
    api.UseProgram(program_.id);
    api.UniformMatrix4fv(program_.lightViewProjection, 1, GL_FALSE, viewProjection.data());
    return true;
}

// Viewport and program stay as begin() set them, so the next pass has to set its own.
void ShadowMap::end() {
    api.Disable(GL_POLYGON_OFFSET_FILL);
    api.Disable(GL_DEPTH_TEST);
    api.BindFramebuffer(GL_FRAMEBUFFER, 0);
}

void ShadowMap::bind() const {
    api.ActiveTexture(GL_TEXTURE0 + kShadowUnit);
    api.BindTexture(GL_TEXTURE_2D, texture_);
    api.ActiveTexture(GL_TEXTURE0);
}

} // namespace engine::gl
