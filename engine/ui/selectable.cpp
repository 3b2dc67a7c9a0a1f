/*
 * Carries a press through an element to the subclass hooks, asking again at press, move and
 * release whether the element is interactable.
 */
#include "engine/ui/selectable.hpp"

#include "engine/game_object.hpp"

namespace engine {

bool Selectable::is_interactable() const {
    return interactable && active_and_enabled() && !object().destroy_pending();
}

void Selectable::pointer_press(Vec2 point) {
    pressed_ = is_interactable();
    if (pressed_) on_press(point);
}

void Selectable::pointer_move(Vec2 point, bool over) {
    // An element switched off in mid-press loses its pressed state here and gets no drag.
    if (!is_interactable()) {
        pressed_ = false;
        return;
    }
    pressed_ = over;
    // A slider keeps following the finger wherever it goes.
    on_drag(point);
}

void Selectable::pointer_release(Vec2, bool over) {
    pressed_ = false;
    if (over && is_interactable()) on_tap();
}

bool Button::click() {
    if (!is_interactable()) return false;
    on_click_.invoke();
    return true;
}

}  // namespace engine
