#pragma once

#include "common/Vec2.h"
#include "common/Vec3.h"
#include "engine/core/Runtime.h"
#include "render/PngImage.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <string>

namespace testing_support {

// The last frame of a stage played headless through the executable, and the trace line of
// its last physics step.
struct StageShot {
    PngImage image;
    nlohmann::json last; // the last trace line's "objects"
};

// Plays `scene` for `frames` frames with the pointer script `input`, tracing `watch` (which
// must name the scene's main camera for screenPixel), and takes a screenshot of 540 x 960.
StageShot shootStage(const std::string& scene, const std::string& input, int frames, const std::string& watch);

inline constexpr int kShotWidth = 540;
inline constexpr int kShotHeight = 960;

// Where a world point shows in the shot, in image pixels (top row 0), seen from the traced
// pose of the camera node `camera` with the stages' field of view.
class TracedView {
public:
    TracedView(const nlohmann::json& objects, const std::string& camera);
    common::Vec2 pixelOf(common::Vec3 world) const;

private:
    engine::Runtime rt_;
};

common::Vec3 tracedPosition(const nlohmann::json& objects, const std::string& node);

// Whether a pixel within `radius` pixels of (x, y) passes `is`.
bool colourNear(const PngImage& image, common::Vec2 at, int radius, const std::function<bool(const Pixel&)>& is);

} // namespace testing_support
