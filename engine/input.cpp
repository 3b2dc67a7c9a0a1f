#include "engine/input.hpp"

namespace engine {

std::vector<PointerEvent> Input::take_frame_events() {
    std::vector<PointerEvent> out(queued_.begin(), queued_.end());
    queued_.clear();
    return out;
}

void Input::note(const PointerEvent& e, bool taken_by_interface) {
    position_ = e.position;
    switch (e.phase) {
        case PointerPhase::Down:
            down_this_frame_ = true;
            held_ = true;
            press_on_interface_ = taken_by_interface;
            break;
        case PointerPhase::Move: break;
        case PointerPhase::Up:
            up_this_frame_ = true;
            held_ = false;
            break;
    }
}

}  // namespace engine
