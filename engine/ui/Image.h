#pragma once

#include "engine/ui/Graphic.h"
#include "engine/ui/Rect.h"

#include <optional>

namespace engine {

// A plain rectangle in the graphic's colour, filling its RectTransform.
class Image final : public Graphic {
public:
    void onPopulateMesh(VertexList& vh) override;
    // The quad of the same rectangle as last built is kept, only recoloured (a fading backing).
    bool onUpdateMesh(VertexList& vh) override;

private:
    // What the quad was last built from; none before the first build or without a rectangle.
    std::optional<Rect> builtFrom_;
};

} // namespace engine
