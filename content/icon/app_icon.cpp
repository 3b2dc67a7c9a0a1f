#include "content/icon/app_icon.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "content/game_scene/props/paint_geometry.hpp"

namespace content {

namespace {

using paint::sq;

struct Colour {
    float r, g, b, a;
};

constexpr Colour kBadge{0.12f, 0.17f, 0.29f, 1};
constexpr Colour kBadgeEdge{0.22f, 0.30f, 0.48f, 1};
constexpr Colour kRimDark{0.25f, 0.26f, 0.30f, 1};
constexpr Colour kRim{0.75f, 0.77f, 0.81f, 1};
constexpr Colour kGlass{0.67f, 0.86f, 0.94f, 1};
constexpr Colour kPrint{0.23f, 0.33f, 0.52f, 1};
constexpr Colour kGlint{1, 1, 1, 0.8f};
constexpr Colour kHandle{0.60f, 0.36f, 0.16f, 1};
constexpr Colour kHandleDark{0.40f, 0.23f, 0.10f, 1};

// Layout in units of the icon's side, y down.
constexpr float kLensX = 0.42f, kLensY = 0.42f;
constexpr float kGlassR = 0.245f, kRimR = 0.315f;

// `top` laid over `under`.
Colour over(Colour under, Colour top) {
    const float a = top.a + under.a * (1 - top.a);
    if (a <= 0) return {0, 0, 0, 0};
    const auto mix = [&](float t, float u) { return (t * top.a + u * under.a * (1 - top.a)) / a; };
    return {mix(top.r, under.r), mix(top.g, under.g), mix(top.b, under.b), a};
}

bool in_rounded_square(float x, float y, float lo, float hi, float radius) {
    const float cx = std::clamp(x, lo + radius, hi - radius);
    const float cy = std::clamp(y, lo + radius, hi - radius);
    return sq(x - cx) + sq(y - cy) <= sq(radius);
}

// The colour at one point of the picture, shapes painted back to front.
Colour colour_at(float x, float y, bool fingerprint) {
    Colour c{0, 0, 0, 0};
    if (in_rounded_square(x, y, 0.03f, 0.97f, 0.19f)) c = kBadgeEdge;
    if (in_rounded_square(x, y, 0.06f, 0.94f, 0.16f)) c = kBadge;

    // The handle leaves the rim towards the lower right corner.
    const float handle = paint::segment_distance(x, y, 0.66f, 0.66f, 0.86f, 0.86f);
    if (handle <= 0.075f) c = kHandleDark;
    if (handle <= 0.055f) c = kHandle;
    if (paint::segment_distance(x, y, 0.60f, 0.60f, 0.67f, 0.67f) <= 0.07f) c = kRimDark;

    const float d = std::hypot(x - kLensX, y - kLensY);
    if (d <= kRimR) c = kRimDark;
    if (d <= kRimR - 0.02f) c = kRim;
    if (d <= kGlassR) {
        c = kGlass;
        // Ridges of a fingerprint: rings around a point a little below the lens's centre.
        const float px = x - kLensX, py = y - (kLensY + 0.02f);
        const float ridge = std::sqrt(sq(px / 0.8f) + sq(py)) / 0.034f;
        if (fingerprint && d <= kGlassR - 0.03f && ridge > 0.6f && ridge - std::floor(ridge) < 0.38f) c = kPrint;
        // Light caught by the glass at its upper left.
        const float gx = x - (kLensX - 0.1f), gy = y - (kLensY - 0.11f);
        if (sq(gx / 0.075f) + sq(gy / 0.04f) <= 1 && gx * 0.5f + gy < 0.02f) c = over(c, kGlint);
    }
    return c;
}

}  // namespace

std::vector<uint8_t> paint_app_icon(int size) {
    if (size < 1) return {};
    // Each pixel is the average of 4 x 4 samples, so edges are smooth at every size.
    constexpr int kSamples = 4;
    const bool fingerprint = size >= 32;
    const float step = 1.0f / static_cast<float>(size * kSamples);
    std::vector<uint8_t> out(static_cast<size_t>(size) * static_cast<size_t>(size) * 4);
    for (int py = 0; py < size; ++py) {
        for (int px = 0; px < size; ++px) {
            // Premultiplied sums, so transparent samples add no colour.
            std::array<float, 4> sum{};
            for (int sy = 0; sy < kSamples; ++sy) {
                for (int sx = 0; sx < kSamples; ++sx) {
                    const float x = (static_cast<float>(px * kSamples + sx) + 0.5f) * step;
                    const float y = (static_cast<float>(py * kSamples + sy) + 0.5f) * step;
                    const Colour c = colour_at(x, y, fingerprint);
                    sum[0] += c.r * c.a;
                    sum[1] += c.g * c.a;
                    sum[2] += c.b * c.a;
                    sum[3] += c.a;
                }
            }
            const float alpha = sum[3] / (kSamples * kSamples);
            uint8_t* p = &out[(static_cast<size_t>(py) * static_cast<size_t>(size) + static_cast<size_t>(px)) * 4];
            for (int i = 0; i < 3; ++i) {
                const float straight = sum[3] > 0 ? sum[i] / sum[3] : 0.0f;
                p[i] = static_cast<uint8_t>(std::lround(std::clamp(straight, 0.0f, 1.0f) * 255));
            }
            p[3] = static_cast<uint8_t>(std::lround(std::clamp(alpha, 0.0f, 1.0f) * 255));
        }
    }
    return out;
}

}  // namespace content
