#pragma once
// A horizontal slider: value from min_value (left edge) to max_value (right edge).

#include "engine/ui/selectable.hpp"

namespace engine {

class Slider : public Selectable {
public:
    Slider() = default;
    Slider(float min, float max, float value) : min_(min), max_(max) { set_value_without_notify(value); }

    // Called with the new value whenever it changes.
    Listeners<float> on_value_changed;

    // The value always lies between min_value and max_value (whichever is
    // lower) and is a whole number when whole_numbers is set; every setter
    // below re-applies that.
    float value() const { return value_; }
    void set_value(float v) { apply(v, true); }
    void set_value_without_notify(float v) { apply(v, false); }

    float min_value() const { return min_; }
    void set_min_value(float v);
    float max_value() const { return max_; }
    void set_max_value(float v);
    bool whole_numbers() const { return whole_; }
    void set_whole_numbers(bool on);

    // 0 at min_value, 1 at max_value.
    float normalized_value() const;
    void set_normalized_value(float t);

protected:
    void on_press(Vec2 point) override { follow(point); }
    void on_drag(Vec2 point) override { follow(point); }

private:
    void apply(float v, bool notify);
    float constrain(float v) const;
    void follow(Vec2 point);

    float min_ = 0;
    float max_ = 1;
    float value_ = 0;
    bool whole_ = false;
};

}  // namespace engine
