/*
 * Turns a progress value into an eased one with a closed formula per curve, and converts curves to
 * and from their names through one shared table. Each Out curve is its In curve mirrored, so it
 * starts fast where the other ends fast. The quadratic, cubic and back InOut curves join two
 * half-size pieces at t = 0.5. Nothing is kept between calls.
 */
#include "engine/tween/ease.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <utility>

namespace engine {

namespace {
constexpr float kPi = std::numbers::pi_v<float>;
// The usual overshoot: about 10% past the target.
constexpr float kBack = 1.70158f;
// About 2.595. InOutBack halves the height of each piece, so it needs the larger constant to dip
// by the same 10% or so as InBack.
constexpr float kBackInOut = kBack * 1.525f;

// Both name lookups read this table, so a new curve needs a row here as well as a case in ease();
// without the row its name reads as "Linear" and cannot be parsed.
constexpr std::array<std::pair<Ease, std::string_view>, 13> kNames{{
    {Ease::Linear, "Linear"},
    {Ease::InSine, "InSine"},
    {Ease::OutSine, "OutSine"},
    {Ease::InOutSine, "InOutSine"},
    {Ease::InQuad, "InQuad"},
    {Ease::OutQuad, "OutQuad"},
    {Ease::InOutQuad, "InOutQuad"},
    {Ease::InCubic, "InCubic"},
    {Ease::OutCubic, "OutCubic"},
    {Ease::InOutCubic, "InOutCubic"},
    {Ease::InBack, "InBack"},
    {Ease::OutBack, "OutBack"},
    {Ease::InOutBack, "InOutBack"},
}};
}  // namespace

float ease(Ease curve, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    // The end points are exact whatever the curve's arithmetic gives.
    if (t <= 0.0f) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    const float u = 1.0f - t;
    switch (curve) {
        case Ease::Linear:
            return t;
        case Ease::InSine:
            return 1.0f - std::cos(t * kPi * 0.5f);
        case Ease::OutSine:
            return std::sin(t * kPi * 0.5f);
        case Ease::InOutSine:
            return 0.5f * (1.0f - std::cos(t * kPi));
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return 1.0f - u * u;
        case Ease::InOutQuad:
            // At t = 0.25 this gives 0.125 and at t = 0.75 (u = 0.25) it gives 0.875; both pieces
            // meet at 0.5.
            return t < 0.5f ? 2.0f * t * t : 1.0f - 2.0f * u * u;
        case Ease::InCubic:
            return t * t * t;
        case Ease::OutCubic:
            return 1.0f - u * u * u;
        case Ease::InOutCubic:
            return t < 0.5f ? 4.0f * t * t * t : 1.0f - 4.0f * u * u * u;
        case Ease::InBack:
            // Negative until t passes kBack / (kBack + 1), about 0.63: at t = 0.5 it is 0.25 *
            // (1.351 - 1.702), about -0.088.
            return t * t * ((kBack + 1.0f) * t - kBack);
        case Ease::OutBack:
            return 1.0f - u * u * ((kBack + 1.0f) * u - kBack);
        case Ease::InOutBack: {
            if (t < 0.5f) {
                const float s = 2.0f * t;
                return 0.5f * s * s * ((kBackInOut + 1.0f) * s - kBackInOut);
            }
            const float s = 2.0f * u;
            return 1.0f - 0.5f * s * s * ((kBackInOut + 1.0f) * s - kBackInOut);
        }
    }
    // Reached only by a value that is none of the enumerators, which then behaves as Linear.
    return t;
}

std::string_view ease_name(Ease curve) {
    for (auto& [c, name] : kNames)
        if (c == curve) return name;
    return "Linear";
}

// The match is exact and case-sensitive: "outquad" gives nullopt.
std::optional<Ease> parse_ease(std::string_view name) {
    for (auto& [c, n] : kNames)
        if (n == name) return c;
    return std::nullopt;
}

}  // namespace engine
