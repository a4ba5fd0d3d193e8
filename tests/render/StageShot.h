#pragma once

#include "common/Quat.h"
#include "common/Vec3.h"
#include "render/PngImage.h"

#include <nlohmann/json.hpp>

#include <string>

namespace testing_support {

// A stage scene played headless through the executable with a pointer script, ending on a
// screenshot of `width` x `height`; `watch` is traced, and the last step's entries come back.
struct StageShot {
    int status = -1;
    std::string err;
    PngImage image;
    nlohmann::json last; // the last trace line's "objects"

    common::Vec3 pos(const std::string& node) const;
    common::Quat rot(const std::string& node) const;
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
