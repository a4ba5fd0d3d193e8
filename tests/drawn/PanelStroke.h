#pragma once

#include <sstream>
#include <string>

namespace drawn_test {

// A pointer script of one straight stroke on the drawing panel (screen pixels): down, one
// move a frame, lifted two frames after the last move.
inline std::string panelStroke(float x0, float y0, float x1, float y1, int firstFrame = 30, int moves = 20) {
    std::ostringstream s;
    s << firstFrame << " down " << x0 << ' ' << y0 << '\n';
    for (int i = 1; i <= moves; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(moves);
        s << firstFrame + i << " move " << x0 + (x1 - x0) * t << ' ' << y0 + (y1 - y0) * t << '\n';
    }
    s << firstFrame + moves + 2 << " up\n";
    return s.str();
}

// 420 pixels across the panel: legs two units long that walk the whole track, with room to
// spare (20 pixels more or less, or higher or lower on the panel, walk it too).
inline const std::string kGoodStroke = panelStroke(300, 300, 720, 300);
// 800 pixels: legs so long that their first turn throws the cart back off the start.
inline const std::string kOverlongStroke = panelStroke(150, 300, 950, 300);

} // namespace drawn_test
