#pragma once

#include "engine/ui/Graphic.h"

#include <string>

namespace engine {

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
    Texture texture() const override { return Texture::Font; }

private:
    std::string text_;
};

} // namespace engine
