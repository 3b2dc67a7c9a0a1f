#pragma once
// What the game did to the outside world: sounds started, vibrations
// performed, utterances spoken, analytics events sent. Automation and tests
// read it; nothing in the game does. Only the latest events are kept, so a run
// that never reads them does not grow.

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/bounded_history.hpp"

namespace engine {

class EventJournal {
public:
    // Some forty levels of play between two reads.
    static constexpr std::size_t kLimit = 10000;

    // `fields` becomes the event object, with "kind" and "time" put first.
    void record(std::string kind, double time, nlohmann::ordered_json fields = nlohmann::ordered_json::object()) {
        nlohmann::ordered_json e = {{"kind", std::move(kind)}, {"time", time}};
        for (auto it = fields.begin(); it != fields.end(); ++it) e[it.key()] = std::move(*it);
        std::lock_guard lock(mutex_);
        events_.push(std::move(e));
    }
    // Events since the last take (the latest kLimit of them); `dropped`
    // (when given) gets how many older ones were let go.
    std::vector<nlohmann::ordered_json> take(std::uint64_t* dropped = nullptr) {
        std::lock_guard lock(mutex_);
        return events_.take(dropped);
    }

private:
    std::mutex mutex_;
    BoundedHistory<nlohmann::ordered_json> events_{kLimit};
};

}  // namespace engine
