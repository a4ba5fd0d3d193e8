#pragma once

#include "common/Vec2.h"
#include "engine/core/Runtime.h"

#include <algorithm>

namespace engine {

// Where the reference screen (1080 x 1920) sits inside an output of another size: scaled
// to fit, keeping its aspect, centred, with bars on the sides that are left over.
struct ScreenFit {
    int x = 0;      // from the left, output pixels
    int y = 0;      // from the bottom, output pixels
    int width = 0;
    int height = 0;

    static ScreenFit of(int outputWidth, int outputHeight) {
        const common::Vec2 ref = Runtime::kScreenSize;
        const float scale = std::min(outputWidth / ref.x, outputHeight / ref.y);
        ScreenFit f;
        f.width = std::max(1, static_cast<int>(ref.x * scale + 0.5f));
        f.height = std::max(1, static_cast<int>(ref.y * scale + 0.5f));
        f.x = (outputWidth - f.width) / 2;
        f.y = (outputHeight - f.height) / 2;
        return f;
    }

    // An output point given from the top-left corner (as windows report them) in
    // reference pixels with the origin at the bottom left.
    common::Vec2 toReference(float fromLeft, float fromTop, int outputHeight) const {
        const common::Vec2 ref = Runtime::kScreenSize;
        const float fromBottom = static_cast<float>(outputHeight) - fromTop;
        return {(fromLeft - static_cast<float>(x)) * ref.x / static_cast<float>(width),
                (fromBottom - static_cast<float>(y)) * ref.y / static_cast<float>(height)};
    }
};

} // namespace engine
