#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace testing_support {

struct Pixel {
    int r = 0, g = 0, b = 0, a = 0;
    bool operator==(const Pixel&) const = default;
};

// A decoded PNG, RGBA, top row first.
struct PngImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;

    // Empty (width 0) when the file is missing or not a PNG.
    static PngImage read(const std::string& path);
    Pixel at(int x, int y) const;
};

std::ostream& operator<<(std::ostream& out, const Pixel& p);

} // namespace testing_support
