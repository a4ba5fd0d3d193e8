#pragma once

#include "engine/render/FrameRenderer.h"
#include "engine/render/HeadlessGl.h"
#include "engine/render/Window.h"

#include <memory>
#include <string>

namespace app {

struct CommandLine;

// Where frames go: a window, an offscreen context (headless runs that want a screenshot),
// or nowhere (headless runs without one). A windowed run on a machine without a display
// or without OpenGL 3.3 falls back to headless with one message (in the browser the page
// shows the message instead, and nothing runs).
class Display {
public:
    // Opens what the command line asks for. False, with `error`, when a screenshot is
    // wanted and no GL context at all can be had, or when the browser's canvas has no WebGL2.
    bool open(const CommandLine& cl, std::string& error);

    bool windowed() const { return window_ != nullptr; }
    engine::Window* window() const { return window_.get(); }
    engine::FrameRenderer* renderer() const { return renderer_.get(); }

    // Pixel size of the frames drawn: the window's drawing area, or --size headless.
    int outputWidth() const;
    int outputHeight() const;
    // Output pixels to a point of the screen: the window's, 1 headless.
    float pixelsPerPoint() const;

private:
    bool openWindow(const CommandLine& cl, std::string& error);
    bool openHeadless(std::string& error);

    std::unique_ptr<engine::Window> window_;
    std::unique_ptr<engine::HeadlessGl> headless_;
    std::unique_ptr<engine::FrameRenderer> renderer_;
    int width_ = 540;
    int height_ = 960;
};

} // namespace app
