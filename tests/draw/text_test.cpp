/*
 * Checks the path from UTF-8 bytes to drawn text: decoding, font loading, line layout and the
 * packing of glyph images in an atlas. Decoding is a plain table of cases, while the rest share
 * one font that is loaded before a suite's first test and deleted after its last. Layout goes
 * through a fixture helper whose default size is 40, so the literal 40 handed to the font's
 * measuring calls has to stay equal to that default. Atlas tests build their own atlas from the
 * shared font, so no baked glyph carries over between them.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>

#include "platform/draw/text/font.hpp"
#include "platform/draw/text/glyph_atlas.hpp"
#include "platform/draw/text/text_layout.hpp"

using engine::HorizontalAlign;
using engine::Rect;
using engine::VerticalAlign;
using platform::Font;
using platform::TextLayout;

namespace {

// One decoding case. The bytes come from a string literal, so a NUL among them would cut the case
// short; the name ends up in the test's own name as well.
struct Utf8Case {
    const char* name;
    std::string bytes;
    std::u32string expected;
};

class Utf8 : public testing::TestWithParam<Utf8Case> {};

// Compares whole code point strings, so the number of replacement characters counts too: the three
// bytes of the surrogate case must give one U+FFFD, not three.
TEST_P(Utf8, DecodesAndReplacesWhatIsMalformed) {
    EXPECT_EQ(platform::decode_utf8(GetParam().bytes), GetParam().expected) << GetParam().name;
}

// Two literals are split because a hex escape swallows every hex digit after it: "\x80b" would be
// one escape, not a byte and a letter. The last rows sit on the limits of the encoding: C0 AF
// spells '/' in two bytes instead of one, ED A0 80 would be U+D800, and F4 90 80 80 would be
// U+110000, one past the last code point.
INSTANTIATE_TEST_SUITE_P(Sequences, Utf8,
                         testing::Values(Utf8Case{"ascii", "Tap", U"Tap"},
                                         Utf8Case{"two bytes", "caf\xC3\xA9", U"caf\u00E9"},
                                         Utf8Case{"three bytes", "\xE2\x80\xA2 x", U"\u2022 x"},
                                         Utf8Case{"four bytes", "\xF0\x9F\x98\x80", U"\U0001F600"},
                                         Utf8Case{"lone continuation",
                                                  "a\x80"
                                                  "b",
                                                  U"a\uFFFDb"},
                                         Utf8Case{"cut short", "a\xE2\x80", U"a\uFFFD"},
                                         Utf8Case{"cut before ascii",
                                                  "\xC3"
                                                  "A",
                                                  U"\uFFFDA"},
                                         Utf8Case{"overlong", "\xC0\xAF", U"\uFFFD"},
                                         Utf8Case{"surrogate", "\xED\xA0\x80", U"\uFFFD"},
                                         Utf8Case{"beyond unicode", "\xF4\x90\x80\x80", U"\uFFFD"}),
                         [](const auto& info) {
                             // GoogleTest takes only letters, digits and underscores in a
                             // parameter's name, so "two bytes" becomes "two_bytes". Names must
                             // also stay distinct after this change.
                             std::string n = info.param.name;
                             std::replace(n.begin(), n.end(), ' ', '_');
                             return n;
                         });

class Text : public testing::Test {
protected:
    // Runs once per suite rather than per test. TextAlign inherits it, so the font is loaded again
    // for that suite.
    static void SetUpTestSuite() {
        std::string error;
        // release() gives up the smart pointer's ownership; from here TearDownTestSuite has to
        // delete the font.
        font_ = Font::load(platform::kDefaultFontPath, &error).release();
        ASSERT_NE(font_, nullptr) << error << " (fonts-dejavu-core provides it)";
    }
    static void TearDownTestSuite() {
        delete font_;
        // Text and TextAlign share this pointer, so it must not dangle between one suite's
        // teardown and the next one's load.
        font_ = nullptr;
    }
    // Dereferences without a check, so it may be called only once the suite's load has succeeded.
    const Font& font() const { return *font_; }
    TextLayout layout(const std::string& text, Rect rect, HorizontalAlign h = HorizontalAlign::Left,
                      VerticalAlign v = VerticalAlign::Top, bool wrap = true, float size = 40) const {
        return platform::layout_text(*font_, text, size, rect, h, v, wrap);
    }
    static std::u32string u32(const char* s) { return platform::decode_utf8(s); }

    inline static Font* font_ = nullptr;
};

TEST_F(Text, UnreadableFontsAreRefusedInPlainWords) {
    // The process id keeps test runs going on at the same time out of each other's directory.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("alibi-font-test-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "empty.ttf").close();
    // The temporary stream closes at the end of the statement, so the ten bytes are on disk before
    // the font is loaded.
    std::ofstream(dir / "short.ttf") << "not a font";
    std::string error;
    for (const std::filesystem::path& path :
         {std::filesystem::path("/nonexistent/font.ttf"), dir, dir / "empty.ttf", dir / "short.ttf"}) {
        // Without this, a message left by the previous path could stand in for one that this load
        // failed to write.
        error.clear();
        EXPECT_EQ(Font::load(path.string(), &error), nullptr) << path;
        EXPECT_NE(error.find(path.string()), std::string::npos) << error;
    }
    std::filesystem::remove_all(dir);
    EXPECT_EQ(Font::from_bytes({'n', 'o', 't', ' ', 'a', ' ', 'f', 'o', 'n', 't', '!', '!', '!'}, &error),
              nullptr);
    EXPECT_FALSE(error.empty());
}

TEST_F(Text, WrapsBetweenWordsWithinTheWidth) {
    const Rect rect{100, 50, 400, 500};
    const std::string text = "Search the living room: slide the magnifier and tap every clue you find";
    TextLayout l = layout(text, rect);
    // At least three lines are needed for one that was broken at both ends.
    ASSERT_GT(l.lines.size(), 2u);
    for (const auto& line : l.lines) {
        EXPECT_LE(platform::measure_line(font(), line, 40), rect.width)
            << std::string(line.begin(), line.end());
        EXPECT_FALSE(line.empty());
        EXPECT_NE(line.front(), U' ');
        EXPECT_NE(line.back(), U' ');
    }
    // Nothing lost: the lines joined by spaces are the text again.
    std::u32string joined;
    // The separator goes before every line but the first. The comparison is exact because the text
    // has single spaces only, and each break uses up one of them.
    for (const auto& line : l.lines) joined += (joined.empty() ? U"" : U" ") + line;
    EXPECT_EQ(joined, u32(text.c_str()));
    for (const auto& g : l.glyphs) {
        EXPECT_GE(g.x, rect.x - 0.01f);
        // This bounds where a glyph starts, not its right edge; the measured line width above
        // covers the rest.
        EXPECT_LT(g.x, rect.right());
    }
    // Without wrapping it stays one line, running past the rectangle.
    TextLayout one = layout(text, rect, HorizontalAlign::Left, VerticalAlign::Top, false);
    EXPECT_EQ(one.lines.size(), 1u);
    EXPECT_GT(one.width, rect.width);
}

TEST_F(Text, NewlinesBreakAndAWordWiderThanTheLineBreaksBetweenLetters) {
    TextLayout l = layout("one\ntwo\n\nthree", {0, 0, 1000, 400});
    ASSERT_EQ(l.lines.size(), 4u);
    EXPECT_EQ(l.lines[1], U"two");
    EXPECT_EQ(l.lines[2], U"");
    TextLayout narrow = layout("Interrogation", {0, 0, 120, 400});
    ASSERT_GT(narrow.lines.size(), 1u);
    std::u32string joined;
    for (const auto& line : narrow.lines) {
        EXPECT_LE(platform::measure_line(font(), line, 40), 120.0f);
        // Joined with no separator: a break inside a word must neither drop a letter nor add a
        // hyphen.
        joined += line;
    }
    EXPECT_EQ(joined, U"Interrogation");
}

struct AlignCase {
    HorizontalAlign h;
    VerticalAlign v;
};

// Text already derives from testing::Test, so the parameter comes in through WithParamInterface;
// TestWithParam would bring in a second Test base.
class TextAlign : public Text, public testing::WithParamInterface<AlignCase> {};

TEST_P(TextAlign, PlacesTheLineAndTheBlockInTheRectangle) {
    const Rect rect{200, 300, 600, 400};
    TextLayout l = layout("Tap To Start", rect, GetParam().h, GetParam().v);
    ASSERT_EQ(l.lines.size(), 1u);
    ASSERT_FALSE(l.glyphs.empty());
    const float left = l.glyphs.front().x - rect.x;
    const float right = rect.right() - (l.glyphs.front().x + l.width);
    // Glyphs carry a baseline, not a top, so the ascent is taken off to find where the block
    // begins. The vertical gaps are thus measured to the line box, not to the ink of the letters.
    const float line_top = l.glyphs.front().baseline - font().ascent(40);
    const float above = line_top - rect.y, below = rect.bottom() - (line_top + l.height);
    switch (GetParam().h) {
        case HorizontalAlign::Left:
            EXPECT_NEAR(left, 0, 0.01f);
            break;
        case HorizontalAlign::Center:
            EXPECT_NEAR(left, right, 0.01f);
            break;
        case HorizontalAlign::Right:
            EXPECT_NEAR(right, 0, 0.01f);
            break;
    }
    switch (GetParam().v) {
        case VerticalAlign::Top:
            EXPECT_NEAR(above, 0, 0.01f);
            break;
        case VerticalAlign::Middle:
            EXPECT_NEAR(above, below, 0.01f);
            break;
        case VerticalAlign::Bottom:
            EXPECT_NEAR(below, 0, 0.01f);
            break;
    }
}

// Four pairs rather than all nine: together they reach every branch of both switches, and the last
// one shows that the two axes are set independently.
INSTANTIATE_TEST_SUITE_P(Alignments, TextAlign,
                         testing::Values(AlignCase{HorizontalAlign::Left, VerticalAlign::Top},
                                         AlignCase{HorizontalAlign::Center, VerticalAlign::Middle},
                                         AlignCase{HorizontalAlign::Right, VerticalAlign::Bottom},
                                         AlignCase{HorizontalAlign::Center, VerticalAlign::Top}));

TEST_F(Text, LinesStackByTheLineHeightAndSpacesDrawNothing) {
    TextLayout l = layout("a b\nc", {0, 0, 500, 500});
    // Three glyphs from five characters: neither the space nor the newline makes one, so index 1
    // is 'b' and index 2 is 'c'.
    ASSERT_EQ(l.glyphs.size(), 3u);
    EXPECT_EQ(l.glyphs[0].baseline, l.glyphs[1].baseline);
    EXPECT_NEAR(l.glyphs[2].baseline - l.glyphs[0].baseline, font().line_height(40), 0.01f);
    EXPECT_NEAR(l.height, 2 * font().line_height(40), 0.01f);
    // The space draws nothing but still moves the pen, so 'b' starts further right than the
    // advance of 'a' alone would put it.
    EXPECT_GT(l.glyphs[1].x, l.glyphs[0].x + font().advance(U'a', 40));
}

TEST_F(Text, TheAtlasBakesEachGlyphOnceWithoutOverlap) {
    platform::GlyphAtlas atlas(font());
    const std::u32string chars = u32("Level - 1: Tap To Start, \u2022 caf\u00E9!");
    std::set<char32_t> distinct;
    for (char32_t c : chars) {
        atlas.glyph(c);
        distinct.insert(c);
    }
    // The set includes the space, so a blank glyph counts as an entry although it has no image.
    EXPECT_EQ(atlas.glyph_count(), distinct.size());
    const uint64_t revision = atlas.revision();
    atlas.glyph(U'L');
    EXPECT_EQ(atlas.revision(), revision) << "a known glyph is not baked again";
    EXPECT_TRUE(atlas.glyph(U' ').blank());
    // Copies are enough here: all these characters are baked already, so the lookups add nothing
    // and the coordinates belong to one layout.
    std::vector<platform::AtlasGlyph> placed;
    for (char32_t c : distinct)
        if (!atlas.glyph(c).blank()) placed.push_back(atlas.glyph(c));
    for (size_t i = 0; i < placed.size(); ++i) {
        const auto& a = placed[i];
        EXPECT_LE(a.u1, 1.0f);
        EXPECT_LE(a.v1, 1.0f);
        for (size_t j = i + 1; j < placed.size(); ++j) {
            const auto& b = placed[j];
            // Two rectangles are apart if one ends before the other starts on either axis.
            // Touching edges pass, so u ranges 0 to 0.1 and 0.1 to 0.2 do not overlap.
            const bool apart = a.u1 <= b.u0 || b.u1 <= a.u0 || a.v1 <= b.v0 || b.v1 <= a.v0;
            EXPECT_TRUE(apart) << i << " overlaps " << j;
        }
    }
    // The glyph's image is in the atlas: its distance field reaches the outline somewhere.
    const auto& t = atlas.glyph(U'T');
    // u scales by the fixed width but v by the current height, since the atlas grows downwards
    // only.
    const int x0 = static_cast<int>(t.u0 * platform::GlyphAtlas::kSize),
              y0 = static_cast<int>(t.v0 * static_cast<float>(atlas.height()));
    int inside = 0;
    for (int y = 0; y < t.height; ++y)
        for (int x = 0; x < t.width; ++x)
            inside += atlas.pixels()[static_cast<size_t>((y0 + y) * platform::GlyphAtlas::kSize + x0 + x)] >=
                      Font::kSdfEdge;
    EXPECT_GT(inside, 20);
}

// The atlas starts small and grows: after any number of growths every glyph's
// coordinates still frame exactly the image the font bakes for it.
TEST_F(Text, AGrownAtlasKeepsEveryGlyphWhereItsCoordinatesSay) {
    platform::GlyphAtlas atlas(font());
    EXPECT_EQ(atlas.height(), platform::GlyphAtlas::kFirstHeight);
    const uint64_t generation = atlas.generation();
    std::vector<char32_t> baked;
    // Bakes one new character after another until growth has brought the height to half the width.
    for (char32_t c = U'!'; atlas.height() < platform::GlyphAtlas::kSize / 2; ++c) {
        atlas.glyph(c);
        baked.push_back(c);
    }
    EXPECT_GT(atlas.generation(), generation) << "a grown atlas tells callers to look again";
    ASSERT_EQ(atlas.pixels().size(),
              static_cast<size_t>(platform::GlyphAtlas::kSize) * static_cast<size_t>(atlas.height()));
    // Looks each glyph up afresh, because growth changes v: row 64 is 0.25 in an atlas 256 high
    // but 0.125 in one 512 high.
    for (char32_t c : baked) {
        const platform::AtlasGlyph& g = atlas.glyph(c);
        if (g.blank()) continue;
        const platform::GlyphImage image = font().sdf_image(c);
        const float x = g.u0 * platform::GlyphAtlas::kSize, y = g.v0 * static_cast<float>(atlas.height());
        // Exact on purpose: the casts below drop any fraction and would then compare the wrong
        // column or row.
        ASSERT_EQ(x, std::floor(x));
        ASSERT_EQ(y, std::floor(y)) << "v names a row exactly";
        EXPECT_EQ((g.v1 - g.v0) * static_cast<float>(atlas.height()), static_cast<float>(g.height));
        // Counts the differing pixels so that a bad glyph gives one failure instead of hundreds.
        // The two buffers have different strides, the atlas width and the image's own width.
        int wrong = 0;
        for (int row = 0; row < g.height; ++row)
            for (int col = 0; col < g.width; ++col)
                wrong += atlas.pixels()[(static_cast<size_t>(y) + static_cast<size_t>(row)) *
                                            platform::GlyphAtlas::kSize +
                                        static_cast<size_t>(x) + static_cast<size_t>(col)] !=
                         image.pixels[static_cast<size_t>(row) * static_cast<size_t>(image.width) +
                                      static_cast<size_t>(col)];
        EXPECT_EQ(wrong, 0) << "glyph U+" << std::hex << static_cast<uint32_t>(c);
    }
}

TEST_F(Text, AFullAtlasStartsOver) {
    platform::GlyphAtlas atlas(font());
    // Distinct code points (most drawn as the missing-glyph box) until the atlas is full
    // at its largest and the count of glyphs drops.
    char32_t c = 0x4E00;
    size_t most = 0;
    // `most` holds the count from before the latest glyph. While glyphs fit, the count ends one
    // above it; when the atlas starts over, the count falls below it and the loop ends. The cap on
    // c stops the loop if that never happens.
    for (; atlas.glyph_count() >= most && c < 0x4E00 + 5000; ++c) {
        most = atlas.glyph_count();
        atlas.glyph(c);
    }
    EXPECT_GT(most, 300u) << "it started over before it was full";
    EXPECT_LT(atlas.glyph_count(), 10u) << "only the glyph that did not fit is kept";
    EXPECT_EQ(atlas.height(), platform::GlyphAtlas::kFirstHeight) << "and it starts small again";
    // c was advanced once more after the last bake, so c - 1 is the glyph that made the atlas
    // start over.
    EXPECT_FALSE(atlas.glyph(c - 1).blank());
}

}  // namespace
