#pragma once

#include "engine/ui/Graphic.h"

namespace engine {

// A plain rectangle in the graphic's colour, filling its RectTransform.
class Image final : public Graphic {};

} // namespace engine
