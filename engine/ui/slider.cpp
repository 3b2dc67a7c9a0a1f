/*
 * Keeps a slider's value inside its range and turns a finger's position into a value. Setters end
 * in apply, which constrains the value, drops a change that makes no difference and only then
 * tells the listeners.
 */
#include "engine/ui/slider.hpp"

#include <algorithm>
#include <cmath>

#include "engine/game_object.hpp"
#include "engine/ui/ui_rect.hpp"

namespace engine {

float Slider::constrain(float v) const {
    // The ends may be reversed, but std::clamp needs the lower one first.
    const float lo = std::min(min_, max_);
    const float hi = std::max(min_, max_);
    if (whole_) v = std::round(v);
    // Clamping comes last: the range holds even when its ends are not whole.
    return std::clamp(v, lo, hi);
}

void Slider::apply(float v, bool notify) {
    if (std::isnan(v)) return;
    const float next = constrain(v);
    if (next == value_) return;
    value_ = next;
    if (notify) on_value_changed.invoke(value_);
}

void Slider::set_min_value(float v) {
    if (std::isnan(v) || v == min_) return;
    min_ = v;
    apply(value_, true);
}

void Slider::set_max_value(float v) {
    if (std::isnan(v) || v == max_) return;
    max_ = v;
    apply(value_, true);
}

void Slider::set_whole_numbers(bool on) {
    if (on == whole_) return;
    whole_ = on;
    apply(value_, true);
}

float Slider::normalized_value() const {
    if (max_ == min_) return 0;
    // Holds for reversed ends too: min 10, max 0 and value 4 give -6 / -10 = 0.6.
    return std::clamp((value_ - min_) / (max_ - min_), 0.0f, 1.0f);
}

void Slider::set_normalized_value(float t) {
    if (std::isnan(t)) return;
    set_value(min_ + (max_ - min_) * std::clamp(t, 0.0f, 1.0f));
}

void Slider::follow(Vec2 point) {
    const auto* layout = object().get<UiRect>();
    if (!layout) return;
    const Rect r = layout->screen_rect();
    if (r.width <= 0) return;
    set_normalized_value((point.x - r.x) / r.width);
}

}  // namespace engine
