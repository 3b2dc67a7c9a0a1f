#pragma once
// A named RGBA8 image that content code paints procedurally. Rows run from the
// top; pixel (0, 0) is the top-left corner. The revision goes up with every
// change, so a renderer knows when to upload it again. A texture may be made
// with its painter, which runs when its pixels are first read or changed: a
// game that never shows it (headless) never paints it. Main thread only.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

struct Rgba8 {
    uint8_t r = 0, g = 0, b = 0, a = 255;
    constexpr bool operator==(const Rgba8&) const = default;
};

enum class TextureWrap { Repeat, Clamp };
enum class TextureFilter { Bilinear, Point };

class Texture {
public:
    // A negative size reads as 0. Every pixel starts as `fill`.
    Texture(std::string name, int width, int height, Rgba8 fill = {0, 0, 0, 255});
    static std::shared_ptr<Texture> make(std::string name, int width, int height,
                                         Rgba8 fill = {0, 0, 0, 255});
    using Painter = std::function<void(Texture&)>;
    // Every pixel `fill`, then `paint` over it, when the pixels are first needed. The
    // painting is the texture's first picture: it does not count as a change.
    static std::shared_ptr<Texture> make_painted(std::string name, int width, int height, Rgba8 fill,
                                                 Painter paint);
    bool painted() const { return !paint_; }

    const std::string& name() const { return name_; }
    int width() const { return width_; }
    int height() const { return height_; }
    // width * height * 4 bytes, RGBA, row after row.
    const std::vector<uint8_t>& pixels() const {
        settle();
        return pixels_;
    }
    uint64_t revision() const { return revision_; }

    // Outside the image: reads transparent black, writes are ignored.
    Rgba8 pixel(int x, int y) const;
    void set_pixel(int x, int y, Rgba8 colour);
    void fill(Rgba8 colour);
    // Replaces every pixel; false (and nothing changed) unless it is width * height * 4 bytes.
    bool set_pixels(std::vector<uint8_t> rgba);

    TextureWrap wrap = TextureWrap::Repeat;
    TextureFilter filter = TextureFilter::Bilinear;

private:
    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
    // Paints a deferred picture now, if there is one.
    void settle() const {
        if (paint_) const_cast<Texture*>(this)->paint_now();
    }
    void paint_now();

    std::string name_;
    int width_;
    int height_;
    std::vector<uint8_t> pixels_;
    uint64_t revision_ = 1;
    Rgba8 fill_{};
    Painter paint_;
};

}  // namespace engine
