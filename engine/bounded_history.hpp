#pragma once
// The latest entries of a record that goes on for as long as the game runs (the
// recording fakes' calls, the event journal), with a count of the older ones let
// go: what tests and automation read is kept, and memory stays flat however long
// a run lasts. Not thread-safe; the owner locks.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <utility>
#include <vector>

namespace engine {

template <class T>
class BoundedHistory {
public:
    // Far more than any test reads; small beside the rest of the game's memory.
    static constexpr std::size_t kDefaultLimit = 1000;

    explicit BoundedHistory(std::size_t limit = kDefaultLimit) : limit_(limit > 0 ? limit : 1) {}

    void push(T value) {
        if (entries_.size() == limit_) {
            entries_.pop_front();
            ++dropped_;
        }
        entries_.push_back(std::move(value));
    }
    // The kept entries, oldest first.
    std::vector<T> entries() const { return {entries_.begin(), entries_.end()}; }
    // The kept entries, and empties the history; `dropped` (when given) gets how many were let go
    // since the last take.
    std::vector<T> take(std::uint64_t* dropped = nullptr) {
        std::vector<T> out(std::make_move_iterator(entries_.begin()), std::make_move_iterator(entries_.end()));
        entries_.clear();
        if (dropped) *dropped = dropped_;
        dropped_ = 0;
        return out;
    }
    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    std::size_t limit() const { return limit_; }
    std::uint64_t dropped() const { return dropped_; }

private:
    std::size_t limit_;
    std::deque<T> entries_;
    std::uint64_t dropped_ = 0;
};

}  // namespace engine
