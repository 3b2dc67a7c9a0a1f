#pragma once
// A TrueType font (DejaVu Sans for the canvas) read with stb_truetype: glyph
// metrics for laying out text, and signed-distance glyph images for an atlas,
// so that one baked size draws crisp at every label size.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

struct stbtt_fontinfo;

namespace platform {

// The font the canvas uses, from Debian's fonts-dejavu-core.
inline constexpr const char* kDefaultFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// One glyph's distance image: 0..255, the outline at Font::kSdfEdge; rows from the top.
struct GlyphImage {
    int width = 0, height = 0;
    // Offset of the image's top-left corner from the pen on the baseline, pixels, y down.
    int x_offset = 0, y_offset = 0;
    std::vector<uint8_t> pixels;
};

class Font {
public:
    // Distance images are baked at this pixel size with this much padding.
    static constexpr float kSdfSize = 40.0f;
    static constexpr int kSdfPadding = 5;
    static constexpr uint8_t kSdfEdge = 180;

    // Null (and the reason in `error`) when the file cannot be read or is not a font.
    static std::unique_ptr<Font> load(const std::string& path, std::string* error);
    static std::unique_ptr<Font> from_bytes(std::vector<uint8_t> bytes, std::string* error);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // Metrics at `size` pixels (the height from descent to ascent). Descent is negative.
    float ascent(float size) const { return static_cast<float>(ascent_) * unit_scale(size); }
    float descent(float size) const { return static_cast<float>(descent_) * unit_scale(size); }
    float line_height(float size) const {
        return static_cast<float>(ascent_ - descent_ + line_gap_) * unit_scale(size);
    }
    float advance(char32_t codepoint, float size) const;
    float kerning(char32_t left, char32_t right, float size) const;
    // Whether the font draws this character (others draw as the missing-glyph box).
    bool has_glyph(char32_t codepoint) const;

    // The distance image of the character at kSdfSize; empty for blank ones (space).
    GlyphImage sdf_image(char32_t codepoint) const;

private:
    Font() = default;
    float unit_scale(float size) const;
    int glyph_index(char32_t codepoint) const;

    std::vector<uint8_t> bytes_;
    std::unique_ptr<stbtt_fontinfo> info_;
    int ascent_ = 0, descent_ = 0, line_gap_ = 0;
    mutable std::unordered_map<char32_t, int> glyphs_;    // codepoint -> glyph index
    mutable std::unordered_map<char32_t, int> advances_;  // codepoint -> advance in font units
};

}  // namespace platform
