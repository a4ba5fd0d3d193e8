/*
 * Encodes an RGBA image as PNG in memory and hands the bytes to replaceFile. Each failure returns
 * false with a message in `error`, which stays untouched on success.
 */
#include "engine/render/Png.h"

#include "engine/core/Files.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace engine {

namespace {
// The encoder passes `context` through unchanged; appending keeps the output in order however many
// pieces it comes in.
void appendToBytes(void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
}
} // namespace

bool writePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba,
              std::string& error) {
    // The encoder is given no buffer length, so the size must match exactly: a 2 x 2 image needs
    // 16 bytes.
    if (width <= 0 || height <= 0 || rgba.size() != static_cast<std::size_t>(width) * height * 4) {
        error = "no image to write to " + path;
        return false;
    }
    // Encoded whole first: the file is replaced only by a complete image.
    std::string bytes;
    if (!stbi_write_png_to_func(appendToBytes, &bytes, width, height, 4, rgba.data(), width * 4)) {
        error = "cannot encode the screenshot " + path;
        return false;
    }
    if (const std::string why = replaceFile(path, bytes); !why.empty()) {
        error = "cannot write the screenshot " + path + " (" + why + ")";
        return false;
    }
    return true;
}

} // namespace engine
