/*
 * Keeps routines and delayed calls in reusable slots and decides when each one runs. A started
 * routine runs to its first wait, then its slot is queued by time or for the next frame; run_due
 * collects what is due and resumes or calls it, and a finished task frees its slot. Queue entries
 * are not removed on cancel: they carry the slot's generation, and a mismatch makes run_due skip
 * them.
 */
#include "engine/routine_scheduler.hpp"

#include <algorithm>
#include <cstdio>
#include <exception>

#include "engine/component.hpp"

namespace engine {

void Routine::promise_type::unhandled_exception() noexcept {
    // Game logic does not throw; if something below it does, the routine is
    // dropped rather than taking the whole game down with it.
    try {
        // Rethrowing gives access to the exception's type. The coroutine then reaches its final
        // suspend, so resume sees it as done and releases the slot.
        std::rethrow_exception(std::current_exception());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "alibi: a timed routine failed and was stopped: %s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "alibi: a timed routine failed and was stopped\n");
    }
}

RoutineScheduler::~RoutineScheduler() {
    for (auto& s : slots_)
        if (s.live && s.routine) s.routine.destroy();
}

uint32_t RoutineScheduler::allocate(Component* host) {
    uint32_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        index = static_cast<uint32_t>(slots_.size());
        slots_.emplace_back();
    }
    Slot& s = slots_[index];
    s.live = true;
    s.running = false;
    s.abandoned = false;
    s.host = host;
    s.order = next_order_++;
    if (host) host->task_slots_.push_back(index);
    ++live_;
    return index;
}

void RoutineScheduler::unlink_from_host(uint32_t index) {
    Slot& s = slots_[index];
    if (!s.host) return;
    auto& list = s.host->task_slots_;
    auto it = std::find(list.begin(), list.end(), index);
    // Swapping with the last entry avoids shifting the list, so a host's slots are in no fixed
    // order.
    if (it != list.end()) {
        *it = list.back();
        list.pop_back();
    }
    s.host = nullptr;
}

void RoutineScheduler::release(uint32_t index) {
    Slot& s = slots_[index];
    unlink_from_host(index);
    if (s.routine) s.routine.destroy();
    s.routine = {};
    s.call = nullptr;
    s.live = false;
    s.running = false;
    // Makes every TaskId and queue entry for the old task stale before the slot is reused.
    ++s.generation;
    free_.push_back(index);
    --live_;
}

TaskId RoutineScheduler::start(Component& host, Routine routine) {
    if (!routine.valid()) return {};
    uint32_t index = allocate(&host);
    slots_[index].routine = routine.release();
    // Taken before the first step: a routine that ends without waiting is released inside resume,
    // and its id must then be stale, not match the slot's next user.
    TaskId id{index, slots_[index].generation};
    resume(index);
    return id;
}

TaskId RoutineScheduler::call_later(Component* host, std::function<void()> fn, double seconds) {
    uint32_t index = allocate(host);
    Slot& s = slots_[index];
    s.call = std::move(fn);
    timers_.push({*clock_ + seconds, s.order, index, s.generation});
    return {index, s.generation};
}

void RoutineScheduler::resume(uint32_t index) {
    Routine::Handle h = slots_[index].routine;
    slots_[index].running = true;
    h.promise().request = {};
    h.resume();  // may start or drop other routines: slots_ can move, re-read below
    // The slot could not be released meanwhile, because cancel only marks a running one.
    Slot& s = slots_[index];
    s.running = false;
    if (h.done() || s.abandoned) {
        release(index);
        return;
    }
    schedule_after_step(index);
}

// At clock 2.0, Wait(0.5) is queued for 2.5, while Wait(0) or a negative wait joins the next-frame
// list, stamped with the current frame.
void RoutineScheduler::schedule_after_step(uint32_t index) {
    Slot& s = slots_[index];
    const WaitRequest& req = s.routine.promise().request;
    // A wait that would already be due now is a wait for the next frame.
    if (req.kind == WaitRequest::Kind::Seconds && req.seconds > kTimeTolerance)
        timers_.push({*clock_ + req.seconds, s.order, index, s.generation});
    else
        next_frame_.push_back({*clock_, s.order, index, s.generation, *frame_});
}

void RoutineScheduler::cancel(TaskId task) {
    if (!matches(task.slot, task.generation)) return;
    Slot& s = slots_[task.slot];
    if (s.running) {
        s.abandoned = true;  // finishes its current step, then is dropped
        // Unlinked now because the host may be gone by the time the step ends and release runs.
        unlink_from_host(task.slot);
        return;
    }
    release(task.slot);
}

void RoutineScheduler::abandon_routines(Component& host) {
    // A copy, because cancel removes entries from the host's own list.
    std::vector<uint32_t> owned = host.task_slots_;
    for (uint32_t index : owned)
        if (slots_[index].routine) cancel({index, slots_[index].generation});
}

void RoutineScheduler::drop_all(Component& host) {
    std::vector<uint32_t> owned = host.task_slots_;
    for (uint32_t index : owned) cancel({index, slots_[index].generation});
}

bool RoutineScheduler::is_pending(TaskId task) const {
    return matches(task.slot, task.generation) && !slots_[task.slot].abandoned;
}

void RoutineScheduler::run_due() {
    const double now = *clock_;
    batch_.clear();
    // The list is in queueing order: what this frame queued is its tail.
    const uint64_t this_frame = *frame_;
    // In frame 8, entries stamped 7 are taken and those stamped 8 stay. The binary search relies
    // on frame numbers never going down along the list.
    auto queued_earlier = std::partition_point(next_frame_.begin(), next_frame_.end(),
                                               [&](const Due& d) { return d.queued_in_frame < this_frame; });
    batch_.assign(next_frame_.begin(), queued_earlier);
    next_frame_.erase(next_frame_.begin(), queued_earlier);
    while (!timers_.empty() && timers_.top().time <= now + kTimeTolerance) {
        batch_.push_back(timers_.top());
        timers_.pop();
    }
    if (batch_.empty()) return;
    // Start order decides, not due time: task 3 due at 1.0 runs before task 5 due at 0.9 when both
    // fall in this step.
    std::sort(batch_.begin(), batch_.end(), [](const Due& a, const Due& b) { return a.order < b.order; });
    // Work on a copy: routines resumed here may queue new work into next_frame_.
    std::vector<Due> work;
    work.swap(batch_);
    for (const Due& d : work) {
        // An earlier task in this batch may have cancelled this one, or its slot may already serve
        // another.
        if (!matches(d.slot, d.generation) || slots_[d.slot].abandoned) continue;
        Slot& s = slots_[d.slot];
        if (s.routine) {
            resume(d.slot);
        } else {
            // The call is moved out and its slot freed first, since fn may start tasks that move
            // slots_ or reuse this slot. By then its own id is stale, so cancelling it does
            // nothing.
            std::function<void()> fn = std::move(s.call);
            release(d.slot);
            if (fn) fn();
        }
    }
    work.clear();
    // Hands the larger buffer back for the next frame to reuse.
    if (batch_.capacity() < work.capacity()) batch_.swap(work);
}

}  // namespace engine
