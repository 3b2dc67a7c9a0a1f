/*
 * Keeps the timed moves of one object in a list and advances them together in each animation step,
 * removing those that end before calling their callbacks. run() and on_enable() ask for the step
 * with resume_animating(), and animate() gives it up by returning false when the list is empty or
 * its owner is not running. Ids count up and are not reused, so the id of a finished move matches
 * nothing.
 */
#include "engine/tween/tween_runner.hpp"

#include <algorithm>

#include "engine/game_object.hpp"
#include "engine/world.hpp"

namespace engine {

uint64_t TweenRunner::run(TweenSettings settings, std::function<void()> on_complete) {
    // One shared axis is enough to drop the whole older move: a new z move (4) against one on all
    // axes (7) gives 4, so the older one stops writing x and y too. Its callback is not called.
    std::erase_if(moves_, [&](const Move& m) {
        return m.track.settings.property == settings.property && (m.track.settings.axes & settings.axes) != 0;
    });
    Move move{next_id_++, TweenTrack(std::move(settings)), std::move(on_complete)};
    move.track.play(object(), time());
    moves_.push_back(std::move(move));
    resume_animating();
    return moves_.back().id;
}

bool TweenRunner::kill(uint64_t id) {
    return std::erase_if(moves_, [id](const Move& m) { return m.id == id; }) > 0;
}

bool TweenRunner::is_running(uint64_t id) const {
    return std::any_of(moves_.begin(), moves_.end(), [id](const Move& m) { return m.id == id; });
}

bool TweenRunner::animate(float /*dt*/) {
    const bool running = active_and_enabled();
    const double now = time();
    std::vector<std::function<void()>> finished;
    // The callback is moved out because the erase below destroys the move that held it.
    for (Move& m : moves_)
        if (m.track.advance(object(), now, running)) finished.push_back(std::move(m.on_complete));
    std::erase_if(moves_, [](const Move& m) { return m.track.is_complete(); });
    // After the list is settled: a callback may start the next move.
    for (auto& callback : finished)
        if (callback) callback();
    if (!running && !moves_.empty()) {
        // Nothing moves until it is active and enabled again, which on_enable hears of.
        parked_ = true;
        return false;
    }
    return !moves_.empty();
}

void TweenRunner::on_enable() {
    if (!parked_) return;
    parked_ = false;
    const double last = world().last_animation_turn(*this);
    // Without this the first step after waking would count the whole time spent parked.
    for (Move& m : moves_) m.track.set_clock(last);
    resume_animating();
}

}  // namespace engine
