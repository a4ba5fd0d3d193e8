#pragma once

#include "engine/ui/Graphic.h"
#include "engine/ui/Rect.h"

#include <optional>
#include <string>

namespace engine {

class Font;

// A one-line text label in DejaVu Sans, laid out inside its RectTransform: vertically
// centred, horizontally by `alignment`. Characters the font lacks show as '?'.
class Text final : public Graphic {
public:
    // Height of a line in canvas pixels.
    float fontSize = 48.0f;
    // "left", "center" or "right"; anything else reads as "left".
    std::string alignment = "center";

    void fields(FieldVisitor& v) override;

    const std::string& text() const { return text_; }
    // Sets the text (UTF-8) and has the label redrawn.
    void setText(std::string t);

    void onPopulateMesh(VertexList& vh) override;
    // Vertices laid out from the same font, string, size, alignment and rectangle as now
    // are kept, only recoloured: a label fading in or out is not laid out again each frame.
    bool onUpdateMesh(VertexList& vh) override;
    Texture texture() const override { return Texture::Font; }

private:
    // What the vertices were last laid out from; their colour is in the vertices.
    struct Layout {
        const Font* font = nullptr;
        std::string text;
        float fontSize = 0.0f;
        std::string alignment;
        Rect box;
    };
    Rect box() const;
    bool laidOutAsNow() const;

    std::string text_;
    std::optional<Layout> laidOut_;
};

} // namespace engine
