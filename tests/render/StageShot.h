#pragma once

#include "common/Vec3.h"
#include "render/PngImage.h"

#include <nlohmann/json.hpp>

#include <string>

namespace testing_support {

// A stage played headless through the command line, with a screenshot of its last frame and
// the trace of its last physics step: what the trace says is where, the picture must show.
struct StageShot {
    int status = -1;
    std::string err;
    PngImage image;        // empty when no screenshot was written
    nlohmann::json last;   // the "objects" of the last trace line

    // Where the world point shows in the picture (pixels, top row 0), seen by the camera
    // traced under `camera` with that watch's "Camera" fields (watch "NAME.Camera").
    common::Vec3 pixelOf(common::Vec3 world, const std::string& camera) const;
    // A traced node's world position.
    common::Vec3 position(const std::string& node) const;
};

// `watch` must name the main camera's node with ".Camera". The shot is 540 x 960.
StageShot shootStage(const std::string& scene, const std::string& input, int frames, const std::string& watch);

// Whether a pixel within `radius` of (x, y) is `colour`, each channel within `tolerance`.
bool colourNear(const PngImage& image, int x, int y, Pixel colour, int radius = 5, int tolerance = 3);

} // namespace testing_support
