/*
 * Draws the game's pictures in code, from filled shapes or a colour rule per pixel. Two tables,
 * clue_painters and other_textures, tie texture names to the functions that draw them, and the
 * evidence markers are made from their number. ensure_game_textures registers whatever the assets
 * lack, but the drawing itself waits until a texture's pixels are first wanted.
 * paint_scene_textures brings that moment forward for the textures outside the clue table. It
 * skips names the assets do not hold, so ensure_game_textures has to run first.
 */
#include "content/game_scene/props/textures.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "content/game_scene/props/paint_geometry.hpp"
#include "engine/assets/assets.hpp"
#include "engine/assets/texture.hpp"

namespace content::scene {

namespace {

using paint::segment_distance;
using paint::sq;

using engine::Rgba8;

// The icon recipes below are written in pixels for this size. Changing it would crop them or leave
// a margin, not scale them.
constexpr int kIconSize = 64;

// A few filled shapes, enough for a recognisable icon. Coordinates are
// pixels, y down; a pixel is painted when its centre is inside the shape.
class Painter {
public:
    // Holds a reference, so a painter must not outlive its texture; picture makes one just for the
    // length of a paint call.
    explicit Painter(engine::Texture& t) : t_(t) {}

    // The right and bottom edges are left out, so rectangles that share an edge do not overlap. A
    // rect from y 0 to 4 fills rows 0 to 3.
    void rect(float x0, float y0, float x1, float y1, Rgba8 c) {
        each([&](float x, float y) { return x >= x0 && x < x1 && y >= y0 && y < y1; }, c, {x0, y0, x1, y1});
    }
    void circle(float cx, float cy, float r, Rgba8 c) { ellipse(cx, cy, r, r, c); }
    // Distances are measured in radii, so the rim is where the squares add up to 1. Both radii
    // must be above zero, as they are divided by.
    void ellipse(float cx, float cy, float rx, float ry, Rgba8 c) {
        each([&](float x, float y) { return sq((x - cx) / rx) + sq((y - cy) / ry) <= 1.0f; }, c,
             {cx - rx, cy - ry, cx + rx, cy + ry});
    }
    void ring(float cx, float cy, float r_in, float r_out, Rgba8 c) {
        each(
            [&](float x, float y) {
                // Both rims count as inside: radii 9 and 14 give a band 5 pixels wide.
                const float d = std::hypot(x - cx, y - cy);
                return d >= r_in && d <= r_out;
            },
            c, {cx - r_out, cy - r_out, cx + r_out, cy + r_out});
    }
    // The right half of a ring (x beyond the centre).
    void right_arc(float cx, float cy, float r_in, float r_out, Rgba8 c) {
        each(
            [&](float x, float y) {
                const float d = std::hypot(x - cx, y - cy);
                // The arc starts two pixels right of the centre, so its ends stop short of the
                // vertical axis.
                return x > cx + 2 && d >= r_in && d <= r_out;
            },
            c, {cx, cy - r_out, cx + r_out, cy + r_out});
    }
    // An elliptic ring: the band between two ellipses of the same centre.
    void ellipse_ring(float cx, float cy, float rx, float ry, float width, Rgba8 c) {
        each(
            [&](float x, float y) {
                const float outer = sq((x - cx) / rx) + sq((y - cy) / ry);
                // The inner ellipse has both radii less the width, so the width must stay below
                // the smaller radius. Radii 4.8 and 6 with width 2.2 leave a hole of radii 2.6 and
                // 3.8.
                const float inner = sq((x - cx) / (rx - width)) + sq((y - cy) / (ry - width));
                return outer <= 1.0f && inner >= 1.0f;
            },
            c, {cx - rx, cy - ry, cx + rx, cy + ry});
    }
    void line(float x0, float y0, float x1, float y1, float width, Rgba8 c) {
        // A line is the set of points within half its width of the segment, so its ends are round
        // and reach that far past the end points. Strokes that share an end point therefore join
        // without a notch, and the bounds are widened by the same amount.
        const float r = width * 0.5f;
        each([&](float x, float y) { return segment_distance(x, y, x0, y0, x1, y1) <= r; }, c,
             {std::min(x0, x1) - r, std::min(y0, y1) - r, std::max(x0, x1) + r, std::max(y0, y1) + r});
    }
    void triangle(float ax, float ay, float bx, float by, float cx, float cy, Rgba8 c) {
        each(
            [&](float x, float y) {
                return paint::in_triangle(x, y, ax, ay, bx, by, cx, cy);
            },
            c,
            {std::min({ax, bx, cx}), std::min({ay, by, cy}), std::max({ax, bx, cx}), std::max({ay, by, cy})});
    }

    // A seven-segment character in the box (x, y, w, h), strokes `t` thick;
    // `segments` has bit 0 for the top stroke, then clockwise, bit 6 the middle.
    void segments(float x, float y, float w, float h, float t, unsigned segments, Rgba8 c) {
        // Upper and lower side strokes meet at this height, and the middle stroke is centred on
        // it.
        const float mid = y + h / 2;
        // The order follows the bits: top, upper right, lower right, bottom, lower left, upper
        // left, middle. Strokes stop one thickness short of the box's corners, so the corner
        // squares stay empty. The pattern 0x06 has bits 1 and 2 set and fills the two right
        // strokes, a 1.
        const float boxes[7][4] = {{x + t, y, x + w - t, y + t},
                                   {x + w - t, y + t, x + w, mid},
                                   {x + w - t, mid, x + w, y + h - t},
                                   {x + t, y + h - t, x + w - t, y + h},
                                   {x, mid, x + t, y + h - t},
                                   {x, y + t, x + t, mid},
                                   {x + t, mid - t / 2, x + w - t, mid + t / 2}};
        for (int i = 0; i < 7; ++i)
            if (segments & (1u << i)) rect(boxes[i][0], boxes[i][1], boxes[i][2], boxes[i][3], c);
    }

private:
    // The box a shape can touch (x0, y0, x1, y1): only the pixels in it are tested.
    struct Bounds {
        // Must enclose the whole shape. A box that is too small cuts the shape off without any
        // error.
        float x0, y0, x1, y1;
    };
    // Tests pixel centres and overwrites those inside, so a later shape covers an earlier one and
    // the order of calls in a recipe matters.
    template <class Inside>
    void each(Inside inside, Rgba8 c, Bounds b) {
        // Pixel x has its centre at x + 0.5, hence the half taken off. The range has spare pixels
        // at both ends against rounding, and the exact test decides: for a rect from 10 to 54,
        // pixels 8 to 55 are tested and 10 to 53 painted.
        auto lo = [](float v, int n) { return std::clamp(static_cast<int>(std::floor(v - 0.5f)) - 1, 0, n); };
        auto hi = [](float v, int n) { return std::clamp(static_cast<int>(std::ceil(v - 0.5f)) + 2, 0, n); };
        // Clamping to the texture lets a shape hang over the edge; the part outside is dropped.
        // The upper ends are exclusive, so they may equal the width or height.
        const int x0 = lo(b.x0, t_.width()), x1 = hi(b.x1, t_.width());
        const int y0 = lo(b.y0, t_.height()), y1 = hi(b.y1, t_.height());
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (inside(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f)) t_.set_pixel(x, y, c);
    }

    engine::Texture& t_;
};

// Alpha is zero too. Painting with it replaces what is there, which is how recipes cut holes in
// earlier shapes.
constexpr Rgba8 kClear{0, 0, 0, 0};
constexpr Rgba8 kBlack{25, 25, 30, 255};
constexpr Rgba8 kWhite{245, 245, 240, 255};
constexpr Rgba8 kSteel{190, 195, 205, 255};
constexpr Rgba8 kDarkSteel{110, 115, 125, 255};
constexpr Rgba8 kBrown{120, 75, 40, 255};
constexpr Rgba8 kDarkBrown{70, 45, 25, 255};
constexpr Rgba8 kBlood{170, 20, 25, 255};
constexpr Rgba8 kRed{220, 40, 40, 255};
constexpr Rgba8 kGreen{40, 190, 70, 255};
constexpr Rgba8 kGrey{140, 140, 145, 255};
constexpr Rgba8 kYellow{245, 215, 70, 255};
constexpr Rgba8 kBlue{60, 110, 210, 255};
constexpr Rgba8 kGlass{170, 220, 240, 255};
constexpr Rgba8 kSkin{230, 185, 150, 255};

using Paint = std::function<void(Painter&)>;

// The clue pictures, one per item a crime scene hides.
const std::map<std::string, Paint, std::less<>>& clue_painters() {
    // Built on the first call and kept for the rest of the run, so the returned reference stays
    // good. The map sorts by name, whatever the order written here. Registration,
    // clue_texture_names and is_clue_texture all read this table, so a new clue needs no more than
    // a new entry.
    static const std::map<std::string, Paint, std::less<>> painters = {
        {"clue_knife",
         [](Painter& p) {
             p.triangle(10, 52, 40, 22, 46, 28, kSteel);  // blade
             p.line(10, 52, 43, 25, 2, kDarkSteel);       // edge
             p.line(42, 24, 54, 12, 7, kBrown);           // handle
             // Painted last, so it lies across the joint of blade and handle.
             p.line(38, 20, 46, 28, 3, kDarkBrown);       // guard
         }},
        {"clue_blood_stain",
         [](Painter& p) {
             // The first two drops below run into this pool and the last two stand apart.
             p.circle(32, 34, 15, kBlood);
             p.circle(20, 24, 7, kBlood);
             p.circle(46, 46, 6, kBlood);
             p.circle(48, 20, 4, kBlood);
             p.circle(14, 46, 3, kBlood);
         }},
        {"clue_footprint",
         [](Painter& p) {
             p.ellipse(32, 40, 10, 16, kDarkBrown);  // sole
             // Trims the top of the sole. It has to come before the toes, because it would wipe
             // out part of the ones it overlaps.
             p.ellipse(32, 20, 8, 6, kClear);
             p.circle(24, 17, 3.5f, kDarkBrown);  // toes
             p.circle(30, 13, 3.5f, kDarkBrown);
             p.circle(36, 13, 3, kDarkBrown);
             p.circle(41, 16, 2.5f, kDarkBrown);
             p.circle(44, 21, 2, kDarkBrown);
         }},
        {"clue_fingerprint",
         [](Painter& p) {
             for (int i = 0; i < 5; ++i) {
                 // Heights go 6, 11, 16, 21, 26, so the largest loop spans rows 8 to 60 and still
                 // fits. At the top and bottom a band of 2.2 leaves a gap of 2.8 to the next loop.
                 const float r = 6.0f + static_cast<float>(i) * 5.0f;
                 p.ellipse_ring(32, 34, r * 0.8f, r, 2.2f, kBlue);
             }
         }},
        {"clue_crowbar",
         [](Painter& p) {
             // The strokes share their end points, and the round ends fill the bends.
             p.line(16, 54, 44, 14, 5, kRed);
             p.line(44, 14, 52, 12, 5, kRed);
             p.line(52, 12, 54, 18, 4, kRed);
             p.line(16, 54, 10, 52, 4, kRed);
         }},
        {"clue_glove",
         [](Painter& p) {
             const Rgba8 wool{70, 90, 60, 255};
             p.rect(20, 30, 44, 54, wool);  // palm
             // Fingers 5 wide stand 6 apart, at x 23, 29, 35 and 41, which leaves a gap of one
             // pixel between them.
             for (int i = 0; i < 4; ++i) p.line(23.0f + 6.0f * i, 30, 23.0f + 6.0f * i, 12, 5, wool);
             p.line(20, 40, 10, 30, 5, wool);     // thumb
             p.rect(18, 52, 46, 58, kDarkBrown);  // cuff
         }},
        {"clue_wallet",
         [](Painter& p) {
             p.rect(10, 20, 54, 48, kBrown);
             p.rect(10, 20, 54, 26, kDarkBrown);
             p.rect(40, 30, 54, 40, kDarkBrown);
             p.circle(46, 35, 2, kYellow);
             // Comes after the wallet, so it stands above the top edge and also covers two rows of
             // the dark band.
             p.rect(14, 14, 34, 22, kGreen);  // a banknote peeking out
         }},
        {"clue_cash",
         [](Painter& p) {
             p.rect(8, 18, 56, 46, kGreen);
             // Three pixels smaller on each side, so the darker green stays visible as a border.
             p.rect(11, 21, 53, 43, Rgba8{90, 200, 110, 255});
             p.circle(32, 32, 8, kGreen);
             p.rect(30, 28, 34, 36, kWhite);
         }},
        {"clue_broken_lock",
         [](Painter& p) {
             p.ring(32, 24, 9, 14, kSteel);
             // Covers the lower part of the ring, so just the arch of the shackle shows.
             p.rect(16, 26, 48, 54, kYellow);
             // Removes the left leg of the shackle. It stops at row 26, where the body starts, so
             // the body stays whole.
             p.rect(16, 16, 24, 26, kClear);  // the shackle is cut
             p.circle(32, 38, 4, kBlack);
             p.rect(30, 38, 34, 46, kBlack);
         }},
        {"clue_usb_stick",
         [](Painter& p) {
             p.rect(14, 26, 44, 40, kBlue);
             p.rect(44, 28, 54, 38, kSteel);
             p.rect(47, 30, 50, 32, kBlack);
             p.rect(47, 34, 50, 36, kBlack);
             p.circle(20, 33, 2, kWhite);
         }},
        {"clue_sticky_note",
         [](Painter& p) {
             p.rect(12, 12, 52, 52, kYellow);
             p.line(18, 24, 44, 24, 2, kBlack);
             p.line(18, 32, 40, 32, 2, kBlack);
             p.line(18, 40, 46, 40, 2, kBlack);
             // A darker triangle in the bottom right corner reads as a fold in the paper.
             p.triangle(40, 52, 52, 52, 52, 40, Rgba8{210, 180, 50, 255});
         }},
        {"clue_coffee_cup",
         [](Painter& p) {
             p.rect(16, 22, 42, 52, kWhite);
             // Overlaps the cup's side in the same white, so only the part beyond x 42 shows, as a
             // handle.
             p.ring(44, 36, 5, 9, kWhite);
             p.rect(16, 22, 42, 27, kDarkBrown);
             p.line(24, 16, 26, 8, 2, kGrey);  // steam
             p.line(32, 16, 34, 8, 2, kGrey);
         }},
        {"clue_id_card",
         [](Painter& p) {
             p.rect(8, 16, 56, 48, kWhite);
             p.rect(8, 16, 56, 22, kBlue);
             // A round head above a blue block makes the portrait.
             p.circle(20, 34, 6, kSkin);
             p.rect(14, 40, 26, 46, kBlue);
             p.line(32, 30, 50, 30, 2, kBlack);
             p.line(32, 36, 48, 36, 2, kBlack);
             p.line(32, 42, 44, 42, 2, kBlack);
         }},
        {"clue_keys",
         [](Painter& p) {
             p.ring(18, 20, 5, 9, kYellow);
             // Starts within the band of the ring, so bow and shaft join. The two teeth start on
             // the shaft and stand square to it.
             p.line(24, 26, 50, 52, 4, kYellow);
             p.line(42, 44, 46, 40, 3, kYellow);
             p.line(47, 49, 51, 45, 3, kYellow);
         }},
        {"clue_skid_mark",
         [](Painter& p) {
             for (int i = 0; i < 2; ++i) {
                 // The two tracks bend at x 18 and x 42. Each is two strokes meeting at row 34,
                 // where the direction changes.
                 const float x = 18.0f + 24.0f * static_cast<float>(i);
                 p.line(x - 4, 58, x, 34, 7, kBlack);
                 p.line(x, 34, x + 6, 6, 7, kBlack);
             }
         }},
        {"clue_glass_shards",
         [](Painter& p) {
             p.triangle(10, 50, 22, 20, 28, 46, kGlass);
             p.triangle(30, 14, 44, 18, 34, 34, kGlass);
             p.triangle(36, 44, 54, 38, 48, 56, kGlass);
             p.triangle(20, 10, 26, 8, 24, 18, kGlass);
         }},
        {"clue_phone",
         [](Painter& p) {
             p.rect(20, 8, 44, 56, kBlack);
             p.rect(23, 13, 41, 47, Rgba8{80, 150, 220, 255});
             // The cracks follow the screen, which would otherwise hide them.
             p.line(24, 20, 40, 40, 1.5f, kWhite);  // cracked screen
             p.line(30, 13, 36, 30, 1.5f, kWhite);
             p.circle(32, 52, 2, kGrey);
         }},
        {"clue_paint_chip",
         [](Painter& p) {
             p.triangle(14, 20, 30, 12, 26, 30, kRed);
             p.triangle(34, 28, 52, 24, 44, 44, kRed);
             p.triangle(16, 40, 30, 36, 24, 54, kRed);
         }},
        {"clue_number_plate",
         [](Painter& p) {
             p.rect(4, 22, 60, 42, kYellow);
             p.rect(6, 24, 58, 40, kWhite);
             // Six blocks 5 wide and 8 apart run from x 10 to 55, inside the white field that ends
             // at 58.
             for (int i = 0; i < 6; ++i) p.rect(10.0f + 8.0f * i, 27, 15.0f + 8.0f * i, 37, kBlack);
         }},
        // The dinner.
        {"clue_wine_glass",
         [](Painter& p) {
             p.ellipse(32, 20, 12, 12, kGlass);
             // Smaller than the bowl and set lower, so a rim of glass shows round it and is widest
             // at the top.
             p.ellipse(32, 22, 10, 8, Rgba8{130, 20, 45, 255});  // the wine
             p.rect(30, 30, 34, 50, kGlass);                     // stem
             p.ellipse(32, 52, 12, 3, kGlass);                   // foot
         }},
        {"clue_poison_bottle",
         [](Painter& p) {
             const Rgba8 bottle{70, 120, 60, 255};
             p.rect(20, 22, 44, 56, bottle);
             p.rect(27, 10, 37, 22, bottle);
             // One pixel wider than the neck on both sides, and low enough to cover its top row.
             p.rect(26, 6, 38, 11, kBlack);   // cap
             p.rect(23, 30, 41, 48, kWhite);  // label
             p.circle(32, 37, 4, kBlack);     // skull
             p.line(26, 44, 38, 44, 2, kBlack);
         }},
        {"clue_place_card",
         [](Painter& p) {
             p.triangle(8, 48, 32, 20, 56, 48, kWhite);
             // Squares off the foot of the triangle and gives the name a plain strip.
             p.rect(10, 40, 54, 50, kWhite);
             p.line(18, 44, 46, 44, 2, kBlue);  // the guest's name
             p.line(8, 48, 56, 48, 1.5f, kGrey);
         }},
        {"clue_napkin",
         [](Painter& p) {
             p.triangle(10, 14, 54, 14, 32, 54, kWhite);
             p.line(10, 14, 54, 14, 1.5f, kGrey);
             // Two overlapping circles of one colour merge into a single uneven mark.
             p.circle(30, 24, 4, Rgba8{200, 40, 70, 255});  // lipstick
             p.circle(36, 26, 3, Rgba8{200, 40, 70, 255});
         }},
        // The museum.
        {"clue_empty_frame",
         [](Painter& p) {
             const Rgba8 gold{210, 170, 60, 255};
             p.rect(8, 10, 56, 54, gold);
             // Leaves 6 pixels of gold on each side as the frame.
             p.rect(14, 16, 50, 48, Rgba8{60, 55, 50, 255});        // the bare back
             p.line(14, 16, 22, 20, 2, Rgba8{230, 220, 190, 255});  // a cut strip of canvas
         }},
        {"clue_glass_cutter",
         [](Painter& p) {
             p.line(14, 50, 40, 24, 6, kDarkSteel);
             p.line(40, 24, 48, 16, 3, kSteel);
             p.circle(49, 15, 4, kSteel);  // the wheel
             // A small dark hub, painted after the wheel so that it shows.
             p.circle(49, 15, 1.5f, kBlack);
         }},
        {"clue_torch",
         [](Painter& p) {
             p.rect(12, 28, 40, 38, kBlack);
             p.rect(40, 24, 48, 42, kDarkSteel);
             // Starts at a point by the lamp and widens to the right.
             p.triangle(48, 26, 60, 16, 60, 48, kYellow);  // its beam
             p.rect(20, 30, 26, 36, kRed);                 // switch
         }},
        {"clue_ticket",
         [](Painter& p) {
             p.rect(8, 22, 56, 44, Rgba8{240, 200, 120, 255});
             p.line(40, 22, 40, 44, 1.5f, kBrown);  // the perforation
             p.line(14, 30, 34, 30, 2, kDarkBrown);
             p.line(14, 36, 30, 36, 2, kDarkBrown);
             // Stands to the right of the perforation, clear of the printed lines on the left.
             p.circle(48, 33, 4, kRed);
         }},
        // The hotel.
        {"clue_key_card",
         [](Painter& p) {
             p.rect(10, 18, 54, 46, kWhite);
             // Starts six rows below the top edge, so a white margin stays above it.
             p.rect(10, 24, 54, 30, kBlack);  // magnetic strip
             p.line(16, 38, 30, 38, 2, kBlue);
             p.rect(40, 34, 50, 42, kYellow);
         }},
        {"clue_jewel_box",
         [](Painter& p) {
             const Rgba8 velvet{140, 30, 60, 255};
             p.rect(10, 30, 54, 54, velvet);
             p.rect(10, 12, 54, 30, Rgba8{110, 20, 45, 255});  // the open lid
             p.rect(16, 34, 48, 48, Rgba8{60, 10, 25, 255});   // empty inside
             // Sits on row 30, where lid and box meet, and comes last because it covers a little
             // of both.
             p.circle(32, 30, 2.5f, kYellow);                  // clasp
         }},
        {"clue_luggage_tag",
         [](Painter& p) {
             p.rect(16, 18, 50, 54, kBrown);
             // Cuts a real hole in the tag. The strap comes after it, since its lower end hangs
             // into the hole and would be wiped out.
             p.circle(33, 24, 3, kClear);
             p.line(33, 8, 33, 22, 2, kDarkBrown);  // the strap
             p.rect(20, 32, 46, 48, kWhite);
             p.line(24, 38, 42, 38, 2, kBlack);
             p.line(24, 43, 38, 43, 2, kBlack);
         }},
        {"clue_champagne_cork",
         [](Painter& p) {
             const Rgba8 cork{200, 160, 100, 255};
             p.rect(24, 26, 40, 52, cork);
             // Wider than the stem below and overlapping its top, which gives the mushroom shape.
             p.ellipse(32, 24, 12, 8, cork);
             p.line(22, 30, 42, 30, 2, kSteel);  // the wire cage
             p.line(26, 20, 26, 30, 1.5f, kSteel);
             p.line(38, 20, 38, 30, 1.5f, kSteel);
         }},
        // The fire.
        {"clue_petrol_can",
         [](Painter& p) {
             p.rect(14, 20, 46, 56, kRed);
             // Stands on the top edge of the can, and its right side is where the spout begins.
             p.rect(30, 10, 42, 20, kRed);
             p.line(42, 14, 54, 6, 4, kBlack);  // spout
             p.rect(20, 12, 28, 20, kBlack);    // handle
             p.rect(20, 30, 40, 46, Rgba8{180, 30, 30, 255});
         }},
        {"clue_matchbox",
         [](Painter& p) {
             p.rect(10, 24, 50, 46, kBlue);
             p.rect(10, 24, 50, 28, kBrown);  // striking strip
             p.line(40, 30, 56, 14, 2, kWhite);
             // Painted after the stick so that it covers the stick's round end.
             p.circle(56, 14, 3, kRed);  // a match head
         }},
        {"clue_burnt_letter",
         [](Painter& p) {
             p.rect(12, 10, 52, 54, kWhite);
             p.line(18, 20, 46, 20, 2, kGrey);
             p.line(18, 28, 42, 28, 2, kGrey);
             p.line(18, 36, 44, 36, 2, kGrey);
             // Fills the corner below the slanting line from (30, 54) to (52, 30); the brown
             // stroke along that line then forms a scorched edge.
             p.triangle(30, 54, 52, 30, 52, 54, kBlack);  // the burnt corner
             p.line(30, 54, 52, 30, 2, kBrown);
         }},
        {"clue_lighter",
         [](Painter& p) {
             p.rect(22, 24, 42, 56, kSteel);
             p.rect(22, 16, 42, 24, kDarkSteel);
             p.circle(30, 20, 2.5f, kBlack);              // the wheel
             // The base rests on the top of the lighter at row 16 and the tip reaches row 4.
             p.triangle(34, 16, 38, 4, 42, 16, kYellow);  // flame
         }},
    };
    return painters;
}

// A picture `width` x `height` on `base`, painted when first shown.
std::shared_ptr<engine::Texture> picture(const std::string& name, int width, int height, Rgba8 base,
                                         Paint paint) {
    // The paint function runs after this call has returned, so it must own what it uses. The
    // recipes here capture nothing, or a number by value.
    return engine::Texture::make_painted(name, width, height, base,
                                         [paint = std::move(paint)](engine::Texture& t) {
                                             Painter p(t);
                                             paint(p);
                                         });
}

// A clue icon on a clear background, painted when first shown.
std::shared_ptr<engine::Texture> icon(const std::string& name, Paint paint) {
    // Whatever the recipe leaves untouched stays transparent.
    auto t = picture(name, kIconSize, kIconSize, kClear, std::move(paint));
    // An icon is shown once, not repeated. Clamping keeps smoothing at its border from mixing in
    // colour from the opposite side.
    t->wrap = engine::TextureWrap::Clamp;
    return t;
}

// A square screen picture with a dark background.
std::shared_ptr<engine::Texture> screen_state(const std::string& name, Paint paint) {
    // Like icon, but the background is opaque, so the screen stays dark around the symbol.
    auto t = picture(name, kIconSize, kIconSize, Rgba8{20, 24, 28, 255}, std::move(paint));
    t->wrap = engine::TextureWrap::Clamp;
    return t;
}

// A repeating surface pattern `size` pixels square, painted when first shown.
std::shared_ptr<engine::Texture> pattern(const std::string& name, int size, Rgba8 base,
                                         std::function<Rgba8(int, int, Rgba8)> shade) {
    // shade gets the pixel's place and the base colour and gives the final colour. For a seamless
    // repeat its larger features must have a period that divides the size. The captures are by
    // value because the painting happens later.
    return engine::Texture::make_painted(name, size, size, base,
                                         [size, base, shade = std::move(shade)](engine::Texture& t) {
                                             for (int y = 0; y < size; ++y)
                                                 for (int x = 0; x < size; ++x)
                                                     t.set_pixel(x, y, shade(x, y, base));
                                         });
}

// Works in int and stops at 0, since a uint8_t would wrap: 40 less 50 would come out as 246. Alpha
// is kept.
Rgba8 darker(Rgba8 c, int by) {
    auto d = [by](uint8_t v) { return static_cast<uint8_t>(std::max(0, static_cast<int>(v) - by)); };
    return {d(c.r), d(c.g), d(c.b), c.a};
}

// Seven-segment patterns of the digits 0 to 9.
constexpr unsigned kDigitSegments[10] = {0x3f, 0x06, 0x5b, 0x4f, 0x66, 0x6d, 0x7d, 0x07, 0x7f, 0x6f};

// A yellow card with a black strip along the top and one digit below it.
std::shared_ptr<engine::Texture> evidence_marker(int number) {
    auto t = picture(evidence_marker_texture(number), 32, 32, Rgba8{245, 205, 30, 255}, [number](Painter& p) {
        p.rect(0, 0, 32, 4, kBlack);
        // The remainder keeps the index within the ten digits, so 12 would show a 2. The number
        // must not be negative; ensure_game_textures counts from 1.
        p.segments(10, 8, 12, 20, 3, kDigitSegments[number % 10], kBlack);
    });
    t->wrap = engine::TextureWrap::Clamp;
    return t;
}

// Everything except the clue pictures, by name.
std::vector<std::pair<std::string, std::function<std::shared_ptr<engine::Texture>()>>> other_textures() {
    // Pairs a name with a function that makes the texture, so asking for the names creates no
    // textures. The list is built anew on each call. The name in a pair must match the one its
    // function gives the texture, or the lookup in ensure_game_textures would keep missing it and
    // add it again.
    return {
        {kLyingTexture,
         [] {
             return screen_state(kLyingTexture, [](Painter& p) {
                 p.line(16, 16, 48, 48, 8, kRed);
                 p.line(48, 16, 16, 48, 8, kRed);
             });
         }},
        {kNotLyingTexture,
         [] {
             return screen_state(kNotLyingTexture, [](Painter& p) {
                 // The short and the long stroke of the tick share the point (27, 47).
                 p.line(14, 34, 27, 47, 8, kGreen);
                 p.line(27, 47, 50, 18, 8, kGreen);
             });
         }},
        {kNeutralTexture,
         [] { return screen_state(kNeutralTexture, [](Painter& p) { p.rect(16, 28, 48, 36, kGrey); }); }},
        {kTickMarkTexture,
         [] {
             return icon(kTickMarkTexture, [](Painter& p) {
                 p.line(12, 34, 26, 48, 8, kGreen);
                 p.line(26, 48, 52, 16, 8, kGreen);
             });
         }},
        {kCrossMarkTexture,
         [] {
             return icon(kCrossMarkTexture, [](Painter& p) {
                 p.line(14, 14, 50, 50, 8, kRed);
                 p.line(50, 14, 14, 50, 8, kRed);
             });
         }},
        {kDetectorPaperTexture,
         [] {
             // Graph paper with a trace; it repeats sideways as it scrolls.
             return picture(kDetectorPaperTexture, 128, 32, Rgba8{240, 236, 225, 255}, [](Painter& p) {
                 // Grid lines stand 8 pixels apart. Both the width of 128 and the height of 32 are
                 // multiples of 8, so the grid carries on across a repeat.
                 for (int x = 0; x < 128; x += 8)
                     p.rect(static_cast<float>(x), 0, static_cast<float>(x) + 1, 32,
                            Rgba8{200, 170, 170, 255});
                 for (int y = 0; y < 32; y += 8)
                     p.rect(0, static_cast<float>(y), 128, static_cast<float>(y) + 1,
                            Rgba8{200, 170, 170, 255});
                 // The trace starts at mid height. At x 128 the formula gives about 16.5, so the
                 // right end meets the left end of the next copy almost exactly.
                 float px = 0, py = 16;
                 for (int x = 4; x <= 128; x += 4) {
                     // The product of sine and cosine stays between -1 and 1, so the trace keeps
                     // to rows 5 to 27 and off the paper's edges.
                     const float y = 16.0f + 11.0f * std::sin(static_cast<float>(x) * 0.35f) *
                                                 std::cos(static_cast<float>(x) * 0.11f);
                     // Joins the previous point to the new one, which then becomes the start of
                     // the next stroke.
                     p.line(px, py, static_cast<float>(x), y, 1.5f, kBlack);
                     px = static_cast<float>(x);
                     py = y;
                 }
             });
         }},
        {kWoodFloorTexture,
         [] {
             return pattern(kWoodFloorTexture, 64, Rgba8{150, 105, 65, 255}, [](int x, int y, Rgba8 b) {
                 // Planks are 16 rows high, so four of them fill the tile and the joints meet when
                 // it repeats.
                 if (y % 16 == 0) return darker(b, 50);                    // plank joints
                 // One end per plank, shifted 23 pixels each time: x 0, 41, 18 and 59 for planks 0
                 // to 3.
                 if ((x + (y / 16) * 23) % 64 == 0) return darker(b, 40);  // staggered ends
                 // Darkens about one pixel in eleven, in a fixed slanting pattern.
                 return ((x * 7 + y * 3) % 11 == 0) ? darker(b, 15) : b;   // grain
             });
         }},
        {kTileFloorTexture,
         [] {
             return pattern(kTileFloorTexture, 64, Rgba8{225, 225, 220, 255}, [](int x, int y, Rgba8 b) {
                 // Tested before the tile colour, so the dark joint runs between light and dark
                 // tiles alike.
                 if (x % 32 == 0 || y % 32 == 0) return darker(b, 70);
                 // Two by two tiles fit the texture, so light and dark still alternate across a
                 // repeat. Pixel (40, 10) is in column 1, row 0; the sum is odd, so it is a darker
                 // tile.
                 return ((x / 32 + y / 32) % 2) ? darker(b, 20) : b;
             });
         }},
        {kCarpetTexture,
         [] {
             return pattern(kCarpetTexture, 32, Rgba8{140, 40, 50, 255}, [](int x, int y, Rgba8 b) {
                 // The sum gives diagonals one way and the difference the other way, which makes
                 // diamonds. Their spacing of 8 divides the size of 32, so they join across the
                 // edges.
                 return ((x + y) % 8 == 0 || (x - y + 32) % 8 == 0) ? darker(b, 35) : b;
             });
         }},
        {kAsphaltTexture,
         [] {
             return pattern(kAsphaltTexture, 64, Rgba8{60, 62, 66, 255}, [](int x, int y, Rgba8 b) {
                 // A fixed formula in place of random numbers, so the specks are the same each
                 // run. Of the 17 possible results, 0 gives a dark speck, 1 a light one and the
                 // rest the base colour.
                 const int n = (x * 73 + y * 151 + x * y * 7) % 17;
                 return n == 0 ? darker(b, 20) : (n == 1 ? Rgba8{80, 82, 86, 255} : b);
             });
         }},
        {kConcreteTexture,
         [] {
             return pattern(kConcreteTexture, 64, Rgba8{150, 150, 150, 255}, [](int x, int y, Rgba8 b) {
                 // The same idea as the asphalt with dark specks alone: one result in 13 darkens
                 // the pixel.
                 const int n = (x * 31 + y * 57 + x * y) % 13;
                 return n == 0 ? darker(b, 18) : b;
             });
         }},
        {kHeightChartTexture,
         [] {
             // Lines every 10 cm up the line-up wall, thicker every 50 cm.
             return picture(kHeightChartTexture, 64, 256, Rgba8{215, 215, 205, 255}, [](Painter& p) {
                 for (int i = 0; i <= 25; ++i) {
                     const float y = 255.0f - static_cast<float>(i) * 10.0f;
                     // By the pixel centre rule a thick line fills two rows and a thin one a
                     // single row: for y 255, rows 253 and 254, or just 254.
                     p.rect(0, y - (i % 5 == 0 ? 2.0f : 0.5f), 64, y + 0.5f, kBlack);
                 }
             });
         }},
        {kPoliceTapeTexture,
         [] {
             // Black bars slanting across yellow; the tape repeats it along its length.
             return engine::Texture::make_painted(kPoliceTapeTexture, 32, 8, Rgba8{245, 205, 30, 255},
                                                  [](engine::Texture& t) {
                                                      for (int y = 0; y < 8; ++y)
                                                          for (int x = 0; x < 32; ++x)
                                                              if ((x + y) % 16 < 6) t.set_pixel(x, y, kBlack);
                                                  });
         }},
        {kSaleSignTexture,
         [] {
             // "SALE" in white on red, as a shop's lit sign spells it.
             auto t = picture(kSaleSignTexture, 64, 32, Rgba8{200, 35, 35, 255}, [](Painter& p) {
                 // Stroke patterns as in the digit table; the S is the same as a 5, and the L has
                 // just bits 3, 4 and 5, the bottom and left strokes.
                 const unsigned letters[4] = {0x6d, 0x77, 0x38, 0x79};  // S A L E
                 // Letters 10 wide start at x 6, 19.5, 33 and 46.5, so the last ends at 56.5,
                 // inside the 64 pixels.
                 for (int i = 0; i < 4; ++i)
                     p.segments(6.0f + 13.5f * static_cast<float>(i), 7, 10, 18, 2.5f, letters[i], kWhite);
             });
             t->wrap = engine::TextureWrap::Clamp;
             return t;
         }},
        {kCopyingScreenTexture,
         [] {
             // The boss's files going to a stick: folders, an arrow, a stick and a bar nearly full.
             auto t = picture(kCopyingScreenTexture, 64, 48, Rgba8{20, 40, 90, 255}, [](Painter& p) {
                 for (int i = 0; i < 3; ++i) {
                     // Folders start at rows 6, 15 and 24, with a small tab above a wider body.
                     // The body begins half a pixel before the tab ends, so no gap can open
                     // between them.
                     const float y = 6.0f + 9.0f * static_cast<float>(i);
                     p.rect(5, y, 9, y + 2, kYellow);
                     p.rect(5, y + 1.5f, 17, y + 7.5f, kYellow);
                 }
                 p.rect(22, 16, 36, 19, kWhite);
                 // The head begins at x 36, where the shaft ends.
                 p.triangle(36, 12, 36, 23, 43, 17.5f, kWhite);
                 p.rect(46, 12, 56, 23, kBlue);
                 p.rect(56, 14, 60, 21, kSteel);
                 p.rect(5, 36, 59, 43, kWhite);
                 // Inside a white frame one pixel wide, the bar fills 44 of 52 pixels, about 85
                 // percent.
                 p.rect(6, 37, 50, 42, kRed);
             });
             t->wrap = engine::TextureWrap::Clamp;
             return t;
         }},
        {"weapon_fists",
         [] {
             return icon("weapon_fists", [](Painter& p) {
                 p.rect(14, 22, 40, 46, kSkin);
                 // Knuckles are centred on the hand's top edge, so their upper halves stand out
                 // above it.
                 for (int i = 0; i < 4; ++i)
                     p.circle(18.0f + 6.5f * static_cast<float>(i), 22, 4, darker(kSkin, 25));
                 p.line(40, 30, 50, 40, 7, kSkin);
                 p.rect(16, 46, 38, 54, kRed);  // glove cuff
             });
         }},
        {"weapon_bat",
         [] {
             return icon("weapon_bat", [](Painter& p) {
                 p.line(14, 52, 48, 14, 6, kBrown);
                 // A thicker stroke in the same brown over the upper part makes the handle widen
                 // into the barrel.
                 p.line(34, 30, 50, 12, 11, kBrown);
                 p.line(10, 56, 16, 50, 7, kDarkBrown);
             });
         }},
        {"weapon_shock",
         [] {
             return icon("weapon_shock", [](Painter& p) {
                 p.rect(22, 30, 42, 58, kBlack);
                 p.rect(26, 20, 30, 30, kSteel);
                 p.rect(34, 20, 38, 30, kSteel);
                 // Two overlapping triangles, one pointing up and the next one down, make a
                 // lightning bolt.
                 p.triangle(34, 4, 20, 22, 32, 22, kYellow);
                 p.triangle(30, 16, 44, 14, 28, 32, kYellow);
             });
         }},
        {"weapon_hammer",
         [] {
             return icon("weapon_hammer", [](Painter& p) {
                 p.line(20, 56, 38, 22, 6, kBrown);
                 // Painted over the top of the handle and nearly square to it.
                 p.line(24, 16, 52, 30, 12, kDarkSteel);
             });
         }},
        {"coin",
         [] {
             return icon("coin", [](Painter& p) {
                 p.circle(32, 32, 26, Rgba8{230, 180, 40, 255});
                 // A darker band set in from the rim gives the coin a raised edge.
                 p.ring(32, 32, 19, 22, Rgba8{200, 150, 30, 255});
                 p.rect(29, 20, 35, 44, Rgba8{200, 150, 30, 255});
             });
         }},
        {"icon_lock",
         [] {
             return icon("icon_lock", [](Painter& p) {
                 // Nothing is cleared here, so the shackle stays closed, unlike the one in
                 // clue_broken_lock.
                 p.ring(32, 26, 10, 15, kSteel);
                 p.rect(14, 28, 50, 56, kYellow);
                 p.circle(32, 40, 4, kBlack);
                 p.rect(30, 40, 34, 48, kBlack);
             });
         }},
        {"icon_sound_on",
         [] {
             return icon("icon_sound_on", [](Painter& p) {
                 p.rect(10, 24, 22, 40, kWhite);
                 // Together the two triangles fill the horn, which widens from rows 24 to 40 at x
                 // 20 to rows 10 to 54 at x 36.
                 p.triangle(20, 24, 36, 10, 36, 54, kWhite);
                 p.triangle(20, 40, 36, 54, 20, 24, kWhite);
                 // Both arcs are centred on the middle of the horn's wide end, so the waves spread
                 // out from it.
                 p.right_arc(36, 32, 9, 12, kWhite);  // sound waves
                 p.right_arc(36, 32, 17, 20, kWhite);
             });
         }},
        {"icon_sound_off",
         [] {
             return icon("icon_sound_off", [](Painter& p) {
                 p.rect(10, 24, 22, 40, kWhite);
                 p.triangle(20, 24, 36, 10, 36, 54, kWhite);
                 p.triangle(20, 40, 36, 54, 20, 24, kWhite);
                 // The cross takes the place of the waves; the loudspeaker is the same as in
                 // icon_sound_on.
                 p.line(42, 22, 58, 42, 4, kRed);
                 p.line(58, 22, 42, 42, 4, kRed);
             });
         }},
        {"icon_vibrate_on",
         [] {
             return icon("icon_vibrate_on", [](Painter& p) {
                 p.rect(22, 10, 42, 54, kWhite);
                 p.rect(25, 15, 39, 46, kBlack);
                 // The two strokes mirror each other about x 32, the middle of the phone.
                 p.line(12, 20, 16, 44, 3, kWhite);
                 p.line(52, 20, 48, 44, 3, kWhite);
             });
         }},
        {"icon_vibrate_off",
         [] {
             return icon("icon_vibrate_off", [](Painter& p) {
                 p.rect(22, 10, 42, 54, kWhite);
                 p.rect(25, 15, 39, 46, kBlack);
                 // Painted last, so the stroke crosses the whole phone.
                 p.line(10, 10, 54, 54, 4, kRed);
             });
         }},
        {"icon_settings",
         [] {
             return icon("icon_settings", [](Painter& p) {
                 for (int i = 0; i < 8; ++i) {
                     // An eighth of a full turn in radians, so the teeth are evenly spaced.
                     const float a = static_cast<float>(i) * 0.785398f;
                     // Teeth start at radius 14, well inside the disc of radius 19, so no gap
                     // shows. Their round ends reach radius 30, which still fits the icon.
                     p.line(32 + 14 * std::cos(a), 32 + 14 * std::sin(a), 32 + 25 * std::cos(a),
                            32 + 25 * std::sin(a), 10, kWhite);
                 }
                 p.circle(32, 32, 19, kWhite);
                 // Has to follow the disc, which would otherwise fill the hole again.
                 p.circle(32, 32, 8, kClear);
             });
         }},
        {"arrow_left",
         [] { return icon("arrow_left", [](Painter& p) { p.triangle(44, 10, 44, 54, 14, 32, kWhite); }); }},
        {"arrow_right",
         [] { return icon("arrow_right", [](Painter& p) { p.triangle(20, 10, 20, 54, 50, 32, kWhite); }); }},
    };
}

}  // namespace

// The names come out in sorted order, as the map holds them.
std::vector<std::string> clue_texture_names() {
    std::vector<std::string> out;
    for (const auto& [name, paint] : clue_painters()) out.push_back(name);
    return out;
}

// Answers from the table, not the assets, so it works before any texture is registered.
bool is_clue_texture(const std::string& name) {
    return clue_painters().count(name) > 0;
}

// The one place that forms these names; making, registering and painting the markers all go
// through it, so they cannot drift apart. 3 gives "evidence_marker_3".
std::string evidence_marker_texture(int number) {
    return "evidence_marker_" + std::to_string(number);
}

// Can be called again at no harm: names already in the assets are left as they are, and the
// texture objects are made just for the missing ones.
void ensure_game_textures(engine::Assets& assets) {
    for (const auto& [name, paint] : clue_painters())
        if (!assets.texture(name)) assets.add(icon(name, paint));
    for (const auto& [name, make] : other_textures())
        if (!assets.texture(name)) assets.add(make());
    // Counts from 1 up to and including kEvidenceMarkers, the same range as in
    // paint_scene_textures.
    for (int n = 1; n <= kEvidenceMarkers; ++n)
        if (!assets.texture(evidence_marker_texture(n))) assets.add(evidence_marker(n));
}

void paint_scene_textures(const engine::Assets& assets) {
    const auto paint = [&](const std::string& name) {
        // The pixels are asked for so that the texture gets painted now; the result itself is not
        // needed. A name that is not registered is passed over.
        if (auto t = assets.texture(name)) (void)t->pixels();
    };
    // Uses the names alone and makes no textures. The clue pictures are left out, so they are
    // still painted when first shown.
    for (const auto& [name, make] : other_textures()) paint(name);
    for (int n = 1; n <= kEvidenceMarkers; ++n) paint(evidence_marker_texture(n));
}

}  // namespace content::scene
