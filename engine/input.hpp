#pragma once
// The one finger. Pointer events are queued (by the window, by automation or
// by a test) and delivered at the input step of the next frame, so scripted
// input takes exactly the path a player's does.

#include <deque>
#include <vector>

#include "engine/math.hpp"

namespace engine {

enum class PointerPhase { Down, Move, Up };

struct PointerEvent {
    PointerPhase phase;
    Vec2 position;  // reference-canvas pixels, origin top-left
};

// What the game can poll about the pointer during a frame.
class Input {
public:
    // Queues an event for the next frame's input step.
    void queue(PointerEvent e) { queued_.push_back(e); }
    // Convenience for tests and automation: a press and release at one point in one frame.
    void queue_tap(Vec2 p) {
        queue({PointerPhase::Down, p});
        queue({PointerPhase::Up, p});
    }

    bool pointer_down_this_frame() const { return down_this_frame_; }
    bool pointer_up_this_frame() const { return up_this_frame_; }
    bool pointer_held() const { return held_; }
    Vec2 pointer_position() const { return position_; }
    // The current (or last) press was taken by an interface element.
    bool press_taken_by_interface() const { return press_on_interface_; }

    // Engine side: called by the world's input step.
    std::vector<PointerEvent> take_frame_events();
    void begin_frame() { down_this_frame_ = up_this_frame_ = false; }
    // Around the delivery of one event: handlers already see its position.
    void begin_event(const PointerEvent& e);
    void end_event(const PointerEvent& e, bool taken_by_interface);
    void clear() { queued_.clear(); held_ = false; }

private:
    std::deque<PointerEvent> queued_;
    bool down_this_frame_ = false;
    bool up_this_frame_ = false;
    bool held_ = false;
    bool press_on_interface_ = false;
    Vec2 position_{};
};

}  // namespace engine
