#pragma once
// Interface elements that take a press: buttons, sliders, toggles.
//
// The pointer router gives the press to the first enabled Selectable on the
// hit object or its ancestors. A Selectable that is not interactable still
// takes the press (nothing behind it gets it) but does nothing with it.

#include <cstddef>
#include <functional>

#include "engine/component.hpp"
#include "engine/math.hpp"
#include "engine/ui/listeners.hpp"

namespace engine {

class Selectable : public Component {
public:
    bool interactable = true;

    // Active, enabled and interactable: a tap on it does something.
    bool is_interactable() const;
    // Held down by the pointer, which is still over it (for the renderer).
    bool is_pressed() const { return pressed_; }

    // Router side. `over`: the pointer is over this element (it is the hit's selectable).
    void pointer_press(Vec2 point);
    void pointer_move(Vec2 point, bool over);
    void pointer_release(Vec2 point, bool over);
    // The press ended without a release (a new press began, the press was lost).
    void pointer_cancel() { pressed_ = false; }

protected:
    Selectable() = default;
    Selectable(const Selectable& other) : Component(other), interactable(other.interactable) {}

    // Called only while interactable.
    virtual void on_press(Vec2 /*point*/) {}
    virtual void on_drag(Vec2 /*point*/) {}
    // A press and a release over this element.
    virtual void on_tap() {}

private:
    bool pressed_ = false;
};

class Button : public Selectable {
public:
    Button() = default;

    void add_listener(std::function<void()> fn) { on_click_.add(std::move(fn)); }
    void remove_all_listeners() { on_click_.remove_all(); }
    size_t listener_count() const { return on_click_.count(); }

    // Runs the tap handlers, as a tap would; nothing when not interactable.
    // Returns whether the handlers ran.
    bool click();

protected:
    void on_tap() override { click(); }

private:
    Listeners<> on_click_;
};

}  // namespace engine
