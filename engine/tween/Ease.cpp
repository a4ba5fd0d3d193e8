#include "engine/tween/Ease.h"

#include <algorithm>
#include <cmath>

namespace engine {

float applyEase(Ease ease, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    switch (ease) {
    case Ease::Linear: return t;
    // 1 - cos(t * pi / 2) leaves 1 - 4e-8 at t = 1 in floats; the end must be exact.
    case Ease::InSine: return t >= 1.0f ? 1.0f : 1.0f - std::cos(t * 1.5707963f);
    case Ease::OutQuad: return t * (2.0f - t);
    }
    return t;
}

} // namespace engine
