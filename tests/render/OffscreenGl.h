#pragma once

#include "engine/render/FrameRenderer.h"
#include "engine/render/HeadlessGl.h"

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

} // namespace testing_support
