#include "engine/render/Png.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include <cstdio>

namespace engine {

namespace {
void appendToFile(void* context, void* data, int size) {
    auto* file = static_cast<std::FILE*>(context);
    if (std::fwrite(data, 1, static_cast<std::size_t>(size), file) != static_cast<std::size_t>(size))
        std::fputc(0, file); // the error flag is checked once at the end
}
} // namespace

bool writePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba,
              std::string& error) {
    if (width <= 0 || height <= 0 || rgba.size() != static_cast<std::size_t>(width) * height * 4) {
        error = "no image to write to " + path;
        return false;
    }
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        error = "cannot write the screenshot " + path;
        return false;
    }
    const int encoded = stbi_write_png_to_func(appendToFile, file, width, height, 4, rgba.data(), width * 4);
    const bool failed = !encoded || std::ferror(file);
    if (std::fclose(file) != 0 || failed) {
        error = "cannot write the screenshot " + path;
        std::remove(path.c_str());
        return false;
    }
    return true;
}

} // namespace engine
