#pragma once
// Easing curves for tweens and timed moves. Every curve maps 0 to 0 and 1 to
// 1 exactly; the "back" curves overshoot in between.

#include <optional>
#include <string_view>

namespace engine {

enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InBack,
    OutBack,
    InOutBack,
};

// What a tween uses when its author chose nothing.
constexpr Ease kDefaultEase = Ease::OutQuad;

// The eased value of progress `t`, which is clamped to [0, 1] first.
float ease(Ease curve, float t);

// "Linear", "OutQuad", ... and back; unknown names read as nothing.
std::string_view ease_name(Ease curve);
std::optional<Ease> parse_ease(std::string_view name);

}  // namespace engine
