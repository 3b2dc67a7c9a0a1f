#pragma once
// Runs the simple timed moves started by move_local_z / rotate_local_z. It is
// added to the moved object itself on its first move, so the moves die with
// the object; they advance, like tweens, only while the object is active in
// hierarchy. A finished move is removed after its callback.

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/component.hpp"
#include "engine/tween/tween_track.hpp"

namespace engine {

class TweenRunner : public Component {
public:
    TweenRunner() = default;
    // Copies start without moves: a running move belongs to its object.
    TweenRunner(const TweenRunner& other) : Component(other) {}

    // Starts a move at once and returns its id. A running move of the same
    // property on any of the same axes is dropped: the newest move owns them.
    uint64_t run(TweenSettings settings, std::function<void()> on_complete);
    // Stops the move where it is, without its callback. False if it was not running.
    bool kill(uint64_t id);
    bool is_running(uint64_t id) const;
    size_t count() const { return moves_.size(); }

    bool wants_animate() const override { return true; }
    bool animate(float dt) override;

protected:
    void on_enable() override;

private:
    struct Move {
        uint64_t id = 0;
        TweenTrack track;
        std::function<void()> on_complete;
    };
    std::vector<Move> moves_;
    uint64_t next_id_ = 1;
    // Moves waiting while the object is inactive: out of the animation step
    // until on_enable brings them back.
    bool parked_ = false;
};

}  // namespace engine
