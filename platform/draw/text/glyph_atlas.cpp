#include "platform/draw/text/glyph_atlas.hpp"

#include <algorithm>
#include <cstring>

namespace platform {

void GlyphAtlas::clear() {
    pixels_.assign(static_cast<size_t>(kSize) * kFirstHeight, 0);
    height_ = kFirstHeight;
    glyphs_.clear();
    shelf_x_ = shelf_y_ = shelf_height_ = 0;
    ++revision_;
    ++generation_;
}

bool GlyphAtlas::grow() {
    if (height_ >= kSize) return false;
    height_ *= 2;
    pixels_.resize(static_cast<size_t>(kSize) * static_cast<size_t>(height_), 0);
    // The rows stay where they are; halving is exact, so each v still names the same row.
    for (auto& [codepoint, g] : glyphs_) {
        g.v0 *= 0.5f;
        g.v1 *= 0.5f;
    }
    ++revision_;
    ++generation_;
    return true;
}

const AtlasGlyph& GlyphAtlas::glyph(char32_t codepoint) {
    if (auto it = glyphs_.find(codepoint); it != glyphs_.end()) return it->second;
    GlyphImage image = font_.sdf_image(codepoint);
    AtlasGlyph g;
    g.x_offset = image.x_offset;
    g.y_offset = image.y_offset;
    // One pixel of space between glyphs keeps bilinear filtering from bleeding.
    const int w = std::min(image.width, kSize - 1), h = std::min(image.height, kSize - 1);
    if (w > 0 && h > 0) {
        if (shelf_x_ + w + 1 > kSize) {
            shelf_x_ = 0;
            shelf_y_ += shelf_height_ + 1;
            shelf_height_ = 0;
        }
        // Taller first; a full atlas starts over (and grows again if the glyph needs it).
        while (shelf_y_ + h + 1 > height_)
            if (!grow()) clear();
        for (int row = 0; row < h; ++row)
            std::memcpy(&pixels_[static_cast<size_t>(shelf_y_ + row) * kSize + static_cast<size_t>(shelf_x_)],
                        &image.pixels[static_cast<size_t>(row) * static_cast<size_t>(image.width)],
                        static_cast<size_t>(w));
        constexpr float kInv = 1.0f / static_cast<float>(kSize);
        const float inv_height = 1.0f / static_cast<float>(height_);
        g.width = w;
        g.height = h;
        g.u0 = static_cast<float>(shelf_x_) * kInv;
        g.v0 = static_cast<float>(shelf_y_) * inv_height;
        g.u1 = static_cast<float>(shelf_x_ + w) * kInv;
        g.v1 = static_cast<float>(shelf_y_ + h) * inv_height;
        shelf_x_ += w + 1;
        shelf_height_ = std::max(shelf_height_, h);
        ++revision_;
    }
    return glyphs_.emplace(codepoint, g).first->second;
}

}  // namespace platform
