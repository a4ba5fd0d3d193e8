/*
 * Turns the UI's graphics into triangles in reference-screen pixels and draws them with one colour
 * program. The init step builds the program, the batch and a one-channel glyph texture, and must
 * succeed before draw. Each frame, draw moves every non-empty mesh into the shared batch on the
 * CPU, and flush sends the batch out whenever the next graphic needs the other texture mode, so
 * paint order survives the batching.
 */
#include "engine/render/CanvasDrawer.h"

#include "engine/core/Runtime.h"
#include "engine/render/Matrix4.h"
#include "engine/scene/Node.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Font.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UISystem.h"

namespace engine::gl {

CanvasDrawer::~CanvasDrawer() {
    if (fontTexture_) api.DeleteTextures(1, &fontTexture_);
}

bool CanvasDrawer::init(std::string& error) {
    if (!buildColorProgram(program_, error)) return false;
    batch_ = std::make_unique<ColorBatch>();
    if (const Font* font = Font::standard()) {
        api.GenTextures(1, &fontTexture_);
        api.BindTexture(GL_TEXTURE_2D, fontTexture_);
        // Rows are one byte per pixel and tightly packed; under GL's default alignment of 4, a
        // width of 5 would be read as 8 bytes a row and skew the glyphs.
        api.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
        api.TexImage2D(GL_TEXTURE_2D, 0, GL_R8, font->atlasWidth(), font->atlasHeight(), 0, GL_RED, GL_UNSIGNED_BYTE,
                       font->atlas().data());
        api.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        api.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        api.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        api.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    return true;
}

void CanvasDrawer::flush(bool textured) {
    if (batch_->empty()) return;
    api.Uniform1i(program_.textured, textured ? 1 : 0);
    batch_->draw();
    batch_->clear();
}

void CanvasDrawer::draw(UISystem& ui) {
    const common::Vec2 screen = Runtime::kScreenSize;
    const Matrix4 ortho = screenOrtho(screen.x, screen.y);
    api.UseProgram(program_.id);
    api.UniformMatrix4fv(program_.transform, 1, GL_FALSE, ortho.data());
    api.ActiveTexture(GL_TEXTURE0);
    api.BindTexture(GL_TEXTURE_2D, fontTexture_);
    api.Uniform1i(program_.texture, 0);

    batch_->clear();
    bool textured = false;
    for (Canvas* canvas : ui.canvasesInOrder()) {
        for (Graphic* g : ui.graphicsOf(*canvas)) {
            g->rebuildIfDirty();
            const VertexList& mesh = g->mesh();
            if (mesh.indices().empty()) continue;
            const bool wantsFont = g->texture() == Graphic::Texture::Font;
            // Without an atlas, text graphics are skipped while plain ones still draw.
            if (wantsFont && !fontTexture_) continue;
            if (wantsFont != textured) {
                // Must come before the vertex count is read below, since flushing empties the
                // batch and restarts indices at 0.
                flush(textured);
                textured = wantsFont;
            }
            const Node& n = g->node();
            const Matrix4 m = translationRotationScale(n.position(), n.rotation(), n.worldScale());
            const std::uint32_t first = batch_->vertexCount();
            for (const GraphicVertex& v : mesh.vertices()) {
                const common::Vec3 p = v.position;
                // Column-major matrix, translation in 12 and 13; depth is flattened to 0, so only
                // submission order layers the graphics.
                const common::Vec3 world{m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12],
                                         m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13], 0.0f};
                batch_->add(world, v.color, v.uv0);
            }
            const auto& idx = mesh.indices();
            // An incomplete trailing triple is dropped: 7 indices give two triangles.
            for (std::size_t i = 0; i + 2 < idx.size(); i += 3)
                batch_->triangle(first + idx[i], first + idx[i + 1], first + idx[i + 2]);
        }
    }
    flush(textured);
}

} // namespace engine::gl
