#include "drawn/DrawingBoard.h"

#include "drawing/CanvasLine.h"
#include "drawing/MeshDrawCanvas.h"
#include "engine/scene/Node.h"
#include "engine/scene/Registry.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace game {

namespace {

// A slider value as a channel: truncated toward zero and cut to its low 8 bits, so 255.9
// gives 255 and 256 wraps to 0. Done in floating point so that no slider range can make
// the conversion overflow.
std::uint8_t channelOf(const engine::Ref<engine::Slider>& slider, std::uint8_t current) {
    if (!slider) return current;
    const double whole = std::trunc(static_cast<double>(slider->value()));
    if (!std::isfinite(whole)) return 0;
    return static_cast<std::uint8_t>(whole - 256.0 * std::floor(whole / 256.0));
}

} // namespace

void DrawingBoard::onStart() {
    recordedLines.clear();
    SettingsChanged();
}

void DrawingBoard::SettingsChanged() {
    ReadColor();
    ShowColor();
    ReadWidth();
    ShowWidth();
}

void DrawingBoard::ReadColor() {
    currentColor = {channelOf(r, currentColor.r), channelOf(g, currentColor.g), channelOf(b, currentColor.b),
                    channelOf(a, currentColor.a)};
}

void DrawingBoard::ShowColor() {
    const common::ColorRGBA chosen = common::ColorRGBA::fromBytes(currentColor);
    if (colorDisplay) colorDisplay->setColor(chosen);
    if (drawCanvas) drawCanvas->SetColor(chosen);
}

void DrawingBoard::ReadWidth() {
    if (width) currentWidth = maxWidth * std::clamp(width->value(), 0.0f, 1.0f);
}

void DrawingBoard::ShowWidth() {
    // The marker shows the slider as it stands, beyond 1 too; the line width stops at maxWidth.
    if (widthDisplay && width) {
        const float v = width->value();
        widthDisplay->node().setLocalScale({v, v, v});
    }
    if (drawCanvas) drawCanvas->SetWidth(currentWidth);
}

void DrawingBoard::NewLineCreated(penloom::MeshMaker*, penloom::CanvasLine* l) {
    if (l) recordedLines.emplace_back(l);
}

void DrawingBoard::Clear() {
    // Lines destroyed elsewhere (the drawn legs remove the last one) are skipped.
    for (const auto& line : recordedLines)
        if (line) scene().destroy(&line->node());
    recordedLines.clear();
}

void DrawingBoard::fields(engine::FieldVisitor& v) {
    v.field("r", r);
    v.field("g", g);
    v.field("b", b);
    v.field("a", a);
    v.field("colorDisplay", colorDisplay);
    v.field("width", width);
    v.field("widthDisplay", widthDisplay);
    v.field("maxWidth", maxWidth);
    v.field("currentWidth", currentWidth);
    v.field("drawCanvas", drawCanvas);
    v.field("recordedLines", recordedLines);
}

namespace {
const auto reg = engine::registerComponent<DrawingBoard>("DrawingBoard")
                     .method("SettingsChanged", &DrawingBoard::SettingsChanged)
                     .method("NewLineCreated", &DrawingBoard::NewLineCreated)
                     .method("Clear", &DrawingBoard::Clear);
}

} // namespace game
