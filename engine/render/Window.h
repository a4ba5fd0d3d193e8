#pragma once

#include "engine/render/FrameRenderer.h"

#include <memory>
#include <string>

namespace engine {

class Input;

// The game's window: portrait, showing the reference screen scaled to fit (bars where the
// window's aspect differs), resizable, with an OpenGL 3.3 core context; in the browser it is
// the page's canvas, with a WebGL2 context. The first finger on a touch screen, or else the
// left mouse button, is the primary pointer: mouse events that SDL makes from touches are
// dropped, or one tap would press twice.
class Window {
public:
    // A window `width` x `height` pixels, or (0, 0) for the reference screen scaled to
    // fit the desktop. Null with `error` when there is no display or no suitable GL.
    static std::unique_ptr<Window> open(int width, int height, std::string& error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Feeds the events since the last call to `input` (after input.beginFrame()), in
    // reference pixels with the origin at the bottom left. False once the window was closed.
    bool pollEvents(Input& input);
    // The size of the drawing area in pixels.
    int drawableWidth() const;
    int drawableHeight() const;
    // Drawing-area pixels to one of the window's points (2 on a phone that draws two pixels
    // where a page has one).
    float pixelsPerPoint() const;
    // Shows what was drawn into the window's framebuffer.
    void swap();

    static FrameRenderer::ProcLoader loader();

private:
    struct Handles;
    explicit Window(std::unique_ptr<Handles> h);
    void pointerFromWindow(float fromLeft, float fromTop, bool down, Input& input) const;
    std::unique_ptr<Handles> handles_;
};

} // namespace engine
