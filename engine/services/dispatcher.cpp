/*
 * Gathers actions in a vector under the mutex, which run_pending() swaps out whole and runs
 * unlocked, so an action may enqueue more without deadlock.
 */
#include "engine/services/dispatcher.hpp"

#include <iterator>

namespace engine {

void MainThreadDispatcher::enqueue(std::function<void()> action) {
    if (!action) return;
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(action));
    queued_.store(queue_.size(), std::memory_order_release);
}

std::size_t MainThreadDispatcher::run_pending() {
    if (queued_.load(std::memory_order_acquire) == 0) return 0;
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard lock(mutex_);
        batch.swap(queue_);
        queued_.store(0, std::memory_order_release);
    }
    std::size_t ran = 0;
    try {
        for (; ran < batch.size(); ++ran) batch[ran]();
    } catch (...) {
        // Put back what has not run, ahead of anything queued since.
        std::lock_guard lock(mutex_);
        // The throw skips the increment, so ran is the index of the action that threw, and + 1
        // leaves it out. If the third of five throws, ran is 2 and the last two go back.
        const auto unrun = batch.begin() + static_cast<std::ptrdiff_t>(ran) + 1;
        queue_.insert(queue_.begin(), std::make_move_iterator(unrun), std::make_move_iterator(batch.end()));
        queued_.store(queue_.size(), std::memory_order_release);
        throw;
    }
    return ran;
}

std::size_t MainThreadDispatcher::pending() const { return queued_.load(std::memory_order_acquire); }

}  // namespace engine
