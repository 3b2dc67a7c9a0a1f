#pragma once
// Timed routines: C++20 coroutines that run on the frame loop.
//
//   Routine Blink(Image* img) {
//       co_await Wait(0.5);
//       img->set_enabled(false);
//       co_await NextFrame();
//       ...
//   }
//   host->start_routine(Blink(img));
//
// A Routine does nothing until a component starts it; starting runs it at once
// up to its first wait. A wait of s seconds ends on the first frame whose
// clock is at least the start time plus s; a wait never ends within the frame
// that began it, so a routine started during a frame's start or update step
// first resumes in the next frame, as one started after it does. The routine is owned by the component it was started on
// and is abandoned (never resumed, its frame destroyed) when that component's
// object stops being active in hierarchy or is destroyed. A routine that
// abandons its own host finishes the step it is in and is then dropped.

#include "engine/coroutine.hpp"
#include <cstdint>
#include <utility>

namespace engine {

class RoutineScheduler;

// What a suspended routine is waiting for.
struct WaitRequest {
    enum class Kind { None, Seconds, NextFrame };
    Kind kind = Kind::None;
    double seconds = 0;
};

class [[nodiscard("a Routine does nothing until it is started with start_routine")]] Routine {
public:
    struct promise_type {
        WaitRequest request;

        Routine get_return_object() { return Routine(coro::coroutine_handle<promise_type>::from_promise(*this)); }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() noexcept;
    };
    using Handle = coro::coroutine_handle<promise_type>;

    Routine() = default;
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            reset();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { reset(); }

    bool valid() const { return static_cast<bool>(handle_); }
    // Hands the coroutine frame over to the scheduler.
    Handle release() { return std::exchange(handle_, {}); }

private:
    explicit Routine(Handle h) : handle_(h) {}
    void reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

// co_await Wait(seconds): resume on the first frame whose clock has reached now + seconds.
struct Wait {
    double seconds;
    explicit Wait(double s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().request = {WaitRequest::Kind::Seconds, seconds};
    }
    void await_resume() const noexcept {}
};

// co_await NextFrame(): resume in the next frame's routine step.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept { h.promise().request = {WaitRequest::Kind::NextFrame, 0}; }
    void await_resume() const noexcept {}
};

// Identifies a started routine or delayed call; stale ids are harmless.
struct TaskId {
    uint32_t slot = UINT32_MAX;
    uint32_t generation = 0;
    bool operator==(const TaskId&) const = default;
};

}  // namespace engine
