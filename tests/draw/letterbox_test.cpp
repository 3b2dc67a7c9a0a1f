/*
 * Checks how a 1080 x 1920 portrait canvas is fitted into a window, and how window points become
 * canvas points and finger events. Two tables drive the first half: window size to viewport, then
 * viewport and window point to canvas point. The bounds test pins down the canvas edges, which the
 * pointer tests rely on for presses and drags. Those tests share one fixed viewport and get a
 * fresh PointerMapper each, fed in the order press, move, release or cancel; a result is empty
 * when no event is due.
 */
#include <gtest/gtest.h>

#include "platform/draw/letterbox.hpp"
#include "platform/draw/pointer_mapper.hpp"

using engine::PointerPhase;
using engine::Vec2;
using platform::PointerMapper;
using platform::PointerSource;
using platform::Viewport;

namespace {

struct LetterboxCase {
    int width, height;
    Viewport expected;
};

class Letterbox : public testing::TestWithParam<LetterboxCase> {};

TEST_P(Letterbox, FitsThePortraitCanvasCentred) {
    const LetterboxCase& c = GetParam();
    EXPECT_EQ(platform::letterbox(c.width, c.height), c.expected) << c.width << " x " << c.height;
}

// At 1920 x 1080 the height is the limit: the width becomes 1080 * 1080 / 1920 = 607.5, rounded to
// 608, and each bar is (1920 - 608) / 2 = 656. At 541 x 960 the one spare pixel halves to 0, so
// the viewport starts at x 0. A zero or negative side gives an all-zero viewport, never a negative
// size.
INSTANTIATE_TEST_SUITE_P(
    WindowSizes, Letterbox,
    testing::Values(LetterboxCase{540, 960, {0, 0, 540, 960}},       // exact shape
                    LetterboxCase{1080, 1920, {0, 0, 1080, 1920}},   // reference size
                    LetterboxCase{1920, 1080, {656, 0, 608, 1080}},  // landscape: side bars
                    LetterboxCase{540, 1200, {0, 120, 540, 960}},    // tall: bars above and below
                    LetterboxCase{541, 960, {0, 0, 540, 960}},       // odd pixel left over
                    LetterboxCase{0, 960, {0, 0, 0, 0}},             // minimised
                    LetterboxCase{540, -1, {0, 0, 0, 0}}));

struct MappingCase {
    Viewport viewport;
    Vec2 window, canvas;
};

class WindowToCanvas : public testing::TestWithParam<MappingCase> {};

TEST_P(WindowToCanvas, MapsThroughTheLetterbox) {
    const MappingCase& c = GetParam();
    const Vec2 p = platform::window_to_canvas(c.viewport, c.window);
    // The scale is a fraction such as 1080 / 608, so float results are compared with a small
    // tolerance.
    EXPECT_NEAR(p.x, c.canvas.x, 1e-3f);
    EXPECT_NEAR(p.y, c.canvas.y, 1e-3f);
}

// A point maps as (window - viewport origin) * canvas size / viewport size, for example (960 -
// 656) * 1080 / 608 = 540. Nothing is clamped here: x 600 on the left bar gives about -99.5, which
// lets on_canvas tell a bar from the canvas. The empty viewport must give 0, 0, since scaling by
// it would divide by zero.
INSTANTIATE_TEST_SUITE_P(
    Points, WindowToCanvas,
    testing::Values(MappingCase{{0, 0, 540, 960}, {0, 0}, {0, 0}},             // top-left corner
                    MappingCase{{0, 0, 540, 960}, {270, 480}, {540, 960}},     // centre, half scale
                    MappingCase{{0, 0, 540, 960}, {540, 960}, {1080, 1920}},   // far corner
                    MappingCase{{656, 0, 608, 1080}, {656, 0}, {0, 0}},        // after the left bar
                    MappingCase{{656, 0, 608, 1080}, {960, 540}, {540, 960}},  // landscape centre
                    MappingCase{{656, 0, 608, 1080},
                                {600, 540},
                                {(600.0f - 656.0f) * 1080.0f / 608.0f, 960}},  // on a bar
                    MappingCase{{0, 120, 540, 960}, {135, 120}, {270, 0}},     // below the top bar
                    MappingCase{{0, 0, 0, 0}, {10, 10}, {0, 0}}));             // no viewport

TEST(CanvasBounds, OnCanvasIsHalfOpenAndClampPullsOntoIt) {
    EXPECT_TRUE(platform::on_canvas({0, 0}));
    EXPECT_TRUE(platform::on_canvas({1079.5f, 1919.5f}));
    EXPECT_FALSE(platform::on_canvas({1080, 10}));
    EXPECT_FALSE(platform::on_canvas({10, -0.5f}));
    // The far edge is outside the canvas, so clamping has to stop just short of 1080 and 1920:
    // close enough for the tolerance, yet still accepted by on_canvas.
    const Vec2 far = platform::clamp_to_canvas({5000, 5000});
    EXPECT_TRUE(platform::on_canvas(far));
    EXPECT_NEAR(far.x, 1080, 1e-3f);
    // The near edge belongs to the canvas, so -3 becomes exactly 0, and the coordinate already in
    // range is left alone.
    EXPECT_EQ(platform::clamp_to_canvas({-3, 7}), (Vec2{0, 7}));
}

// The window of these tests: 1920 x 1080, the canvas between bars at x 656..1264.
class Pointer : public testing::Test {
protected:
    // Rounding 607.5 up to 608 makes the two scales differ slightly: 1080 / 608 is about 1.776
    // across, 1920 / 1080 about 1.778 down.
    const Viewport vp{656, 0, 608, 1080};
    PointerMapper mapper;
};

TEST_F(Pointer, APressMovesAndReleaseBecomeOneFingerInCanvasPixels) {
    auto down = mapper.press(PointerSource::Mouse, 1, {960, 540}, vp);
    ASSERT_TRUE(down);
    EXPECT_EQ(down->phase, PointerPhase::Down);
    EXPECT_NEAR(down->position.x, 540, 1e-3f);
    EXPECT_NEAR(down->position.y, 960, 1e-3f);
    EXPECT_TRUE(mapper.held());
    auto move = mapper.move(PointerSource::Mouse, 1, {960, 0}, vp);
    ASSERT_TRUE(move);
    EXPECT_EQ(move->phase, PointerPhase::Move);
    EXPECT_NEAR(move->position.y, 0, 1e-3f);
    EXPECT_FALSE(mapper.move(PointerSource::Mouse, 1, {960, 0}, vp)) << "no move without motion";
    auto up = mapper.release(PointerSource::Mouse, 1, {960, 0}, vp);
    ASSERT_TRUE(up);
    EXPECT_EQ(up->phase, PointerPhase::Up);
    EXPECT_FALSE(mapper.held());
    // The point differs from the last one, so the empty result comes from nothing being held and
    // not from a lack of motion.
    EXPECT_FALSE(mapper.move(PointerSource::Mouse, 1, {900, 10}, vp)) << "hovering is no drag";
}

// The canvas spans x 656 to 1264, so 100 and 1800 lie on the bars. An ignored press leaves nothing
// held, and its release must be ignored too, or an Up would arrive without a Down.
TEST_F(Pointer, APressOnTheBarsIsIgnored) {
    EXPECT_FALSE(mapper.press(PointerSource::Mouse, 1, {100, 540}, vp));
    EXPECT_FALSE(mapper.press(PointerSource::Touch, 7, {1800, 540}, vp));
    EXPECT_FALSE(mapper.held());
    EXPECT_FALSE(mapper.release(PointerSource::Mouse, 1, {100, 540}, vp));
}

// Only the press has to land on the canvas. Later points are clamped instead of dropped, so a
// finger that slides off still gets its Up.
TEST_F(Pointer, ADragLeavingTheCanvasStaysOnItsEdge) {
    ASSERT_TRUE(mapper.press(PointerSource::Touch, 3, {700, 500}, vp));
    auto move = mapper.move(PointerSource::Touch, 3, {10, 500}, vp);
    ASSERT_TRUE(move);
    // Unclamped, x would be (10 - 656) * 1080 / 608, about -1147.
    EXPECT_EQ(move->position.x, 0);
    auto up = mapper.release(PointerSource::Touch, 3, {1900, 2000}, vp);
    ASSERT_TRUE(up);
    EXPECT_TRUE(platform::on_canvas(up->position));
    EXPECT_NEAR(up->position.x, 1080, 1e-3f);
    EXPECT_NEAR(up->position.y, 1920, 1e-3f);
}

// Source and id together name the held press. Events from another finger or the mouse are dropped
// without disturbing it, and only the owner's release makes room for a new press.
TEST_F(Pointer, OnlyTheFirstFingerOrButtonCounts) {
    ASSERT_TRUE(mapper.press(PointerSource::Touch, 3, {700, 500}, vp));
    EXPECT_FALSE(mapper.press(PointerSource::Touch, 4, {800, 500}, vp)) << "a second finger";
    EXPECT_FALSE(mapper.press(PointerSource::Mouse, 1, {800, 500}, vp)) << "the mouse meanwhile";
    EXPECT_FALSE(mapper.move(PointerSource::Touch, 4, {900, 600}, vp));
    EXPECT_FALSE(mapper.release(PointerSource::Touch, 4, {900, 600}, vp));
    EXPECT_TRUE(mapper.held());
    EXPECT_TRUE(mapper.release(PointerSource::Touch, 3, {700, 500}, vp));
    EXPECT_TRUE(mapper.press(PointerSource::Touch, 4, {800, 500}, vp)) << "free again after the release";
}

TEST_F(Pointer, CancelReleasesAHeldPressWhereItLastWas) {
    EXPECT_FALSE(mapper.cancel()) << "nothing held";
    ASSERT_TRUE(mapper.press(PointerSource::Mouse, 1, {960, 540}, vp));
    // Cancel is given no point, so it has to reuse the position remembered from this move: 270 *
    // 1920 / 1080 = 480.
    ASSERT_TRUE(mapper.move(PointerSource::Mouse, 1, {960, 270}, vp));
    auto up = mapper.cancel();
    ASSERT_TRUE(up);
    EXPECT_EQ(up->phase, PointerPhase::Up);
    EXPECT_NEAR(up->position.y, 480, 1e-3f);
    EXPECT_FALSE(mapper.held());
}

}  // namespace
