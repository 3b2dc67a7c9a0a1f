/*
 * Keeps an image as a flat RGBA byte buffer that is either filled at construction or left empty
 * until first needed. Access to the pixels settles first, which runs a pending painter; the size
 * is known from the start either way. Successful writes raise the revision, but a deferred
 * painting puts back the old count.
 */
#include "engine/assets/texture.hpp"

#include <algorithm>

namespace engine {

Texture::Texture(std::string name, int width, int height, Rgba8 fill_colour)
    : name_(std::move(name)), width_(std::max(width, 0)), height_(std::max(height, 0)) {
    pixels_.resize(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4);
    fill(fill_colour);
    revision_ = 1;
}

std::shared_ptr<Texture> Texture::make(std::string name, int width, int height, Rgba8 fill_colour) {
    return std::make_shared<Texture>(std::move(name), width, height, fill_colour);
}

std::shared_ptr<Texture> Texture::make_painted(std::string name, int width, int height, Rgba8 fill_colour,
                                               Painter paint) {
    // Made 0 by 0 so that no pixels are allocated yet; the real size is set afterwards and
    // paint_now() allocates for it.
    auto t = std::make_shared<Texture>(std::move(name), 0, 0, fill_colour);
    t->width_ = std::max(width, 0);
    t->height_ = std::max(height, 0);
    t->fill_ = fill_colour;
    t->paint_ = std::move(paint);
    if (!t->paint_) t->paint_ = [](Texture&) {};
    return t;
}

void Texture::paint_now() {
    Painter paint = std::move(paint_);
    // fill() below settles, as do the painter's own pixel calls; with paint_ still set they would
    // re-enter this function.
    paint_ = nullptr;
    const uint64_t revision = revision_;
    pixels_.resize(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4);
    fill(fill_);
    paint(*this);
    revision_ = revision;
}

Rgba8 Texture::pixel(int x, int y) const {
    settle();
    if (!inside(x, y)) return {0, 0, 0, 0};
    // Row after row, four bytes a pixel: at width 10, pixel (3, 2) starts at (2 * 10 + 3) * 4 =
    // 92.
    const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4;
    return {pixels_[i], pixels_[i + 1], pixels_[i + 2], pixels_[i + 3]};
}

void Texture::set_pixel(int x, int y, Rgba8 c) {
    settle();
    if (!inside(x, y)) return;
    const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4;
    pixels_[i] = c.r;
    pixels_[i + 1] = c.g;
    pixels_[i + 2] = c.b;
    pixels_[i + 3] = c.a;
    ++revision_;
}

void Texture::fill(Rgba8 c) {
    settle();
    for (size_t i = 0; i < pixels_.size(); i += 4) {
        pixels_[i] = c.r;
        pixels_[i + 1] = c.g;
        pixels_[i + 2] = c.b;
        pixels_[i + 3] = c.a;
    }
    ++revision_;
}

bool Texture::set_pixels(std::vector<uint8_t> rgba) {
    settle();
    if (rgba.size() != pixels_.size()) return false;
    pixels_ = std::move(rgba);
    ++revision_;
    return true;
}

}  // namespace engine
