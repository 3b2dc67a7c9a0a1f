#pragma once
// Hands work from other threads (speech notices, audio callbacks) to the main thread, which
// runs it at a fixed point of the frame.

#include <atomic>
#include <cstddef>
#include <functional>
#include <mutex>
#include <vector>

namespace engine {

class MainThreadDispatcher {
public:
    // Queues an action to run on the main thread; any thread. Empty actions are ignored.
    void enqueue(std::function<void()> action);
    // Main thread, once per frame: runs the actions queued before this call, in queue order,
    // and returns how many ran. Actions queued meanwhile wait for the next call. If an action
    // throws, the ones after it stay queued and the exception propagates.
    std::size_t run_pending();
    // Actions waiting to run.
    std::size_t pending() const;

private:
    mutable std::mutex mutex_;
    std::vector<std::function<void()>> queue_;
    // queue_.size(), readable without the lock: most frames have nothing queued.
    std::atomic<std::size_t> queued_{0};
};

}  // namespace engine
