#include "engine/services/dispatcher.hpp"

#include <iterator>

namespace engine {

void MainThreadDispatcher::enqueue(std::function<void()> action) {
    if (!action) return;
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(action));
}

std::size_t MainThreadDispatcher::run_pending() {
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard lock(mutex_);
        batch.swap(queue_);
    }
    std::size_t ran = 0;
    try {
        for (; ran < batch.size(); ++ran) batch[ran]();
    } catch (...) {
        // Put back what has not run, ahead of anything queued since.
        std::lock_guard lock(mutex_);
        const auto unrun = batch.begin() + static_cast<std::ptrdiff_t>(ran) + 1;
        queue_.insert(queue_.begin(), std::make_move_iterator(unrun), std::make_move_iterator(batch.end()));
        throw;
    }
    return ran;
}

std::size_t MainThreadDispatcher::pending() const {
    std::lock_guard lock(mutex_);
    return queue_.size();
}

}  // namespace engine
