#pragma once

#include "engine/render/FrameRenderer.h"
#include "engine/render/HeadlessGl.h"
#include "render/PngImage.h"
#include "support/ScratchDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

namespace testing_support {

// The renderer on the process's one offscreen context, made on first use. Tests that
// need GL fail (rather than skip) when none can be had.
inline engine::FrameRenderer& offscreenRenderer() {
    static std::unique_ptr<engine::HeadlessGl> context;
    static std::unique_ptr<engine::FrameRenderer> renderer;
    if (!renderer) {
        std::string error;
        context = engine::HeadlessGl::create(error);
        if (!context) throw std::runtime_error("no offscreen GL: " + error);
        renderer = engine::FrameRenderer::create(engine::HeadlessGl::loader(), error);
        if (!renderer) throw std::runtime_error("no renderer: " + error);
    }
    return *renderer;
}

// Draws `scene` at w x h, writes the frame as a screenshot into `scratch` and reads it back:
// the pixels a player's screenshot would hold.
inline PngImage shoot(engine::Scene& scene, int w, int h, const ScratchDir& scratch, float pixelsPerPoint = 1.0f) {
    auto& renderer = offscreenRenderer();
    renderer.render(scene, w, h, pixelsPerPoint);
    const auto path = scratch / "shot.png";
    std::string error;
    EXPECT_TRUE(renderer.writeScreenshot(path.string(), error)) << error;
    return PngImage::read(path.string());
}

} // namespace testing_support
