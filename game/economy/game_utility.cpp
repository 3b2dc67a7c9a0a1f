#include "game/economy/game_utility.hpp"

#include <cmath>

#include "engine/float_text.hpp"

namespace {

// Shortest decimal text that reads back as the same float, never in exponent form
// and never grouped, so whole amounts read as their plain digits.
std::string PlainText(float value) { return engine::float_text_fixed(value); }

}  // namespace

std::string GameUtility::FormatFloatToReadableString(float value) {
    // Infinity would never leave the scaling loop; the balance is a 32-bit integer, so
    // these are never shown in play.
    if (!std::isfinite(value)) return PlainText(value);

    if (value < 1000.0f) {
        const float whole = std::trunc(value);
        if (whole == 0.0f) return "0";  // -0.5 reads 0, not -0
        return PlainText(whole);
    }

    // Cut, never rounded: the first three digits of the amount.
    std::string label = PlainText(value).substr(0, 3);

    float scaled = value / 1000.0f;
    while (scaled >= 1000.0f) scaled /= 1000.0f;

    if (value >= 1e15f) {
        label += "Q";
    } else if (value >= 1e12f) {
        label += "T";
    } else if (value >= 1e9f) {
        label += "B";
    } else if (value >= 1e6f) {
        label += "M";
    } else {
        label += "K";
    }

    const float whole = std::floor(scaled);
    const size_t digits = whole >= 100.0f ? 3 : (whole >= 10.0f ? 2 : 1);
    if (digits == 3) return label;
    return label.substr(0, digits) + "." + label.substr(digits);
}
