#pragma once

#include "common/Color.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

#include <vector>

namespace engine {
class Image;
class RectTransform;
class Slider;
} // namespace engine
namespace penloom {
class CanvasLine;
class MeshDrawCanvas;
class MeshMaker;
} // namespace penloom

namespace game {

// The control panel beside the drawing panel: four sliders (0..255) choose the colour of
// new strokes' preview lines and one (0..1) their width; a swatch and a scaled marker show
// the choice; Clear removes the preview lines of the strokes finished since the last clear.
// Lines that exist keep their look, and the shapes built from strokes are never touched.
// Bound in the scene file: SettingsChanged to the sliders, NewLineCreated to the panel's
// finish event, Clear to a button.
class DrawingBoard final : public engine::Component {
public:
    // Colour channels, 0..255.
    engine::Ref<engine::Slider> r;
    engine::Ref<engine::Slider> g;
    engine::Ref<engine::Slider> b;
    engine::Ref<engine::Slider> a;
    // Swatch showing the chosen colour.
    engine::Ref<engine::Image> colorDisplay;
    // The chosen colour. Worked out from the sliders at start, so it is not a scene field.
    common::ColorBytes currentColor;
    // Stroke width as a share of maxWidth, 0..1.
    engine::Ref<engine::Slider> width;
    // Marker whose scale shows the chosen width.
    engine::Ref<engine::RectTransform> widthDisplay;
    // Stroke width at the width slider's 1, screen pixels.
    float maxWidth = 40.0f;
    // The chosen stroke width, screen pixels.
    float currentWidth = 0.0f;
    // The drawing panel whose new strokes get the colour and width.
    engine::Ref<penloom::MeshDrawCanvas> drawCanvas;
    // Preview lines of the strokes finished since the last Clear, in order.
    std::vector<engine::Ref<penloom::CanvasLine>> recordedLines;

    void onStart() override;

    // Reads the five sliders and passes colour and width on.
    void SettingsChanged();
    // Records a finished stroke's preview line.
    void NewLineCreated(penloom::MeshMaker* m, penloom::CanvasLine* l);
    // Destroys the recorded lines that still exist.
    void Clear();

    void fields(engine::FieldVisitor& v) override;

private:
    void ReadColor();
    void ShowColor();
    void ReadWidth();
    void ShowWidth();
};

} // namespace game
