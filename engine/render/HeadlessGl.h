#pragma once

#include "engine/render/FrameRenderer.h"

#include <memory>
#include <string>

namespace engine {

// An OpenGL 3.3 core context without any window or display (EGL, surfaceless on Mesa, or
// a small pbuffer where surfaceless is missing), current on this thread while it lives.
class HeadlessGl {
public:
    // Null with `error` when no such context can be made here.
    static std::unique_ptr<HeadlessGl> create(std::string& error);
    ~HeadlessGl();
    HeadlessGl(const HeadlessGl&) = delete;
    HeadlessGl& operator=(const HeadlessGl&) = delete;

    static FrameRenderer::ProcLoader loader();

private:
    struct Handles;
    explicit HeadlessGl(std::unique_ptr<Handles> h);
    std::unique_ptr<Handles> handles_;
};

} // namespace engine
