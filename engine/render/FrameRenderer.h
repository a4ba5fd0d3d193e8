#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Scene;

// Draws whole frames with the GL context that is current: the main camera's 3D view with
// its sky, then the canvases, into an offscreen image of the output size, with the
// reference screen fitted inside it (bars where the aspect differs). The last frame can
// be shown in a window or read back and written as a PNG. In the browser frames go straight
// into the page's canvas, and there is nothing to show or read back.
class FrameRenderer {
public:
    // Loads the GL functions through `loader` from the current context; null with `error`
    // when the context is older than OpenGL 3.3 core or lacks a function.
    using ProcLoader = void* (*)(const char* name);
    static std::unique_ptr<FrameRenderer> create(ProcLoader loader, std::string& error);
    ~FrameRenderer();

    // Draws the scene as it stands, at `width` x `height` output pixels, `pixelsPerPoint` of
    // them to a point of the screen (finer pixels need less softening of shadow edges).
    void render(Scene& scene, int width, int height, float pixelsPerPoint = 1.0f);
    // Copies the last frame into the current context's window, `width` x `height` pixels.
    void present(int width, int height);

    int width() const;
    int height() const;
    // The last frame as RGBA rows, the top row first.
    std::vector<std::uint8_t> readPixels() const;
    // Writes the last frame as a PNG; false with `error` when nothing was drawn yet or the
    // file cannot be written.
    bool writeScreenshot(const std::string& path, std::string& error) const;

    // The driver's name for itself ("4.5 (Core Profile) Mesa ...").
    const std::string& description() const { return description_; }

private:
    struct Parts;
    explicit FrameRenderer(std::unique_ptr<Parts> parts);
    std::unique_ptr<Parts> parts_;
    std::string description_;
};

} // namespace engine
