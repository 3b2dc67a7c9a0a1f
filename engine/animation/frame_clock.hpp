#pragma once
// How far a player moves in one animation step, measured on the world clock
// rather than summed from the frame's float delta: a clip or tween of n frames
// ends on exactly its nth frame, and one started during a frame (before the
// animation step) does not move in that frame, just as a routine's wait never
// ends in the frame that began it.

namespace engine {

class FrameClock {
public:
    // Counts from `now`: the next advance covers the time after it.
    void restart(double now) { last_ = now; }
    // Seconds since the last restart or advance (never negative).
    double advance(double now) {
        const double step = now - last_;
        last_ = now;
        return step > 0 ? step : 0;
    }

private:
    double last_ = 0;
};

// Times within this of an end count as reached, so that rounding in sums of
// frame times never costs a frame (the routine scheduler uses the same).
constexpr double kEndTolerance = 1e-6;

}  // namespace engine
