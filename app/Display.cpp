/*
 * Picks where frames go, trying a window first unless the run is headless, then an offscreen
 * context if a screenshot is wanted. Each attempt keeps its context only together with a renderer,
 * and the size queries follow whichever was opened.
 */
#include "app/Display.h"

#include "app/CommandLine.h"
#include "app/Platform.h"

namespace app {

bool Display::open(const CommandLine& cl, std::string& error) {
    if (cl.width > 0 && cl.height > 0) {
        width_ = cl.width;
        height_ = cl.height;
    }
    if (!cl.headless) {
        std::string why;
        if (openWindow(cl, why)) return true;
        if (!goOnWithoutWindow(why)) {
            error = why;
            return false;
        }
    }
    // Reached by headless runs and by those whose window failed. Without a screenshot there is
    // nothing to draw, so the renderer stays null and callers must test for that.
    if (cl.screenshotFile.empty()) return true;
    std::string why;
    if (openHeadless(why)) return true;
    error = "cannot take the screenshot " + cl.screenshotFile + ": " + why;
    return false;
}

bool Display::openWindow(const CommandLine& cl, std::string& error) {
    window_ = engine::Window::open(cl.width, cl.height, error);
    if (!window_) return false;
    renderer_ = engine::FrameRenderer::create(engine::Window::loader(), error);
    if (!renderer_) {
        // A window that is set is what makes the run windowed, so one without a renderer must not
        // stay.
        window_.reset();
        return false;
    }
    return true;
}

bool Display::openHeadless(std::string& error) {
    headless_ = engine::HeadlessGl::create(error);
    if (!headless_) return false;
    renderer_ = engine::FrameRenderer::create(engine::HeadlessGl::loader(), error);
    if (!renderer_) {
        headless_.reset();
        return false;
    }
    return true;
}

int Display::outputWidth() const { return window_ ? window_->drawableWidth() : width_; }
int Display::outputHeight() const { return window_ ? window_->drawableHeight() : height_; }
float Display::pixelsPerPoint() const { return window_ ? window_->pixelsPerPoint() : 1.0f; }

} // namespace app
