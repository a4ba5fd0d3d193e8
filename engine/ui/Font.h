#pragma once

#include "common/Vec2.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// The game's one typeface, baked once into a single-channel glyph atlas.
class Font {
public:
    // The DejaVu Sans atlas, baked on first use; null (logged once) when the font file
    // cannot be read.
    static const Font* standard();

    // One glyph's quad, in pixels at the requested size relative to the pen on the
    // baseline (y up), and its atlas coordinates (v down from the top row).
    struct Quad {
        common::Vec2 min;
        common::Vec2 max;
        common::Vec2 uvMin;
        common::Vec2 uvMax;
    };

    // Lays out `text` (UTF-8) on one line at `size` pixels from pen x = 0: a quad per
    // visible character; returns the advance width.
    float layout(const std::string& text, float size, std::vector<Quad>& out) const;
    // Distance from the baseline up to the top of capitals and down to the lowest
    // descender, at `size` pixels.
    float ascent(float size) const { return ascent_ * size; }
    float descent(float size) const { return descent_ * size; }

    int atlasWidth() const { return atlasWidth_; }
    int atlasHeight() const { return atlasHeight_; }
    // Coverage 0..255, row 0 at the top.
    const std::vector<std::uint8_t>& atlas() const { return atlas_; }

private:
    struct Glyph {
        common::Vec2 offset; // of the quad's top-left from the pen, y down, in baked pixels
        common::Vec2 size;   // in baked pixels
        common::Vec2 uvMin;
        common::Vec2 uvMax;
        float advance = 0.0f; // in baked pixels
    };
    bool bake(const std::vector<std::uint8_t>& ttf);
    const Glyph& glyphFor(std::uint32_t codepoint) const;

    static constexpr std::uint32_t kFirst = 32;
    static constexpr std::uint32_t kLast = 255;
    static constexpr float kBakeSize = 64.0f;
    std::vector<Glyph> glyphs_;
    float ascent_ = 0.0f;  // per pixel of size
    float descent_ = 0.0f; // per pixel of size
    int atlasWidth_ = 1024;
    int atlasHeight_ = 1024;
    std::vector<std::uint8_t> atlas_;
};

} // namespace engine
