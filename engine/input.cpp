/*
 * Drains the pointer queue in batches and folds each event into the state the game polls; events
 * queued during delivery wait for the next batch.
 */
#include "engine/input.hpp"

namespace engine {

std::vector<PointerEvent> Input::take_frame_events() {
    std::vector<PointerEvent> out(queued_.begin(), queued_.end());
    queued_.clear();
    return out;
}

void Input::begin_event(const PointerEvent& e) {
    position_ = e.position;
    switch (e.phase) {
        case PointerPhase::Down:
            down_this_frame_ = true;
            held_ = true;
            break;
        case PointerPhase::Move: break;
        case PointerPhase::Up:
            up_this_frame_ = true;
            held_ = false;
            break;
    }
}

void Input::end_event(const PointerEvent& e, bool taken_by_interface) {
    // Moves and releases leave the flag alone, so it lasts until the next press.
    if (e.phase == PointerPhase::Down) press_on_interface_ = taken_by_interface;
}

}  // namespace engine
