/*
 * Turns a UTF-8 label into glyphs with pen positions. The bytes become code points, these are
 * gathered into paragraphs at each newline, and every paragraph becomes one or more lines. A
 * second pass then measures each finished line, aligns it and walks it glyph by glyph. The
 * measuring and the placing add up kerning and advance in the same way and must stay in step, or
 * centred and right-aligned text drifts from its edge.
 */
#include "platform/draw/text/text_layout.hpp"

#include <algorithm>

#include "platform/draw/text/font.hpp"

namespace platform {

// The lead byte gives the length and the first bits, and each continuation byte adds six more: E2
// 82 AC starts at 2, becomes 0x82, then 0x20AC. The result is no longer than the input in
// elements, since each code point uses up at least one byte.
std::u32string decode_utf8(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    for (size_t i = 0; i < text.size();) {
        const unsigned char lead = byte(i);
        int extra = 0;
        // The smallest value that needs this sequence length; C0 80 decodes to 0, below 0x80, and
        // is refused as overlong.
        char32_t cp = 0, min = 0;
        if (lead < 0x80) {
            cp = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            extra = 1, cp = lead & 0x1F, min = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            extra = 2, cp = lead & 0x0F, min = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            extra = 3, cp = lead & 0x07, min = 0x10000;
        } else {
            // A stray continuation byte or a lead of 0xF8 and up; each such byte gives its own
            // replacement character.
            out.push_back(U'\uFFFD');
            ++i;
            continue;
        }
        size_t j = i + 1;
        bool ok = true;
        for (int k = 0; k < extra; ++k, ++j) {
            // The offending byte is not consumed, so decoding resumes on it: C3 41 gives U+FFFD
            // and then 'A'.
            if (j >= text.size() || (byte(j) & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (byte(j) & 0x3F);
        }
        if (!ok || cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out.push_back(U'\uFFFD');
            i = ok ? j : std::max(j, i + 1);
            continue;
        }
        out.push_back(cp);
        i = j;
    }
    return out;
}

// Kerning belongs to a pair, so it is added from the second character on. Trailing spaces count
// towards the width, which is why lines are trimmed before they are aligned.
float measure_line(const Font& font, std::u32string_view line, float size) {
    float width = 0;
    for (size_t i = 0; i < line.size(); ++i) {
        if (i > 0) width += font.kerning(line[i - 1], line[i], size);
        width += font.advance(line[i], size);
    }
    return width;
}

namespace {

std::u32string trim_right(std::u32string s) {
    while (!s.empty() && s.back() == U' ') s.pop_back();
    return s;
}

// Breaks one paragraph (no '\n') into lines no wider than `width`.
void wrap_paragraph(const Font& font, const std::u32string& p, float size, float width,
                    std::vector<std::u32string>& lines) {
    // The open line, with any spaces after its last word still attached until it is known whether
    // another word follows.
    std::u32string line;
    for (size_t i = 0; i < p.size();) {
        const bool space = p[i] == U' ';
        size_t j = i;
        while (j < p.size() && (p[j] == U' ') == space) ++j;
        const std::u32string token = p.substr(i, j - i);
        i = j;
        // Spaces do not cause a break, even past the width; they are trimmed if the line ends
        // here.
        if (space) {
            line += token;
            continue;
        }
        const std::u32string kept = trim_right(line);
        // With nothing but spaces so far there is no break, so no empty line appears before a long
        // first word.
        if (!kept.empty() && measure_line(font, line + token, size) > width) {
            lines.push_back(kept);
            line = token;
        } else {
            line += token;
        }
        // A word wider than the whole line goes character by character.
        while (line.size() > 1 && measure_line(font, line, size) > width) {
            // At least one character is taken, so the loop ends even when the width is less than
            // one glyph. With glyphs 10 wide and a width of 25, ABCDE gives AB and CD, and E stays
            // open for the next word.
            size_t fit = 1;
            while (fit + 1 < line.size() &&
                   measure_line(font, std::u32string_view(line).substr(0, fit + 1), size) <= width)
                ++fit;
            lines.push_back(line.substr(0, fit));
            line.erase(0, fit);
        }
    }
    // An empty paragraph still adds a line, which keeps blank lines in the block's height.
    lines.push_back(trim_right(line));
}

}  // namespace

TextLayout layout_text(const Font& font, std::string_view utf8, float size, const engine::Rect& rect,
                       engine::HorizontalAlign horizontal, engine::VerticalAlign vertical, bool wrap) {
    TextLayout layout;
    // No lines at all here, unlike empty text at a positive size, which gives one empty line.
    if (size <= 0) return layout;
    std::u32string text = decode_utf8(utf8);
    std::u32string paragraph;
    const auto flush = [&] {
        if (wrap && rect.width > 0) {
            wrap_paragraph(font, paragraph, size, rect.width, layout.lines);
        } else {
            layout.lines.push_back(trim_right(paragraph));
        }
        paragraph.clear();
    };
    for (char32_t c : text) {
        if (c == U'\n') {
            flush();
        } else if (c == U'\t') {
            paragraph += U' ';
        } else if (c >= 0x20 && c != 0x7F) {
            // Other control characters are dropped, so "\r\n" breaks once and leaves no box.
            paragraph += c;
        }
    }
    // The text after the last newline; "a\n" therefore makes two lines.
    flush();

    const float line_height = font.line_height(size);
    layout.height = line_height * static_cast<float>(layout.lines.size());
    float top = rect.y;
    // A block taller than the rectangle spills equally both ways: 30 in a height of 20 starts 5
    // above it.
    if (vertical == engine::VerticalAlign::Middle) top = rect.y + (rect.height - layout.height) * 0.5f;
    if (vertical == engine::VerticalAlign::Bottom) top = rect.bottom() - layout.height;
    for (size_t l = 0; l < layout.lines.size(); ++l) {
        const std::u32string& line = layout.lines[l];
        const float width = measure_line(font, line, size);
        layout.width = std::max(layout.width, width);
        float x = rect.x;
        if (horizontal == engine::HorizontalAlign::Center) x = rect.x + (rect.width - width) * 0.5f;
        if (horizontal == engine::HorizontalAlign::Right) x = rect.right() - width;
        const float baseline = top + line_height * static_cast<float>(l) + font.ascent(size);
        for (size_t i = 0; i < line.size(); ++i) {
            if (i > 0) x += font.kerning(line[i - 1], line[i], size);
            // A space moves the pen and takes part in kerning, but places no glyph.
            if (line[i] != U' ') layout.glyphs.push_back({line[i], x, baseline});
            x += font.advance(line[i], size);
        }
    }
    return layout;
}

}  // namespace platform
