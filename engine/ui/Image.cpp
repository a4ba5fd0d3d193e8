/*
 * Draws one quad and remembers the rectangle it was built from, so that a change of colour alone
 * is written into the existing vertices.
 */
#include "engine/ui/Image.h"

#include "engine/scene/Registry.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {
const auto reg = registerComponent<Image>("Image");
} // namespace

void Image::onPopulateMesh(VertexList& vh) {
    Graphic::onPopulateMesh(vh);
    const RectTransform* rt = rectTransform();
    builtFrom_ = rt ? std::optional<Rect>(rt->rect()) : std::nullopt;
}

bool Image::onUpdateMesh(VertexList& vh) {
    const RectTransform* rt = rectTransform();
    // Recolouring leaves positions alone, so a different rectangle needs a full build.
    if (!builtFrom_ || !rt || !(*builtFrom_ == rt->rect())) return false;
    vh.setColor(color_.toBytes());
    return true;
}

} // namespace engine
