#include "content/characters/faces.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "content/game_scene/props/meshes.hpp"
#include "content/game_scene/props/paint_geometry.hpp"
#include "engine/assets/assets.hpp"
#include "engine/assets/material.hpp"
#include "engine/assets/mesh_renderer.hpp"
#include "engine/assets/texture.hpp"
#include "engine/game_object.hpp"
#include "engine/world.hpp"
#include "game/characters/people_own_behavior.hpp"
#include "game/characters/sprite_manager.hpp"

namespace content {

namespace {

using engine::Rgba8;
using engine::Texture;

constexpr float kPi = 3.14159265f;

// Where the band sits on the skin plate, as fractions of its height from the top.
constexpr float kBandTop = 0.15f;
constexpr float kBandBottom = 0.58f;

using paint::segment_distance;
using paint::sq;

Rgba8 mix(Rgba8 a, Rgba8 b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    auto ch = [t](uint8_t x, uint8_t y) {
        return static_cast<uint8_t>(std::lround(static_cast<float>(x) + (static_cast<float>(y) - x) * t));
    };
    return {ch(a.r, b.r), ch(a.g, b.g), ch(a.b, b.b), a.a};
}

Rgba8 shade(Rgba8 c, float k) {
    return mix(c, {0, 0, 0, c.a}, k);
}

Rgba8 opaque(Rgba8 c) {
    c.a = 255;
    return c;
}

// Filled shapes into one picture, y down, a pixel painted when its centre is inside.
class Painter {
public:
    // `stretch` widens every shape about the column `about` (the mouth's pictures are wide).
    explicit Painter(Texture& t, float stretch = 1.0f, float about = 0.0f)
        : t_(t), stretch_(stretch), about_(about) {}

    // The part of the picture a shape can touch, in shape coordinates; shapes
    // test only the pixels inside it, which keeps the start-up painting cheap.
    struct Bounds {
        float x0 = -1e9f, y0 = -1e9f, x1 = 1e9f, y1 = 1e9f;
    };
    static Bounds around(float cx, float cy, float rx, float ry) {
        return {cx - rx, cy - ry, cx + rx, cy + ry};
    }
    // Spelled out rather than `= {}`: clang cannot use Bounds' member defaults before Painter is complete.
    static Bounds everywhere() { return {-1e9f, -1e9f, 1e9f, 1e9f}; }

    template <class Inside>
    void paint(Inside inside, Rgba8 c, Bounds b = everywhere()) {
        const Span s = span(b);
        for (int y = s.y0; y < s.y1; ++y)
            for (int x = s.x0; x < s.x1; ++x)
                if (inside(sx(x), px(y))) t_.set_pixel(x, y, c);
    }
    // Mixes `c` in by the weight the function gives (0 leaves the pixel alone).
    template <class Weight>
    void blend(Weight weight, Rgba8 c, Bounds b = everywhere()) {
        const Span s = span(b);
        for (int y = s.y0; y < s.y1; ++y)
            for (int x = s.x0; x < s.x1; ++x) {
                const float w = weight(sx(x), px(y));
                if (w <= 0) continue;
                Rgba8 old = t_.pixel(x, y);
                Rgba8 out = mix(old, c, w);
                out.a = std::max(old.a, static_cast<uint8_t>(std::lround(std::min(w * 2.0f, 1.0f) * 255)));
                t_.set_pixel(x, y, out);
            }
    }

    void ellipse(float cx, float cy, float rx, float ry, Rgba8 c) {
        paint([=](float x, float y) { return sq((x - cx) / rx) + sq((y - cy) / ry) <= 1.0f; }, c,
              around(cx, cy, rx, ry));
    }
    void circle(float cx, float cy, float r, Rgba8 c) { ellipse(cx, cy, r, r, c); }
    void rect(float x0, float y0, float x1, float y1, Rgba8 c) {
        paint([=](float x, float y) { return x >= x0 && x < x1 && y >= y0 && y < y1; }, c, {x0, y0, x1, y1});
    }
    void line(float x0, float y0, float x1, float y1, float width, Rgba8 c) {
        const float r = width * 0.5f;
        paint([=](float x, float y) { return segment_distance(x, y, x0, y0, x1, y1) <= r; }, c,
              {std::min(x0, x1) - r, std::min(y0, y1) - r, std::max(x0, x1) + r, std::max(y0, y1) + r});
    }
    // A thick quadratic curve from a to b, pulled towards the control point.
    void curve(float ax, float ay, float cx, float cy, float bx, float by, float width, Rgba8 c) {
        constexpr int kSteps = 16;
        float lx = ax, ly = ay;
        for (int i = 1; i <= kSteps; ++i) {
            const float t = static_cast<float>(i) / kSteps;
            const float u = 1.0f - t;
            const float x = u * u * ax + 2 * u * t * cx + t * t * bx;
            const float y = u * u * ay + 2 * u * t * cy + t * t * by;
            line(lx, ly, x, y, width, c);
            lx = x;
            ly = y;
        }
    }
    void triangle(float ax, float ay, float bx, float by, float cx, float cy, Rgba8 c) {
        paint(
            [=](float x, float y) {
                return paint::in_triangle(x, y, ax, ay, bx, by, cx, cy);
            },
            c,
            {std::min({ax, bx, cx}), std::min({ay, by, cy}), std::max({ax, bx, cx}), std::max({ay, by, cy})});
    }
    // A soft patch: full `strength` in the middle, fading to nothing at the rim.
    void patch(float cx, float cy, float rx, float ry, Rgba8 c, float strength) {
        blend(
            [=](float x, float y) {
                const float d = sq((x - cx) / rx) + sq((y - cy) / ry);
                return d >= 1.0f ? 0.0f : strength * (1.0f - d * d);
            },
            c, around(cx, cy, rx, ry));
    }
    // A tear or a sweat drop: a round bottom under a point.
    void drop(float cx, float cy, float r, Rgba8 c) {
        circle(cx, cy, r, c);
        triangle(cx - r * 0.95f, cy - r * 0.3f, cx + r * 0.95f, cy - r * 0.3f, cx, cy - r * 2.4f, c);
    }
    // A small four-pointed star.
    void star(float cx, float cy, float r, Rgba8 c) {
        triangle(cx - r, cy, cx + r, cy, cx, cy - r * 0.25f, c);
        triangle(cx - r, cy, cx + r, cy, cx, cy + r * 0.25f, c);
        triangle(cx, cy - r, cx, cy + r, cx - r * 0.25f, cy, c);
        triangle(cx, cy - r, cx, cy + r, cx + r * 0.25f, cy, c);
    }

private:
    struct Span {
        int x0, y0, x1, y1;
    };
    // The pixels whose centres can fall inside `b`, one pixel spare on each side.
    Span span(const Bounds& b) const {
        auto col = [this](float x) { return about_ + (x - about_) * stretch_ - 0.5f; };
        auto clamp_to = [](float v, int hi) {
            return static_cast<int>(std::clamp(v, -1.0f, static_cast<float>(hi) + 1.0f));
        };
        const float lo_x = std::min(col(b.x0), col(b.x1)), hi_x = std::max(col(b.x0), col(b.x1));
        return {std::max(0, clamp_to(std::floor(lo_x), t_.width()) - 1),
                std::max(0, clamp_to(std::floor(b.y0 - 0.5f), t_.height()) - 1),
                std::min(t_.width(), clamp_to(std::ceil(hi_x), t_.width()) + 2),
                std::min(t_.height(), clamp_to(std::ceil(b.y1 - 0.5f), t_.height()) + 2)};
    }
    static float px(int i) { return static_cast<float>(i) + 0.5f; }
    float sx(int i) const { return about_ + (px(i) - about_) / stretch_; }

    Texture& t_;
    float stretch_;
    float about_;
};

// --- who the person is -------------------------------------------------------

using Person = HeadLook;

Person person_look(int look) {
    return head_look(look);
}

// Skin with zero alpha: the clean face where alpha is ignored, see-through where it is not.
Rgba8 clear_skin(const Person& p) {
    Rgba8 c = p.skin;
    c.a = 0;
    return c;
}

constexpr Rgba8 kLash{45, 32, 28, 255};
constexpr Rgba8 kWhite{246, 246, 240, 255};
constexpr Rgba8 kPupil{15, 12, 12, 255};
constexpr Rgba8 kTear{120, 190, 245, 255};
constexpr Rgba8 kMouthDark{70, 18, 24, 255};
constexpr Rgba8 kTeeth{242, 240, 228, 255};
constexpr Rgba8 kTongue{205, 95, 105, 255};
constexpr Rgba8 kBlood{165, 18, 24, 255};
constexpr Rgba8 kStar{250, 220, 60, 255};
constexpr Rgba8 kBlush{235, 110, 120, 255};
constexpr Rgba8 kVein{210, 35, 40, 255};

// --- what an expression looks like -------------------------------------------

// A brow: how far its inner and outer ends move (px, up is negative), its arch and thickness.
struct Brow {
    float inner = 0, outer = 0, arch = 1.5f, thick = 2.5f;
};

// An eye picture: opening, upper lid (fraction covered, and how much lower its inner
// end sits), lower lid, gaze, iris size and the special drawings.
struct Eye {
    float open = 1.0f, lid = 0, tilt = 0, lower = 0;
    float look_x = 0, look_y = 0, iris = 1.0f;
    enum class Kind { Open, Happy, Spiral } kind = Kind::Open;
    bool glossy = false;
};

struct Marks {
    bool crease = false, tears = false, sweat = false, stars = false, blush = false, vein = false,
         bags = false;
};

struct Expression {
    Brow viewer_left, viewer_right;
    Eye eye_viewer_left, eye_viewer_right;
    Marks marks;
    std::function<void(Painter&, const Person&)> mouth;
};

Expression both(Brow b, Eye e, Marks m, std::function<void(Painter&, const Person&)> mouth) {
    return {b, b, e, e, m, std::move(mouth)};
}

// --- mouths (96 x 32, centre 48, 16) ---------------------------------------------

constexpr float kMx = 48, kMy = 16;
// The mouths are drawn narrow and stretched sideways to fill the mouth's wide box.
constexpr float kMouthStretch = 1.5f;

// Closed lips along a curve: corners at dy_left / dy_right, the middle at dy_mid.
void lips_line(Painter& p, const Person& who, float half_width, float dy_left, float dy_mid, float dy_right,
               float shift = 0, float width = 3.0f) {
    const float l = kMx + shift - half_width, r = kMx + shift + half_width;
    const float ly = kMy + dy_left, ry = kMy + dy_right;
    // The control point that puts the curve's middle at dy_mid.
    const float cy = 2 * (kMy + dy_mid) - (ly + ry) * 0.5f;
    p.curve(l, ly, kMx + shift, cy, r, ry, width + 1.5f, shade(who.lips, 0.15f));
    p.curve(l, ly, kMx + shift, cy, r, ry, width * 0.5f, shade(who.lips, 0.55f));
}

// An open mouth: dark inside, lips round it, optional teeth at the top and tongue below.
void open_mouth(Painter& p, const Person& who, float cx, float cy, float rx, float ry, bool teeth_top,
                bool tongue, bool teeth_bottom = false) {
    p.ellipse(cx, cy, rx + 2.2f, ry + 2.2f, who.lips);
    p.ellipse(cx, cy, rx, ry, kMouthDark);
    auto inside = [=](float x, float y) { return sq((x - cx) / rx) + sq((y - cy) / ry) <= 1.0f; };
    const Painter::Bounds box = Painter::around(cx, cy, rx, ry);
    if (tongue)
        p.paint(
            [=](float x, float y) {
                return inside(x, y) && sq((x - cx) / (rx * 0.6f)) + sq((y - cy - ry) / (ry * 0.7f)) <= 1;
            },
            kTongue, box);
    if (teeth_top)
        p.paint([=](float x, float y) { return inside(x, y) && y < cy - ry * 0.45f; }, kTeeth, box);
    if (teeth_bottom)
        p.paint([=](float x, float y) { return inside(x, y) && y > cy + ry * 0.55f; }, kTeeth, box);
}

// Teeth pressed together between drawn-back lips.
void clenched(Painter& p, const Person& who, float half_width, float corner_drop) {
    p.ellipse(kMx, kMy, half_width + 2.5f, 7.5f, who.lips);
    p.rect(kMx - half_width, kMy - 4.5f, kMx + half_width, kMy + 4.5f, kTeeth);
    p.line(kMx - half_width, kMy, kMx + half_width, kMy, 1.2f, shade(kTeeth, 0.45f));
    for (float x = kMx - half_width + 5; x < kMx + half_width - 2; x += 6)
        p.line(x, kMy - 4.5f, x, kMy + 4.5f, 1.0f, shade(kTeeth, 0.35f));
    p.line(kMx - half_width - 2, kMy + 2, kMx - half_width - 7, kMy + 2 + corner_drop, 2.0f,
           shade(who.lips, 0.4f));
    p.line(kMx + half_width + 2, kMy + 2, kMx + half_width + 7, kMy + 2 + corner_drop, 2.0f,
           shade(who.lips, 0.4f));
}

// The thirteen expressions, in code order.
const std::vector<Expression>& expressions() {
    using K = Eye::Kind;
    static const std::vector<Expression> table = [] {
        std::vector<Expression> t;
        // 0 Idle: calm, a hint of a smile.
        t.push_back(both({0, 0, 1.5f, 2.5f}, {}, {},
                         [](Painter& p, const Person& w) { lips_line(p, w, 17, -1, 0.5f, -1); }));
        // 1 Angry: brows down to the nose, lids lowered inside, teeth clenched.
        t.push_back(both({4, -2, 0, 3.5f}, {0.9f, 0.35f, 5}, {.crease = true},
                         [](Painter& p, const Person& w) { clenched(p, w, 15, 4); }));
        // 2 Begging: brows up in the middle, big glossy eyes looking up, a trembling open mouth.
        t.push_back(both({-5, 1, 0.5f, 2.5f}, {1.05f, 0, 0, 0, 0, -3, 1.2f, K::Open, true}, {.tears = true},
                         [](Painter& p, const Person& w) {
                             open_mouth(p, w, kMx, kMy + 2, 9, 4.5f, false, false);
                             p.curve(kMx - 12, kMy - 1, kMx, kMy - 7, kMx + 12, kMy - 1, 2.5f, w.lips);
                         }));
        // 3 Current: the arrogant look, one brow up, half lids, eyes aside, a smirk.
        {
            Expression e = both({0, 0, 1, 2.5f}, {1, 0.5f, -1, 0, 5, 0}, {},
                                [](Painter& p, const Person& w) { lips_line(p, w, 15, 1, 1, -5, 4); });
            e.viewer_right = {-3, -4, 2, 2.5f};
            t.push_back(e);
        }
        // 4 Fearful: brows raised and bent, wide eyes with small irises, sweat and tears, a wavering mouth.
        t.push_back(both({-6, -2, 1, 2.5f}, {1.2f, 0, 0, 0, 0, 0, 0.7f}, {.tears = true, .sweat = true},
                         [](Painter& p, const Person& w) {
                             open_mouth(p, w, kMx, kMy + 1, 16, 5, true, false);
                             p.line(kMx - 19, kMy + 2, kMx - 23, kMy + 6, 2, shade(w.lips, 0.4f));
                             p.line(kMx + 19, kMy + 2, kMx + 23, kMy + 6, 2, shade(w.lips, 0.4f));
                         }));
        // 5 PunchEffect: crooked brows, spiral eyes, stars, a crooked mouth with blood at the corner.
        {
            Expression e =
                both({3, -2, 0, 3}, {1, 0, 0, 0, 0, 0, 1, K::Spiral}, {.stars = true},
                     [](Painter& p, const Person& w) {
                         p.ellipse(kMx, kMy + 1, 14, 6, w.lips);
                         p.triangle(kMx - 12, kMy - 1, kMx + 12, kMy + 4, kMx - 6, kMy + 5, kMouthDark);
                         p.triangle(kMx - 12, kMy - 1, kMx + 12, kMy - 2, kMx + 12, kMy + 4, kMouthDark);
                         p.rect(kMx - 4, kMy - 1, kMx + 2, kMy + 1.5f, kTeeth);
                         p.drop(kMx + 15, kMy + 8, 2.2f, kBlood);
                     });
            e.viewer_right = {-3, 2, 0, 3};
            t.push_back(e);
        }
        // 6 Shocked: brows high, eyes wide with tiny irises, a round open mouth.
        t.push_back(
            both({-7, -6, 3, 2.5f}, {1.25f, 0, 0, 0, 0, 0, 0.55f}, {},
                 [](Painter& p, const Person& w) { open_mouth(p, w, kMx, kMy, 8, 11, false, false); }));
        // 7 Thinking: one brow up, the other down, eyes up to the side, lips pursed aside.
        {
            Expression e =
                both({-4, -5, 2, 2.5f}, {1, 0.15f, 0, 0, -5, -4}, {}, [](Painter& p, const Person& w) {
                    open_mouth(p, w, kMx - 10, kMy, 3.5f, 3, false, false);
                    p.line(kMx - 4, kMy, kMx + 10, kMy + 1, 2.5f, shade(w.lips, 0.4f));
                });
            e.viewer_right = {2, 1, 0, 2.5f};
            t.push_back(e);
        }
        // 8 Sarcastic: one brow high, eyes rolled up, a lopsided smirk.
        {
            Expression e = both({1, 1, 0, 3}, {1, 0.45f, 0, 0, 4, -3}, {}, [](Painter& p, const Person& w) {
                lips_line(p, w, 16, -6, -1, 1, -4);
                p.ellipse(kMx - 20, kMy - 5, 3, 2, shade(w.skin, 0.12f));
            });
            e.viewer_left = {-5, -6, 3, 2.5f};
            t.push_back(e);
        }
        // 9 Angry_New: a sharp V of thick brows, narrowed eyes, a vein, a shouting mouth.
        t.push_back(both(
            {6, -3, 0, 4}, {0.85f, 0.45f, 7, 0, 0, 0, 0.8f}, {.crease = true, .vein = true},
            [](Painter& p, const Person& w) { open_mouth(p, w, kMx, kMy + 1, 18, 9, true, true, true); }));
        // 10 Sad: brows up inside and down outside, drooping lids looking down, tears, a frown.
        t.push_back(both({-4, 3, 0, 2.5f}, {1, 0.3f, -4, 0, 0, 3}, {.tears = true, .bags = true},
                         [](Painter& p, const Person& w) { lips_line(p, w, 15, 5, -2, 5); }));
        // 11 Thinking_New: brows knitted, squinting up and aside, a flat tilted mouth.
        t.push_back(both({2, 0, 0, 3}, {1, 0.2f, 0, 0.35f, -4, -4}, {.bags = true},
                         [](Painter& p, const Person& w) { lips_line(p, w, 11, 2, 1, -1, 6, 2.5f); }));
        // 12 Thank_you: relaxed brows, happy closed eyes, blush, a broad smile.
        t.push_back(both({-2, -1, 2.5f, 2.5f}, {1, 0, 0, 0, 0, 0, 1, K::Happy}, {.blush = true},
                         [](Painter& p, const Person& w) {
                             p.ellipse(kMx, kMy - 1, 21, 11, w.lips);
                             p.paint(
                                 [](float x, float y) {
                                     return y > kMy - 4 && sq((x - kMx) / 18) + sq((y - kMy + 4) / 12) <= 1;
                                 },
                                 kMouthDark);
                             p.paint(
                                 [](float x, float y) {
                                     return y > kMy - 4 && y < kMy &&
                                            sq((x - kMx) / 18) + sq((y - kMy + 4) / 12) <= 1;
                                 },
                                 kTeeth);
                             p.ellipse(kMx, kMy + 6, 8, 3, kTongue);
                             p.rect(kMx - 22, 0, kMx + 22, kMy - 4, clear_skin(w));
                             p.ellipse(kMx, kMy - 4, 20, 1.6f, w.lips);
                         }));
        return t;
    }();
    return table;
}

// --- the pictures ------------------------------------------------------------

// The expression band (64 x 32): brows above the eyes and the marks round them.
// The eyes' own boxes sit over cols 7-25 and 39-57, rows 12-23.
void paint_band(Texture& t, const Person& who, const Expression& e) {
    t.fill(clear_skin(who));
    Painter p(t);
    auto brow = [&](const Brow& b, float inner_x, float outer_x) {
        constexpr float kBase = 9.0f;
        const float iy = kBase + b.inner, oy = kBase + b.outer;
        const float mx = (inner_x + outer_x) * 0.5f, my = (iy + oy) * 0.5f - b.arch * 2.0f;
        p.curve(outer_x, oy, mx, my, inner_x, iy, b.thick, opaque(who.brow));
        // The inner end a little heavier, as brows are.
        p.circle(inner_x, iy, b.thick * 0.6f, opaque(who.brow));
    };
    brow(e.viewer_left, 26, 6);
    brow(e.viewer_right, 38, 58);
    const Marks& m = e.marks;
    const Rgba8 crease = opaque(shade(who.skin, 0.3f));
    if (m.crease) {
        p.line(30.5f, 10, 31.2f, 14, 1.0f, crease);
        p.line(33.5f, 10, 32.8f, 14, 1.0f, crease);
    }
    if (m.bags) {
        p.curve(9, 25, 16, 28, 23, 25, 1.2f, crease);
        p.curve(41, 25, 48, 28, 55, 25, 1.2f, crease);
    }
    if (m.tears) {
        p.drop(12, 28, 1.8f, kTear);
        p.drop(52, 28, 1.8f, kTear);
    }
    if (m.sweat) p.drop(59, 6, 2.0f, kTear);
    if (m.stars) {
        p.star(4, 3.5f, 3.5f, kStar);
        p.star(32, 3, 3, kStar);
        p.star(60, 4, 3.5f, kStar);
    }
    if (m.blush) {
        p.patch(13, 28, 8, 3.5f, kBlush, 0.7f);
        p.patch(51, 28, 8, 3.5f, kBlush, 0.7f);
    }
    if (m.vein) {
        p.curve(52, 0.5f, 55, 3, 52, 5.5f, 1.3f, kVein);
        p.curve(60, 0.5f, 57, 3, 60, 5.5f, 1.3f, kVein);
    }
}

// One eye (48 x 32, centre 24, 16); `inner` is +1 when the nose is to the picture's right.
void paint_eye(Texture& t, const Person& who, const Eye& e, float inner) {
    t.fill(clear_skin(who));
    Painter p(t);
    constexpr float cx = 24, cy = 16;
    if (e.kind == Eye::Kind::Happy) {
        p.curve(5, 21, cx, 3, 43, 21, 3.0f, kLash);
        p.line(5, 21, 2, 24, 1.5f, kLash);
        p.line(43, 21, 46, 24, 1.5f, kLash);
        return;
    }
    if (e.kind == Eye::Kind::Spiral) {
        p.circle(cx, cy, 14.5f, kLash);
        p.circle(cx, cy, 13, kWhite);
        float lx = cx, ly = cy;
        for (int i = 1; i <= 90; ++i) {
            const float a = static_cast<float>(i) * (3.0f * 2.0f * kPi / 90.0f);
            const float r = 0.7f * a;
            const float x = cx + r * std::cos(a), y = cy + r * std::sin(a);
            p.line(lx, ly, x, y, 1.8f, kPupil);
            lx = x;
            ly = y;
        }
        return;
    }
    const float rx = 19.0f, ry = 10.5f * e.open;
    auto lid_y = [=](float x) {
        return cy - ry + e.lid * 2 * ry + e.tilt * std::clamp((x - cx) / rx * inner, -1.0f, 1.0f);
    };
    auto low_y = [=](float) { return cy + ry - e.lower * 2 * ry; };
    auto in_ellipse = [=](float x, float y, float grow) {
        return sq((x - cx) / (rx + grow)) + sq((y - cy) / (ry + grow)) <= 1.0f;
    };
    auto inside = [=](float x, float y) { return in_ellipse(x, y, 0) && y >= lid_y(x) && y <= low_y(x); };
    const Painter::Bounds eye = Painter::around(cx, cy, rx + 2.5f, ry + 2.5f);
    // The lid above the opening, then the lash line round it, then the white.
    p.paint([=](float x, float y) { return in_ellipse(x, y, 2.5f) && y < lid_y(x); },
            opaque(shade(who.skin, 0.12f)), eye);
    p.paint([=](float x,
                float y) { return in_ellipse(x, y, 2.0f) && y >= lid_y(x) - 2.0f && y <= low_y(x) + 1.2f; },
            kLash, eye);
    p.paint(inside, kWhite, eye);
    const float ix = cx + e.look_x, iy = cy + e.look_y;
    const float ir = 7.0f * e.iris;
    p.paint([=](float x, float y) { return inside(x, y) && sq(x - ix) + sq(y - iy) <= ir * ir; },
            opaque(who.iris), eye);
    p.paint([=](float x, float y) { return inside(x, y) && sq(x - ix) + sq(y - iy) <= sq(ir * 0.5f); },
            kPupil, eye);
    p.paint(
        [=](float x, float y) {
            return inside(x, y) && sq(x - ix - ir * 0.35f) + sq(y - iy + ir * 0.35f) <= sq(ir * 0.22f);
        },
        kWhite, eye);
    if (e.glossy)
        p.paint(
            [=](float x, float y) {
                return inside(x, y) && sq(x - ix + ir * 0.3f) + sq(y - iy - ir * 0.4f) <= sq(ir * 0.15f);
            },
            kWhite, eye);
    // The upper lid's edge, heavier than the lash line below.
    p.paint([=](float x,
                float y) { return in_ellipse(x, y, 1.0f) && y >= lid_y(x) - 1.5f && y < lid_y(x) + 0.8f; },
            kLash, eye);
}

// The mouth (96 x 32): the expression's lips, or a talking frame.
void paint_mouth(Texture& t, const Person& who, const std::function<void(Painter&, const Person&)>& lips) {
    t.fill(clear_skin(who));
    Painter p(t, kMouthStretch, kMx);
    lips(p, who);
    if (who.moustache) {
        const Rgba8 hair = opaque(who.hair);
        p.ellipse(kMx - 13, 3.5f, 14, 4, hair);
        p.ellipse(kMx + 13, 3.5f, 14, 4, hair);
        p.triangle(kMx - 27, 3, kMx - 31, 10, kMx - 22, 4, hair);
        p.triangle(kMx + 27, 3, kMx + 31, 10, kMx + 22, 4, hair);
    }
}

void paint_mouth_frame(Texture& t, const Person& who, int frame) {
    paint_mouth(t, who, [frame](Painter& p, const Person& w) {
        switch (frame) {
            case 0:
                lips_line(p, w, 16, 0, 0.5f, 0);
                break;
            case 2:
                open_mouth(p, w, kMx, kMy + 1, 12, 8, true, true);
                break;
            default:
                open_mouth(p, w, kMx, kMy, 11, 3.5f, true, false);
                break;
        }
    });
}

// The skin plate (64 x 64): the whole face; the band covers rows 10-37 and the
// mouth cols 19-45, rows 44-52.
void paint_skin(Texture& t, const Person& who, int level) {
    t.fill(who.skin);
    Painter p(t);
    const Rgba8 dark = shade(who.skin, 0.18f);
    // Shade towards the sides and the jaw.
    p.blend(
        [](float x, float y) {
            const float d = sq((x - 32) / 31) + sq((y - 30) / 36);
            return d > 0.75f ? std::min((d - 0.75f) * 1.6f, 0.6f) : 0.0f;
        },
        dark);
    // Nose: the bridge's shadow, the lit tip and the nostrils.
    p.line(30, 30, 29.5f, 39, 1.3f, shade(who.skin, 0.12f));
    p.patch(32, 40, 4.5f, 3, mix(who.skin, {255, 255, 255, 255}, 0.4f), 0.5f);
    p.ellipse(29, 42.3f, 1.6f, 1.0f, shade(who.skin, 0.55f));
    p.ellipse(35, 42.3f, 1.6f, 1.0f, shade(who.skin, 0.55f));
    // Chin.
    p.curve(26, 57, 32, 59.5f, 38, 57, 1.0f, shade(who.skin, 0.15f));
    if (who.freckles) {
        static const float spots[][2] = {{10, 40}, {13, 43}, {16, 40}, {12, 46}, {18, 44}, {46, 40},
                                         {49, 43}, {52, 40}, {51, 46}, {55, 43}, {30, 37}, {34, 37}};
        for (auto& s : spots) p.circle(s[0], s[1], 0.8f, shade(who.skin, 0.3f));
    }
    if (who.stubble)
        p.blend(
            [](float x, float y) {
                const auto xi = static_cast<uint32_t>(x), yi = static_cast<uint32_t>(y);
                const bool jaw = y > 50 && sq((x - 32) / 30) + sq((y - 34) / 30) <= 1.0f;
                // Scattered dots, the same on every run.
                const uint32_t h = (xi * 73856093u) ^ (yi * 19349663u);
                return jaw && h % 7 == 0 ? 0.3f : 0.0f;
            },
            {60, 45, 40, 255});

    // Bruises: each appears at its level and grows and darkens with the next ones.
    struct Bruise {
        float x, y, rx, ry;
        Rgba8 colour;
        int from;
    };
    static const Bruise bruises[] = {
        {15, 44, 6, 4.5f, {140, 40, 75, 255}, 1},     // left cheek
        {51, 40, 5, 4, {170, 50, 60, 255}, 2},        // right cheekbone
        {48, 24, 10, 7, {80, 30, 90, 255}, 2},        // black eye (under the band)
        {41, 7.5f, 6.5f, 3, {110, 40, 110, 255}, 3},  // lump on the forehead
        {30, 59, 6.5f, 3.5f, {130, 40, 80, 255}, 3},  // chin
        {16, 24, 10, 7, {80, 30, 90, 255}, 4},        // the other eye
        {10, 52, 5, 4, {120, 40, 90, 255}, 4},        // jaw
    };
    for (const Bruise& b : bruises) {
        if (level < b.from) continue;
        const float grow = 1.0f + 0.22f * static_cast<float>(level - b.from);
        const float strength = std::min(0.5f + 0.15f * static_cast<float>(level - b.from), 0.9f);
        p.patch(b.x, b.y, b.rx * grow, b.ry * grow, b.colour, strength);
        p.patch(b.x, b.y, b.rx * grow * 0.45f, b.ry * grow * 0.45f, shade(b.colour, 0.35f), strength * 0.6f);
    }
    if (level >= 3)
        p.line(35, 43, 35.5f, 45.5f + static_cast<float>(level - 3) * 2.0f, 1.4f, kBlood);  // nosebleed
    if (level >= 4) {
        p.line(9, 40, 19, 46, 1.4f, kBlood);  // a cut on the cheek
        p.line(44, 5, 50, 9, 1.2f, kBlood);   // and over the brow
    }
    // Hairline with a fringe, over any bruise that reaches up to it; the bald keep only the sides.
    const bool bald = who.hair_style == HairStyle::Bald;
    p.paint(
        [bald](float x, float y) {
            if (bald) return (x < 6 || x > 58) && y < 14;
            return y < 3.5f + 1.8f * std::sin(x * 0.45f) + (x < 10 || x > 54 ? 4.0f : 0.0f);
        },
        who.hair);
}

// Painted when first shown: `paint` keeps what it needs by value.
std::shared_ptr<Texture> ensure(engine::Assets& assets, const std::string& name, int w, int h,
                                Texture::Painter paint) {
    if (auto existing = assets.texture(name)) return existing;
    auto t = Texture::make_painted(name, w, h, engine::Rgba8{0, 0, 0, 255}, std::move(paint));
    t->wrap = engine::TextureWrap::Clamp;
    return assets.add(t);
}

// The face material of a part: made anew on every dressing, shown white so the picture keeps its colours.
std::shared_ptr<engine::Material> fresh(engine::World& world, const std::string& name) {
    auto m = engine::Material::make(name);
    m->set_color({1, 1, 1, 1});
    return world.assets().add(m);
}

engine::MeshRenderer* own_renderer(engine::GameObject* o) {
    return o ? o->get<engine::MeshRenderer>() : nullptr;
}

// The renderer that shows an eye's picture: on the eye itself or its "White" part.
engine::MeshRenderer* eye_renderer(engine::GameObject* eye) {
    if (!eye) return nullptr;
    if (auto* r = own_renderer(eye)) return r;
    if (auto* r = own_renderer(eye->find_child("White"))) return r;
    for (size_t i = 0; i < eye->child_count(); ++i)
        if (auto* r = own_renderer(eye->child(i))) return r;
    return nullptr;
}

engine::GameObject* find_head(PeopleOwnBehavior& person) {
    if (engine::GameObject* eye = person.leftEye.get()) return eye->parent();
    engine::GameObject* body = person.object().child(0);
    return body ? body->find_child("Head") : nullptr;
}

engine::GameObject* part_of(engine::GameObject* head, const engine::Ref<engine::GameObject>& bound,
                            const char* name) {
    if (engine::GameObject* o = bound.get()) return o;
    return head ? head->find_child(name) : nullptr;
}

}  // namespace

const HeadLook& head_look(int look) {
    // Looks 1 to 3 are the first crime scene's line-up; the rest vary skin, hair and build.
    static const std::array<HeadLook, kHeadLooks> looks = {{
        {{215, 170, 135, 255},
         {40, 30, 25, 255},
         {38, 28, 22, 255},
         {110, 70, 35, 255},
         {175, 85, 80, 255},
         false,
         false,
         true,
         HairStyle::Short,
         1.0f,
         1.0f},
        {{150, 105, 75, 255},
         {30, 22, 18, 255},
         {28, 20, 16, 255},
         {55, 38, 26, 255},
         {120, 62, 55, 255},
         true,
         false,
         false,
         HairStyle::Short,
         1.0f,
         1.0f},
        {{240, 200, 170, 255},
         {200, 170, 90, 255},
         {160, 128, 62, 255},
         {70, 120, 190, 255},
         {200, 110, 110, 255},
         false,
         true,
         false,
         HairStyle::Short,
         1.0f,
         1.0f},
        {{100, 68, 48, 255},
         {20, 16, 14, 255},
         {20, 16, 14, 255},
         {45, 30, 20, 255},
         {105, 55, 50, 255},
         false,
         false,
         false,
         HairStyle::Curly,
         1.06f,
         0.96f},
        {{248, 218, 198, 255},
         {170, 70, 30, 255},
         {150, 65, 30, 255},
         {80, 140, 90, 255},
         {210, 100, 100, 255},
         false,
         true,
         false,
         HairStyle::Long,
         0.94f,
         1.02f},
        {{200, 150, 105, 255},
         {160, 160, 160, 255},
         {120, 120, 120, 255},
         {70, 55, 35, 255},
         {160, 80, 70, 255},
         true,
         false,
         false,
         HairStyle::Bald,
         1.08f,
         1.0f},
        {{180, 130, 95, 255},
         {25, 20, 20, 255},
         {25, 20, 20, 255},
         {60, 40, 25, 255},
         {170, 70, 80, 255},
         false,
         false,
         false,
         HairStyle::Bun,
         0.94f,
         1.04f},
        {{232, 188, 160, 255},
         {105, 62, 30, 255},
         {90, 55, 28, 255},
         {90, 110, 150, 255},
         {185, 95, 85, 255},
         false,
         false,
         true,
         HairStyle::Quiff,
         1.0f,
         1.06f},
        {{125, 84, 58, 255},
         {35, 26, 22, 255},
         {30, 22, 18, 255},
         {50, 34, 22, 255},
         {125, 60, 58, 255},
         false,
         false,
         false,
         HairStyle::Long,
         0.96f,
         1.0f},
    }};
    return looks[static_cast<size_t>(((look - 1) % kHeadLooks + kHeadLooks) % kHeadLooks)];
}

const std::array<const char*, 13>& expression_names() {
    static const std::array<const char*, 13> names = {
        "Idle",     "Angry",     "Begging",   "Current", "Fearful",      "PunchEffect", "Shocked",
        "Thinking", "Sarcastic", "Angry_New", "Sad",     "Thinking_New", "Thank_you"};
    return names;
}

std::string face_texture_name(int person, int expression_code, int material) {
    const int code = expression_code >= 0 && expression_code < 13 ? expression_code : 0;
    return "face_p" + std::to_string(person) + "_" + expression_names()[static_cast<size_t>(code)] + "_" +
           std::to_string(material);
}

std::string skin_texture_name(int person, int bruise_level) {
    return "skin_p" + std::to_string(person) + "_bruise_" + std::to_string(bruise_level);
}

std::string mouth_frame_name(int person, int frame) {
    return "mouth_p" + std::to_string(person) + "_" + std::to_string(frame);
}

void ensure_face_textures(engine::Assets& assets, int person) {
    const Person who = person_look(person);
    const auto& table = expressions();
    for (int code = 0; code < static_cast<int>(table.size()); ++code) {
        const Expression& e = table[static_cast<size_t>(code)];
        // `e` is an entry of the table that lives as long as the program.
        ensure(assets, face_texture_name(person, code, 0), kBandWidth, kBandHeight,
               [who, &e](Texture& t) { paint_band(t, who, e); });
        // The person's left eye is on the viewer's right: its nose side is the picture's left.
        ensure(assets, face_texture_name(person, code, 1), kEyeWidth, kEyeHeight,
               [who, &e](Texture& t) { paint_eye(t, who, e.eye_viewer_right, -1.0f); });
        ensure(assets, face_texture_name(person, code, 2), kEyeWidth, kEyeHeight,
               [who, &e](Texture& t) { paint_eye(t, who, e.eye_viewer_left, 1.0f); });
        ensure(assets, face_texture_name(person, code, 3), kMouthWidth, kMouthHeight,
               [who, &e](Texture& t) { paint_mouth(t, who, e.mouth); });
    }
    for (int level = 0; level < kBruiseLevels; ++level)
        ensure(assets, skin_texture_name(person, level), kSkinSize, kSkinSize,
               [who, level](Texture& t) { paint_skin(t, who, level); });
    for (int frame = 0; frame < kMouthFrames; ++frame)
        ensure(assets, mouth_frame_name(person, frame), kMouthWidth, kMouthHeight,
               [who, frame](Texture& t) { paint_mouth_frame(t, who, frame); });
}

void dress_person(engine::World& world, PeopleOwnBehavior& person, int person_number, int look) {
    engine::Assets& assets = world.assets();
    if (look == 0) look = person_number;
    ensure_face_textures(assets, look);
    const std::string n = std::to_string(person_number);

    engine::GameObject* head = find_head(person);
    engine::GameObject* plate = head ? head->find_child("Face") : nullptr;
    engine::GameObject* mouth = part_of(head, person.mouth, "mouth");
    engine::GameObject* leftEye = part_of(head, person.leftEye, "leftEye");
    engine::GameObject* rightEye = part_of(head, person.rightEye, "rightEye");

    // The band just in front of the skin plate, over the brows and eyes.
    engine::GameObject* band = head ? head->find_child("ExpressionBand") : nullptr;
    if (!band && plate) {
        band = world.create("ExpressionBand", head);
        const engine::Transform& pt = plate->transform();
        band->transform().euler = pt.euler;
        band->transform().position = {pt.position.x,
                                      pt.position.y + pt.scale.y * (0.5f - (kBandTop + kBandBottom) * 0.5f),
                                      pt.position.z + pt.scale.z * 0.5f + 0.05f};
        band->transform().scale = {pt.scale.x, pt.scale.y * (kBandBottom - kBandTop), 0.1f};
        band->add<engine::MeshRenderer>(scene::unit_box_mesh(assets), nullptr);
    }

    auto skin = fresh(world, "Suspect_" + n + "_Face");
    auto bandMat = fresh(world, "Suspect_" + n + "_Expression");
    auto leftEyeMat = fresh(world, "Suspect_" + n + "_LeftEye");
    auto rightEyeMat = fresh(world, "Suspect_" + n + "_RightEye");
    auto mouthMat = fresh(world, "Suspect_" + n + "_Mouth");
    // The band's, the eyes' and the mouth's pictures are clear where they show no
    // feature, so the shaded skin plate shows through and no edge of theirs runs across the face.
    for (auto* m : {bandMat.get(), leftEyeMat.get(), rightEyeMat.get(), mouthMat.get()})
        m->set_color({1, 1, 1, 0.99f});
    if (auto* r = own_renderer(plate)) r->set_material(skin);
    if (auto* r = own_renderer(band)) r->set_material(bandMat);
    if (auto* r = own_renderer(mouth)) r->set_material(mouthMat);
    for (auto [eye, mat] : {std::pair{leftEye, leftEyeMat}, std::pair{rightEye, rightEyeMat}}) {
        engine::MeshRenderer* shown = eye_renderer(eye);
        if (!shown) continue;
        shown->set_material(mat);
        // The picture has the iris; other parts of the eye would cover it.
        for (size_t i = 0; i < eye->child_count(); ++i)
            if (auto* r = own_renderer(eye->child(i)); r && r != shown) r->set_enabled(false);
    }
    // The band paints the brows.
    for (engine::GameObject* brow : {part_of(head, person.leftEyebrow, "leftEyebrow"),
                                     part_of(head, person.rightEyebrow, "rightEyebrow")})
        if (auto* r = own_renderer(brow)) r->set_enabled(false);

    person.FacialExpresionMat = {bandMat, leftEyeMat, rightEyeMat, mouthMat};
    PeopleOwnBehavior::TextureSet* sets[] = {
        &person.Idle,        &person.Angry,        &person.Begging,  &person.Current,   &person.Fearful,
        &person.PunchEffect, &person.Shocked,      &person.Thinking, &person.Sarcastic, &person.Angry_New,
        &person.Sad,         &person.Thinking_New, &person.Thank_you};
    for (int code = 0; code < 13; ++code) {
        PeopleOwnBehavior::TextureSet& set = *sets[code];
        set.clear();
        for (int j = 0; j < kFaceMaterialCount; ++j)
            set.push_back(assets.texture(face_texture_name(look, code, j)));
    }
    person.FaceMat = skin;
    person.HitTextures.clear();
    for (int level = 0; level < kBruiseLevels; ++level)
        person.HitTextures.push_back(assets.texture(skin_texture_name(look, level)));
    if (mouth) person.mouth = mouth;
    if (leftEye) person.leftEye = leftEye;
    if (rightEye) person.rightEye = rightEye;

    // The faces shown before the person's start sets them.
    person.SetFacialExpression(0);
    person.SetHitDarks(0);

    if (mouth) {
        SpriteManager* talk = mouth->get<SpriteManager>();
        if (!talk) {
            talk = mouth->add<SpriteManager>();
            talk->set_enabled(false);  // the seat starts it when the person talks
        }
        talk->mouthMat = mouthMat;
        talk->expressionSprites.clear();
        for (int frame = 0; frame < kMouthFrames; ++frame)
            talk->expressionSprites.push_back(assets.texture(mouth_frame_name(look, frame)));
    }
}

}  // namespace content
