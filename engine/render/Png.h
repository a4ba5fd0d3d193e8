#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// Writes RGBA rows (top row first) as a PNG file, replacing the file only with a complete
// image (see replaceFile); false with `error` naming the file when it cannot be written.
bool writePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba,
              std::string& error);

} // namespace engine
