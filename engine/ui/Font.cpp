/*
 * Bakes the characters 32 to 255 of a TrueType file into one atlas and lays text out as quads that
 * sample it. standard() reads and bakes the font on first use; layout() then decodes the text one
 * code point at a time, looks up its glyph and moves a pen along the baseline. Glyph measures stay
 * in pixels at the bake size and are scaled only at layout, so one atlas serves every text size.
 */
#include "engine/ui/Font.h"

#include "engine/core/Log.h"

#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

#include <fstream>
#include <iterator>
#include <memory>

namespace engine {

namespace {

std::vector<std::uint8_t> readFile(const char* path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// One code point from UTF-8 at `i`, advancing `i`; malformed bytes read as '?'.
std::uint32_t nextCodepoint(const std::string& s, std::size_t& i) {
    const auto byte = [&](std::size_t k) { return static_cast<std::uint8_t>(s[k]); };
    const std::uint8_t b0 = byte(i++);
    if (b0 < 0x80) return b0;
    int extra = 0;
    std::uint32_t cp = 0;
    if ((b0 & 0xE0) == 0xC0) { extra = 1; cp = b0 & 0x1F; }
    else if ((b0 & 0xF0) == 0xE0) { extra = 2; cp = b0 & 0x0F; }
    else if ((b0 & 0xF8) == 0xF0) { extra = 3; cp = b0 & 0x07; }
    else return '?';
    // Each following byte adds six bits: C3 A9 gives 3, then 3 * 64 + 0x29 = 0xE9. A byte that
    // does not continue the sequence is left unread and starts the next code point, so C3 41 reads
    // as '?' and then 'A'.
    for (int k = 0; k < extra; ++k) {
        if (i >= s.size() || (byte(i) & 0xC0) != 0x80) return '?';
        cp = (cp << 6) | (byte(i++) & 0x3F);
    }
    return cp;
}

} // namespace

const Font* Font::standard() {
    // A failed load is kept as null too, so the file is not tried again.
    static const std::unique_ptr<Font> font = [] {
        auto f = std::make_unique<Font>();
        const auto ttf = readFile(RAGTAP_FONT_FILE);
        if (ttf.empty() || !f->bake(ttf)) {
            logError(std::string("cannot load the font ") + RAGTAP_FONT_FILE + "; text labels stay empty");
            f.reset();
        }
        return f;
    }();
    return font.get();
}

bool Font::bake(const std::vector<std::uint8_t>& ttf) {
    stbtt_fontinfo info;
    if (!stbtt_InitFont(&info, ttf.data(), stbtt_GetFontOffsetForIndex(ttf.data(), 0))) return false;
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
    const float scale = stbtt_ScaleForPixelHeight(&info, kBakeSize);
    // Stored per pixel of size, so ascent() and descent() only multiply. The descent keeps the
    // library's sign, normally negative below the baseline.
    ascent_ = static_cast<float>(ascent) * scale / kBakeSize;
    descent_ = static_cast<float>(descent) * scale / kBakeSize;

    constexpr int kCount = static_cast<int>(kLast - kFirst + 1);
    std::vector<stbtt_bakedchar> baked(kCount);
    atlas_.assign(static_cast<std::size_t>(atlasWidth_ * atlasHeight_), 0);
    // Zero or less means that not every character fitted into the atlas.
    if (stbtt_BakeFontBitmap(ttf.data(), 0, kBakeSize, atlas_.data(), atlasWidth_, atlasHeight_,
                             static_cast<int>(kFirst), kCount, baked.data()) <= 0)
        return false;

    const float w = static_cast<float>(atlasWidth_), h = static_cast<float>(atlasHeight_);
    glyphs_.clear();
    for (const stbtt_bakedchar& b : baked) {
        Glyph g;
        g.offset = {b.xoff, b.yoff};
        g.size = {static_cast<float>(b.x1 - b.x0), static_cast<float>(b.y1 - b.y0)};
        g.uvMin = {b.x0 / w, b.y0 / h};
        g.uvMax = {b.x1 / w, b.y1 / h};
        g.advance = b.xadvance;
        glyphs_.push_back(g);
    }
    return true;
}

const Font::Glyph& Font::glyphFor(std::uint32_t codepoint) const {
    // '?' lies inside the baked range, so the index below stays valid for whatever the text holds.
    if (codepoint < kFirst || codepoint > kLast) codepoint = '?';
    return glyphs_[codepoint - kFirst];
}

float Font::layout(const std::string& text, float size, std::vector<Quad>& out) const {
    const float scale = size / kBakeSize;
    float pen = 0.0f;
    for (std::size_t i = 0; i < text.size();) {
        const Glyph& g = glyphFor(nextCodepoint(text, i));
        // A glyph without ink, such as the space, adds no quad but still moves the pen.
        if (g.size.x > 0.0f && g.size.y > 0.0f) {
            Quad q;
            // Baked offsets run downwards from the baseline; quads run upwards.
            q.min = {pen + g.offset.x * scale, -(g.offset.y + g.size.y) * scale};
            // With a y offset of -40, a height of 50 and a scale of 0.5, the quad runs from y = -5
            // to y = 20.
            q.max = {pen + (g.offset.x + g.size.x) * scale, -g.offset.y * scale};
            q.uvMin = g.uvMin;
            q.uvMax = g.uvMax;
            out.push_back(q);
        }
        pen += g.advance * scale;
    }
    return pen;
}

} // namespace engine
