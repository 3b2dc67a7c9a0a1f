/*
 * Loads a TrueType font and answers what text layout and the glyph atlas need: glyph presence,
 * advances, kerning and distance-field images. load reads the file and hands its bytes to
 * from_bytes, which checks them and sets up the stb state every later query uses. Measures are
 * kept in font units and scaled on request. Glyph indices and advances are cached on first use,
 * even though the queries are const.
 */
#include "platform/draw/text/font.hpp"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include <stb_truetype.h>

namespace platform {

std::unique_ptr<Font> Font::load(const std::string& path, std::string* error) {
    const auto fail = [&](const std::string& why) -> std::unique_ptr<Font> {
        if (error) *error = why;
        return nullptr;
    };
    // Read in one go (a character at a time takes milliseconds of the window's start); the
    // size first, which a directory or a special file does not have.
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec) return fail("cannot open the font " + path + ": " + ec.message());
    constexpr std::uintmax_t kMaxBytes = 64u << 20;  // far above any font of a few scripts
    if (size == 0 || size > kMaxBytes)
        return fail("cannot use the font " + path + ": it is " + (size == 0 ? "empty" : "too big"));
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    if (!in || !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size)))
        return fail("cannot read the font " + path + ": " + std::strerror(errno));
    // from_bytes knows only what is wrong with the data; the path is added here.
    std::string why;
    auto font = from_bytes(std::move(bytes), &why);
    if (!font) return fail("cannot use the font " + path + ": " + why);
    return font;
}

std::unique_ptr<Font> Font::from_bytes(std::vector<uint8_t> bytes, std::string* error) {
    std::unique_ptr<Font> font(new Font());
    // stb keeps a pointer into these bytes and does not copy them, so the font owns them and they
    // must stay unchanged as long as info_ is used.
    font->bytes_ = std::move(bytes);
    font->info_ = std::make_unique<stbtt_fontinfo>();
    const unsigned char* data = font->bytes_.data();
    // A font file's header takes 12 bytes; anything shorter is turned away before stb reads it.
    const int offset = font->bytes_.size() >= 12 ? stbtt_GetFontOffsetForIndex(data, 0) : -1;
    if (offset < 0 || !stbtt_InitFont(font->info_.get(), data, offset)) {
        if (error) *error = "it is not a TrueType font";
        return nullptr;
    }
    stbtt_GetFontVMetrics(font->info_.get(), &font->ascent_, &font->descent_, &font->line_gap_);
    // Descent is normally negative, so the difference is the full height. It must be positive
    // because unit_scale divides by it.
    if (font->ascent_ - font->descent_ <= 0) {
        if (error) *error = "its metrics are empty";
        return nullptr;
    }
    return font;
}

Font::~Font() = default;

float Font::unit_scale(float size) const {
    // Size means ascent to descent in pixels: with 1900 and -500, size 48 gives 0.02, so an
    // advance of 1200 units is 24 pixels.
    return size / static_cast<float>(ascent_ - descent_);
}

int Font::glyph_index(char32_t codepoint) const {
    auto it = glyphs_.find(codepoint);
    if (it != glyphs_.end()) return it->second;
    int index = stbtt_FindGlyphIndex(info_.get(), static_cast<int>(codepoint));
    // Missing characters are cached too, as index 0, which has_glyph reads as absent.
    glyphs_.emplace(codepoint, index);
    return index;
}

bool Font::has_glyph(char32_t codepoint) const {
    return glyph_index(codepoint) != 0;
}

float Font::advance(char32_t codepoint, float size) const {
    auto it = advances_.find(codepoint);
    if (it == advances_.end()) {
        int advance = 0, bearing = 0;
        stbtt_GetGlyphHMetrics(info_.get(), glyph_index(codepoint), &advance, &bearing);
        // Stored unscaled, so one entry serves every size.
        it = advances_.emplace(codepoint, advance).first;
    }
    return static_cast<float>(it->second) * unit_scale(size);
}

float Font::kerning(char32_t left, char32_t right, float size) const {
    return static_cast<float>(stbtt_GetGlyphKernAdvance(info_.get(), glyph_index(left), glyph_index(right))) *
           unit_scale(size);
}

GlyphImage Font::sdf_image(char32_t codepoint) const {
    GlyphImage image;
    // The same height rule as unit_scale, so the image's proportions agree with the advances.
    const float scale = stbtt_ScaleForPixelHeight(info_.get(), kSdfSize);
    // Values fall from kSdfEdge on the outline to 0 at kSdfPadding pixels outside, using the whole
    // margin.
    constexpr float kDistanceScale = static_cast<float>(kSdfEdge) / static_cast<float>(kSdfPadding);
    unsigned char* data =
        stbtt_GetGlyphSDF(info_.get(), scale, glyph_index(codepoint), kSdfPadding, kSdfEdge, kDistanceScale,
                          &image.width, &image.height, &image.x_offset, &image.y_offset);
    // stb returns null for a glyph without an outline, such as a space; the image is then empty.
    if (!data) return GlyphImage{};
    image.pixels.assign(data, data + static_cast<size_t>(image.width) * static_cast<size_t>(image.height));
    stbtt_FreeSDF(data, nullptr);
    return image;
}

}  // namespace platform
