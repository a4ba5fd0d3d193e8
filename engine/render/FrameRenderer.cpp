/*
 * Runs a frame from start to finish: shadow preparation, black clear, sky and 3D scene inside the
 * fitted rectangle, canvases on top, then GL state put back. Creation loads the GL functions,
 * checks the context version and only then builds the drawers, which call those functions. Outside
 * the browser the result stays in an offscreen target that the present and read-back methods
 * share.
 */
#include "engine/render/FrameRenderer.h"

#include "engine/camera/Camera.h"
#include "engine/render/CanvasDrawer.h"
#include "engine/render/GlApi.h"
#include "engine/render/OffscreenTarget.h"
#include "engine/render/Png.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SceneDrawer.h"
#include "engine/render/ScreenFit.h"
#include "engine/scene/Scene.h"
#include "engine/ui/UISystem.h"

#include <algorithm>

namespace engine {

namespace {

// In the browser the frame is drawn straight into the page's canvas. The offscreen image and
// its copy into the window cost a software rasterizer (headless Chromium, a phone's browser
// without a GPU) one more full-screen pass each frame: a fifth of the frame rate of the
// busiest stages at a phone's resolution. The page never reads its frames back.
#ifdef __EMSCRIPTEN__
constexpr bool kStraightIntoWindow = true;
#else
constexpr bool kStraightIntoWindow = false;
#endif

} // namespace

// Held behind a pointer so that the header needs no GL types.
struct FrameRenderer::Parts {
    gl::OffscreenTarget target;
    gl::SceneDrawer scene;
    gl::CanvasDrawer canvas;
    // Turned on at the end of a completed render; until then there is no frame to present or read.
    bool drawn = false;
};

std::unique_ptr<FrameRenderer> FrameRenderer::create(ProcLoader loader, std::string& error) {
    // Has to come first: the version query and every later GL call go through the table this
    // fills.
    if (!gl::load(loader, error)) return nullptr;
    const int version = gl::contextVersion();
    if (version < gl::kNeededVersion) {
        const auto* text = reinterpret_cast<const char*>(gl::api.GetString(GL_VERSION));
        error = std::string(gl::kNeededName) + " or newer is needed; this system offers " + (text ? text : "an unknown version");
        return nullptr;
    }
    auto parts = std::make_unique<Parts>();
    if (!parts->scene.init(error) || !parts->canvas.init(error)) return nullptr;
    // The constructor is private, which rules out make_unique here.
    std::unique_ptr<FrameRenderer> renderer(new FrameRenderer(std::move(parts)));
    const auto* text = reinterpret_cast<const char*>(gl::api.GetString(GL_VERSION));
    renderer->description_ = text ? text : "";
    return renderer;
}

FrameRenderer::FrameRenderer(std::unique_ptr<Parts> parts) : parts_(std::move(parts)) {}

// Defined here because destroying the parts needs their complete type, which the header only
// declares.
FrameRenderer::~FrameRenderer() = default;

int FrameRenderer::width() const { return parts_->target.width(); }
int FrameRenderer::height() const { return parts_->target.height(); }

void FrameRenderer::render(Scene& scene, int width, int height, float pixelsPerPoint) {
    using gl::api;
    const ScreenFit fit = ScreenFit::of(width, height);
    Camera* camera = Camera::main(scene);
    const auto* renderers = scene.findSystem<RenderSystem>();
    // The shadow map has a framebuffer of its own: it is drawn before the frame's is bound.
    if (camera && renderers) parts_->scene.prepare(*renderers, *camera, std::max(fit.width, fit.height), pixelsPerPoint);
    if (kStraightIntoWindow) api.BindFramebuffer(GL_FRAMEBUFFER, 0);
    else if (!parts_->target.bind(width, height)) return;
    // Clearing obeys the scissor rectangle but ignores the viewport, so the test is off while the
    // whole image, bars included, turns black.
    api.Disable(GL_SCISSOR_TEST);
    api.Viewport(0, 0, width, height);
    api.ClearColor(0, 0, 0, 1);
    api.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    api.Viewport(fit.x, fit.y, fit.width, fit.height);
    api.Scissor(fit.x, fit.y, fit.width, fit.height);
    // From here on the sky clear and all drawing stay within the fitted rectangle and leave the
    // bars black.
    api.Enable(GL_SCISSOR_TEST);
    api.Enable(GL_BLEND);
    // Alpha uses a source factor of one so that the image stays opaque: over alpha 1, a source of
    // 0.5 gives 0.5 + 0.5 = 1, where a source-alpha factor would give 0.75.
    api.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);

    if (camera) {
        const common::ColorRGBA sky = camera->backgroundColor;
        api.ClearColor(sky.r, sky.g, sky.b, 1.0f);
        api.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        if (renderers) parts_->scene.draw(*renderers, *camera);
    }
    // Comes after the 3D view so the canvases cover it, and runs even when the scene has no main
    // camera.
    if (auto* ui = scene.findSystem<UISystem>()) parts_->canvas.draw(*ui);
    parts_->scene.endFrame();

    api.Disable(GL_SCISSOR_TEST);
    api.Disable(GL_BLEND);
    api.BindFramebuffer(GL_FRAMEBUFFER, 0);
    parts_->drawn = true;
}

void FrameRenderer::present(int width, int height) {
    using gl::api;
    if (kStraightIntoWindow || !parts_->drawn) return;
    api.BindFramebuffer(GL_READ_FRAMEBUFFER, parts_->target.framebuffer());
    api.BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // Stretches with linear filtering when the window and the image differ in size. Blits obey the
    // scissor test too, which render leaves off.
    api.BlitFramebuffer(0, 0, parts_->target.width(), parts_->target.height(), 0, 0, width, height,
                        GL_COLOR_BUFFER_BIT, GL_LINEAR);
    api.BindFramebuffer(GL_FRAMEBUFFER, 0);
}

std::vector<std::uint8_t> FrameRenderer::readPixels() const {
    if (!parts_->drawn) return {};
    auto pixels = parts_->target.readPixels();
    gl::api.BindFramebuffer(GL_FRAMEBUFFER, 0);
    return pixels;
}

bool FrameRenderer::writeScreenshot(const std::string& path, std::string& error) const {
    if (!parts_->drawn) {
        error = "no frame was drawn for the screenshot " + path;
        return false;
    }
    return writePng(path, width(), height(), readPixels(), error);
}

} // namespace engine
