/*
 * Decodes a picture file into RGBA bytes through stb_image and hands out single pixels.
 */
#include "render/PngImage.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

#include <ostream>

namespace testing_support {

PngImage PngImage::read(const std::string& path) {
    PngImage image;
    int channels = 0;
    // The 4 makes stb_image deliver four channels whatever the file holds, which at() relies on.
    unsigned char* data = stbi_load(path.c_str(), &image.width, &image.height, &channels, 4);
    if (!data) return {};
    image.rgba.assign(data, data + static_cast<std::size_t>(image.width) * image.height * 4);
    stbi_image_free(data);
    return image;
}

Pixel PngImage::at(int x, int y) const {
    // At width 90, pixel (2, 1) starts at byte (90 + 2) * 4 = 368.
    const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 4;
    return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
}

std::ostream& operator<<(std::ostream& out, const Pixel& p) {
    return out << "(" << p.r << ", " << p.g << ", " << p.b << ", " << p.a << ")";
}

} // namespace testing_support
