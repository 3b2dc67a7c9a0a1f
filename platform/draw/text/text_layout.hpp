#pragma once
// Lays out a label's text inside its rectangle: lines broken at '\n' and, when
// wrapping, between words at the rectangle's width (a word longer than the
// width is broken between characters); each line aligned left, centred or
// right, and the block of lines aligned top, middle or bottom. Text that does
// not fit the rectangle's height runs past it rather than being cut off.

#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/graphic.hpp"
#include "engine/ui/ui_rect.hpp"

namespace platform {

class Font;

// UTF-8 to code points; each malformed sequence reads as U+FFFD.
std::u32string decode_utf8(std::string_view text);

struct PlacedGlyph {
    char32_t codepoint;
    float x, baseline;  // the pen on the baseline, canvas pixels
};

struct TextLayout {
    std::vector<PlacedGlyph> glyphs;  // drawn characters only (no spaces)
    std::vector<std::u32string> lines;
    float width = 0;   // of the longest line
    float height = 0;  // of the block of lines
};

TextLayout layout_text(const Font& font, std::string_view utf8, float font_size, const engine::Rect& rect,
                       engine::HorizontalAlign horizontal, engine::VerticalAlign vertical, bool wrap);

// Width of one line of text (no breaks).
float measure_line(const Font& font, std::u32string_view line, float font_size);

}  // namespace platform
