#pragma once

#include "engine/render/ColorBatch.h"
#include "engine/render/GlPrograms.h"

#include <memory>
#include <string>

namespace engine {
class UISystem;
}

namespace engine::gl {

// Draws the canvases over the 3D view in reference pixels: every graphic's vertices under
// its node's world transform, in canvas and hierarchy order, text through the glyph atlas.
class CanvasDrawer {
public:
    CanvasDrawer() = default;
    CanvasDrawer(const CanvasDrawer&) = delete;
    CanvasDrawer& operator=(const CanvasDrawer&) = delete;
    ~CanvasDrawer();

    bool init(std::string& error);
    void draw(UISystem& ui);

private:
    void flush(bool textured);

    ColorProgram program_;
    std::unique_ptr<ColorBatch> batch_;
    GLuint fontTexture_ = 0;
};

} // namespace engine::gl
