/*
 * Turns a string into coloured quads placed inside the label's rectangle. onPopulateMesh does the
 * full layout and records what it was made from; onUpdateMesh compares that record with the
 * present state and either recolours the vertices or returns false to refuse them. Both read the
 * rectangle through box(), so a resize counts as a change.
 */
#include "engine/ui/Text.h"

#include "engine/scene/Registry.h"
#include "engine/ui/Font.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {
const auto reg = registerComponent<Text>("Text");
} // namespace

void Text::fields(FieldVisitor& v) {
    Graphic::fields(v);
    v.field("text", text_);
    v.field("fontSize", fontSize);
    v.field("alignment", alignment);
}

void Text::setText(std::string t) {
    if (t == text_) return;
    text_ = std::move(t);
    markVerticesForRebuild();
}

Rect Text::box() const {
    const RectTransform* rt = rectTransform();
    return rt ? rt->rect() : Rect{};
}

bool Text::laidOutAsNow() const {
    // Without a recorded layout this is false; fonts are compared by address.
    return laidOut_ && laidOut_->font == Font::standard() && laidOut_->text == text_ && laidOut_->fontSize == fontSize &&
           laidOut_->alignment == alignment && laidOut_->box == box();
}

bool Text::onUpdateMesh(VertexList& vh) {
    if (!laidOutAsNow()) return false;
    vh.setColor(color_.toBytes());
    return true;
}

void Text::onPopulateMesh(VertexList& vh) {
    vh.clear();
    // Recorded before the early return, so a label with nothing to draw also counts as laid out.
    laidOut_ = Layout{Font::standard(), text_, fontSize, alignment, box()};
    const Font* font = laidOut_->font;
    if (!font || text_.empty() || fontSize <= 0.0f) return;
    std::vector<Font::Quad> quads;
    const float width = font->layout(text_, fontSize, quads);

    const Rect box = laidOut_->box;
    float penX = box.x;
    if (alignment == "center") penX = box.center().x - width * 0.5f;
    else if (alignment == "right") penX = box.x + box.width - width;
    // Centre the line's ink box (ascent above, descent below the baseline) in the rect.
    const float baseline = box.center().y - (font->ascent(fontSize) + font->descent(fontSize)) * 0.5f;

    const common::ColorBytes color = color_.toBytes();
    for (const Font::Quad& q : quads) {
        const float x0 = penX + q.min.x, x1 = penX + q.max.x;
        const float y0 = baseline + q.min.y, y1 = baseline + q.max.y;
        GraphicVertex corners[4];
        // Corners run from (x0, y0) up, across and down again; v is flipped, so the lower y takes
        // uvMax.y.
        corners[0].position = {x0, y0, 0};
        corners[0].uv0 = {q.uvMin.x, q.uvMax.y};
        corners[1].position = {x0, y1, 0};
        corners[1].uv0 = {q.uvMin.x, q.uvMin.y};
        corners[2].position = {x1, y1, 0};
        corners[2].uv0 = {q.uvMax.x, q.uvMin.y};
        corners[3].position = {x1, y0, 0};
        corners[3].uv0 = {q.uvMax.x, q.uvMax.y};
        for (GraphicVertex& v : corners) v.color = color;
        vh.addQuad(corners);
    }
}

} // namespace engine
