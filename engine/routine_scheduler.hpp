#pragma once
// Runs timed routines and delayed calls on the frame loop. Waits sit in a
// timer queue ordered by due time, so a frame in which nothing is due costs
// one comparison however many routines are waiting.

#include <cstdint>
#include <functional>
#include <queue>
#include <vector>

#include "engine/routine.hpp"

namespace engine {

class Component;

class RoutineScheduler {
public:
    // Times within this tolerance count as reached, so sums of frame times
    // that differ from the due time only by rounding still resume on the frame.
    static constexpr double kTimeTolerance = 1e-6;

    // `frame` is the number of the frame running (or the last one run): work
    // queued during frame n is first due in frame n + 1.
    RoutineScheduler(const double* clock, const uint64_t* frame) : clock_(clock), frame_(frame) {}
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    // Runs the routine at once up to its first wait. `host` owns it.
    TaskId start(Component& host, Routine routine);
    // A call owned by `host` (dies with it) or by nobody (host == nullptr).
    TaskId call_later(Component* host, std::function<void()> fn, double seconds);
    void cancel(TaskId task);
    // Deactivation: drops the host's routines, keeps its delayed calls.
    void abandon_routines(Component& host);
    // Destruction: drops everything the host owns.
    void drop_all(Component& host);

    // The frame's routine step: resumes every routine and runs every call that
    // is due at `now`, in the order they were started. A routine that waits
    // for the next frame, or for no time at all, resumes in the first routine
    // step of a later frame than the one it suspended in, so one started
    // during this frame's start or update step does not resume until the next.
    void run_due();

    bool is_pending(TaskId task) const;
    size_t pending_count() const { return live_; }

private:
    struct Slot {
        uint32_t generation = 0;
        bool live = false;
        bool running = false;
        bool abandoned = false;
        Component* host = nullptr;
        Routine::Handle routine;
        std::function<void()> call;
        uint64_t order = 0;
    };
    struct Due {
        double time;
        uint64_t order;
        uint32_t slot;
        uint32_t generation;
        uint64_t queued_in_frame = 0;  // read for the next-frame list only
        bool operator>(const Due& o) const { return time != o.time ? time > o.time : order > o.order; }
    };

    uint32_t allocate(Component* host);
    void release(uint32_t slot);
    void resume(uint32_t slot);
    void schedule_after_step(uint32_t slot);
    bool matches(uint32_t slot, uint32_t generation) const {
        return slot < slots_.size() && slots_[slot].live && slots_[slot].generation == generation;
    }
    void unlink_from_host(uint32_t slot);

    const double* clock_;
    const uint64_t* frame_;
    std::vector<Slot> slots_;
    std::vector<uint32_t> free_;
    std::priority_queue<Due, std::vector<Due>, std::greater<Due>> timers_;
    std::vector<Due> next_frame_;
    std::vector<Due> batch_;
    uint64_t next_order_ = 1;
    size_t live_ = 0;
};

}  // namespace engine
