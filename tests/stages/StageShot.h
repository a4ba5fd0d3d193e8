#pragma once

#include "common/Quat.h"
#include "common/Vec3.h"
#include "render/PngImage.h"
#include "stages/PlayThrough.h"

#include <nlohmann/json.hpp>

#include <string>

namespace testing_support {

// A stage played through as `stage_test::playStage` plays it, ending on a screenshot of
// `width` x `height`; what the checks mostly read is the last step's trace of `watch`.
struct StageShot : stage_test::PlayThrough {
    PngImage image;

    // The last trace line's "objects"; null when no step was traced.
    const nlohmann::json& last() const;
    // A watched node's world position and rotation after the last step.
    using PlayThrough::pos;
    using PlayThrough::rot;
    common::Vec3 pos(const std::string& node) const { return pos(static_cast<int>(steps.size()), node); }
    common::Quat rot(const std::string& node) const { return rot(static_cast<int>(steps.size()), node); }
};

StageShot shootStage(const std::string& scene, const std::string& input, int frames, const std::string& watch,
                     int width = 540, int height = 960);

// Where a world point shows in a screenshot of `width` x `height` taken from the traced pose
// of a camera with that vertical field of view (degrees), in image pixels (top row 0).
struct ImagePoint {
    int x = 0, y = 0;
};
ImagePoint projectToImage(common::Vec3 cameraPos, common::Quat cameraRot, common::Vec3 world, int width,
                          int height, float fieldOfView = 60.0f);

// How many pixels inside the square of half-side `radius` round (x, y) pass `test`.
template <class Test>
int countNear(const PngImage& image, ImagePoint at, int radius, Test&& test) {
    int n = 0;
    for (int y = at.y - radius; y <= at.y + radius; ++y)
        for (int x = at.x - radius; x <= at.x + radius; ++x)
            if (x >= 0 && y >= 0 && x < image.width && y < image.height && test(image.at(x, y))) ++n;
    return n;
}

} // namespace testing_support
