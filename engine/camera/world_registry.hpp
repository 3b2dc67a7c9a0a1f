#pragma once
// A per-world list of live components of one kind (cameras, camera spots),
// kept by their enable and disable events so that finding them costs no
// scene walk. Worlds may run on different threads, hence the lock.

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace engine {

class World;

template <class T>
class WorldRegistry {
public:
    void add(const World* world, T* item) {
        std::lock_guard lock(mutex_);
        auto& list = lists_[world];
        if (std::find(list.begin(), list.end(), item) != list.end()) return;
        list.push_back(item);
        ++revision_;
    }
    void remove(const World* world, T* item) {
        std::lock_guard lock(mutex_);
        auto it = lists_.find(world);
        if (it == lists_.end()) return;
        if (std::erase(it->second, item) == 0) return;
        ++revision_;
        if (it->second.empty()) lists_.erase(it);  // a later world at the same address starts clean
    }
    // Rises whenever an item joins or leaves any world's list: what is worked out
    // from the lists holds while it stays the same.
    uint64_t revision() const { return revision_.load(std::memory_order_acquire); }
    // Calls fn(item) for each live item in the order they were enabled, under the
    // lock: fn must not add or remove items.
    template <class Fn>
    void for_each(const World* world, Fn&& fn) const {
        std::lock_guard lock(mutex_);
        auto it = lists_.find(world);
        if (it == lists_.end()) return;
        for (T* item : it->second) fn(item);
    }
    // The live items in the order they were enabled.
    std::vector<T*> list(const World* world) const {
        std::lock_guard lock(mutex_);
        auto it = lists_.find(world);
        return it == lists_.end() ? std::vector<T*>{} : it->second;
    }
    // The most recently enabled live item, or nullptr.
    T* last(const World* world) const {
        std::lock_guard lock(mutex_);
        auto it = lists_.find(world);
        return it == lists_.end() || it->second.empty() ? nullptr : it->second.back();
    }

private:
    mutable std::mutex mutex_;
    std::atomic<uint64_t> revision_{0};
    std::unordered_map<const World*, std::vector<T*>> lists_;
};

}  // namespace engine
