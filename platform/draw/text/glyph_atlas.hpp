#pragma once
// The glyphs the canvas has drawn so far, baked once as distance images into
// one single-channel texture. Glyphs are added on first use. The texture is
// kSize wide and starts a few shelves high; it doubles in height when a glyph
// does not fit (the glyphs keep their pixels, their v coordinates change) up to
// kSize, and then it starts over. Either way the generation goes up: earlier
// texture coordinates are stale and callers look the glyphs up again.

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/draw/text/font.hpp"

namespace platform {

struct AtlasGlyph {
    // Texture coordinates of the glyph's image (0..1, v down).
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    // Image size and offset from the pen at Font::kSdfSize pixels.
    int width = 0, height = 0, x_offset = 0, y_offset = 0;
    bool blank() const { return width == 0 || height == 0; }
};

class GlyphAtlas {
public:
    static constexpr int kSize = 1024;          // the width, and the most rows
    static constexpr int kFirstHeight = 64;     // about one shelf of glyphs

    explicit GlyphAtlas(const Font& font)
        : font_(font), pixels_(static_cast<size_t>(kSize) * kFirstHeight, 0) {}

    // The glyph of the character, baked now if it is new.
    const AtlasGlyph& glyph(char32_t codepoint);

    // Rows of the texture now: kFirstHeight times a power of two, at most kSize.
    int height() const { return height_; }
    // kSize * height() bytes, rows from the top.
    const std::vector<uint8_t>& pixels() const { return pixels_; }
    // Rises whenever the pixels change.
    uint64_t revision() const { return revision_; }
    // Rises whenever the atlas starts over.
    uint64_t generation() const { return generation_; }
    size_t glyph_count() const { return glyphs_.size(); }

private:
    void clear();
    // Doubles the rows; false when the atlas has all it may have.
    bool grow();

    const Font& font_;
    std::vector<uint8_t> pixels_;
    std::unordered_map<char32_t, AtlasGlyph> glyphs_;
    // Shelf packing: glyphs fill a row left to right; the next row starts below the tallest.
    int shelf_x_ = 0, shelf_y_ = 0, shelf_height_ = 0;
    int height_ = kFirstHeight;
    uint64_t revision_ = 1;
    uint64_t generation_ = 1;
};

}  // namespace platform
