#pragma once
// What the game did to the outside world: sounds started, vibrations
// performed, utterances spoken, analytics events sent. Automation and tests
// read it; nothing in the game does.

#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

class EventJournal {
public:
    // `fields` becomes the event object, with "kind" and "time" put first.
    void record(std::string kind, double time, nlohmann::ordered_json fields = nlohmann::ordered_json::object()) {
        nlohmann::ordered_json e = {{"kind", std::move(kind)}, {"time", time}};
        for (auto& [k, v] : fields.items()) e[k] = v;
        std::lock_guard lock(mutex_);
        events_.push_back(std::move(e));
    }
    // Events since the last take.
    std::vector<nlohmann::ordered_json> take() {
        std::lock_guard lock(mutex_);
        return std::exchange(events_, {});
    }

private:
    std::mutex mutex_;
    std::vector<nlohmann::ordered_json> events_;
};

}  // namespace engine
