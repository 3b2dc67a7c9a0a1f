/*
 * Checks that black overlays covering the whole canvas can be left undrawn if everything beneath
 * them is darkened instead. From quads listed bottom to top, fold_overlays fills in a factor for
 * the scene, a factor for each quad and a flag for each quad to skip. The main test works out the
 * same pixels twice, by plain blending and by the folded way, and expects equal colours.
 */
#include "platform/draw/overlay_fold.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using engine::Color;
using engine::Rect;
using platform::CanvasQuad;
using platform::QuadKind;

namespace {

const Rect kWhole{0, 0, 1080, 1920};

CanvasQuad quad(Rect r, Color c, QuadKind kind = QuadKind::Plain) {
    return CanvasQuad{r, 0, 0, 1, 1, c, kind, nullptr};
}

// Blends over an opaque target. Black at alpha a leaves dst * (1 - a), and scaling a finished
// blend equals scaling both of its colours with the alpha kept, which is what makes folding exact.
Color over(Color dst, Color src) {
    const float a = src.a;
    return {dst.r * (1 - a) + src.r * a, dst.g * (1 - a) + src.g * a, dst.b * (1 - a) + src.b * a, 1};
}

// Right and bottom edges are outside, so a quad 1919 high does not cover y 1919.5.
bool covers(const Rect& r, float x, float y) {
    return x >= r.x && x < r.right() && y >= r.y && y < r.bottom();
}

// The pixel at (x, y) as blending every quad in order over the scene's colour gives it.
Color blended(Color scene, const std::vector<CanvasQuad>& quads, float x, float y) {
    Color c = scene;
    for (const CanvasQuad& q : quads)
        if (covers(q.rect, x, y)) c = over(c, q.color);
    return c;
}

// The same pixel drawn the folded way: the scene and each quad left turned, the folded ones skipped.
Color folded(Color scene, const std::vector<CanvasQuad>& quads, const platform::FoldedOverlays& f, float x,
             float y) {
    Color c = platform::dimmed(scene, f.scene);
    for (size_t i = 0; i < quads.size(); ++i)
        if (!f.folded[i] && covers(quads[i].rect, x, y)) c = over(c, platform::dimmed(quads[i].color, f.quads[i]));
    return c;
}

TEST(OverlayFold, FoldedOrNotEveryPixelComesOutTheSame) {
    const Color hud{1.0f, 0.8f, 0.1f, 1}, button{0.2f, 0.55f, 0.95f, 1}, text{1, 1, 1, 0.9f};
    struct Case {
        const char* what;
        std::vector<CanvasQuad> quads;
        int folds;
    };
    // In the room the coin lies under both panels and gets 0.75 * 0.85 = 0.6375, the button gets
    // 0.85 and the text 1. The second panel overshoots the canvas by 10 and still counts as
    // covering it. The last case has a different obstacle in each quad: alpha 1, a missing bottom
    // row, an image, a colour that is not black, and alpha 0.
    const Case cases[] = {
        {"no overlay", {quad({40, 40, 100, 100}, hud)}, 0},
        {"one dimming panel over the scene", {quad(kWhole, {0, 0, 0, 0.25f})}, 1},
        {"the room: coin, panel, button, a second panel, text",
         {quad({0, 0, 300, 300}, hud), quad(kWhole, {0, 0, 0, 0.25f}), quad({190, 1540, 700, 180}, button),
          quad({-10, -10, 1100, 1940}, {0, 0, 0, 0.15f}), quad({200, 1560, 300, 100}, text)},
         2},
        {"what cannot be folded is drawn",
         {quad(kWhole, {0, 0, 0, 1}), quad({0, 0, 1080, 1919}, {0, 0, 0, 0.5f}),
          quad(kWhole, {0, 0, 0, 0.5f}, QuadKind::Image), quad(kWhole, {0.1f, 0, 0, 0.5f}),
          quad(kWhole, {0, 0, 0, 0})},
         0},
    };
    const Color scene{0.6f, 0.4f, 0.3f, 1};
    // The first point hits the coin, the second the button and the text, the third the row that
    // the 1919-high quad misses, and the last lies clear of all three smaller quads.
    const float points[][2] = {{10, 10}, {250, 1600}, {540, 1919.5f}, {1000, 800}};
    for (const Case& c : cases) {
        platform::FoldedOverlays f;
        platform::fold_overlays(c.quads, f);
        ASSERT_EQ(f.quads.size(), c.quads.size());
        int folds = 0;
        for (uint8_t v : f.folded) folds += v;
        EXPECT_EQ(folds, c.folds) << c.what;
        for (const auto& p : points) {
            const Color want = blended(scene, c.quads, p[0], p[1]);
            const Color got = folded(scene, c.quads, f, p[0], p[1]);
            // Folding multiplies the factors in another order than blending does, so the last
            // float digits may differ.
            EXPECT_NEAR(got.r, want.r, 1e-5f) << c.what << " at " << p[0] << ", " << p[1];
            EXPECT_NEAR(got.g, want.g, 1e-5f) << c.what << " at " << p[0] << ", " << p[1];
            EXPECT_NEAR(got.b, want.b, 1e-5f) << c.what << " at " << p[0] << ", " << p[1];
        }
    }
}

TEST(OverlayFold, WhatIsAboveTheLastOverlayIsLeftAsItIs) {
    const std::vector<CanvasQuad> quads = {quad({0, 0, 10, 10}, {1, 0, 0, 1}), quad(kWhole, {0, 0, 0, 0.5f}),
                                           quad({0, 0, 10, 10}, {0, 1, 0, 1})};
    platform::FoldedOverlays f;
    platform::fold_overlays(quads, f);
    EXPECT_EQ(f.quads[2], 1.0f);
    // The first quad and the scene lie under the same single overlay, so both get 1 - 0.5.
    EXPECT_EQ(f.quads[0], f.scene);
    EXPECT_FLOAT_EQ(f.scene, 0.5f);
}

}  // namespace
