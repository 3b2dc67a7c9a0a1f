// Names of the service enums and the analytics fake.
#include "engine/services/analytics.hpp"
#include "engine/services/haptics.hpp"

namespace engine {

// The names end up in the event journal through JournaledHaptics, so changing one changes what
// readers of the journal have to match.
const char* haptic_kind_name(HapticKind kind) {
    switch (kind) {
        case HapticKind::Default: return "default";
        case HapticKind::Success: return "success";
        case HapticKind::Warning: return "warning";
        case HapticKind::Failure: return "failure";
        case HapticKind::HeavyImpact: return "heavy_impact";
    }
    // Reached only by a value outside the enum. Without a default case, compilers can warn when a
    // new enumerator has no name.
    return "unknown";
}

const char* progression_status_name(ProgressionStatus status) {
    switch (status) {
        case ProgressionStatus::Start: return "start";
        case ProgressionStatus::Complete: return "complete";
        case ProgressionStatus::Fail: return "fail";
    }
    return "unknown";
}

const char* tracking_status_name(TrackingStatus status) {
    switch (status) {
        case TrackingStatus::NotDetermined: return "not_determined";
        case TrackingStatus::Restricted: return "restricted";
        case TrackingStatus::Denied: return "denied";
        case TrackingStatus::Authorised: return "authorised";
    }
    return "unknown";
}

void RecordingAnalytics::progression_event(ProgressionStatus status, std::string level_name,
                                           std::string sub_level, int score) {
    records_.push({Call::Progression, status, std::move(level_name), std::move(sub_level), score});
}

void RecordingAnalytics::initialise_analytics() { records_.push({Call::InitialiseAnalytics}); }

void RecordingAnalytics::request_tracking_authorisation(std::function<void(TrackingStatus)> on_answer) {
    records_.push({Call::TrackingRequest});
    if (!immediate_) {
        // Kept even when empty; answer_tracking() skips empty callbacks when it runs the list.
        waiting_tracking_.push_back(std::move(on_answer));
    } else if (on_answer) {
        on_answer(tracking_answer_);
    }
}

void RecordingAnalytics::initialise_social(std::function<void()> on_initialised) {
    records_.push({Call::InitialiseSocial});
    // Queued in immediate mode too, so complete_social() is the one place that runs these
    // callbacks. It also runs those left waiting from before.
    waiting_social_.push_back(std::move(on_initialised));
    if (immediate_) complete_social();
}

void RecordingAnalytics::log_app_activation() { records_.push({Call::AppActivation}); }

void RecordingAnalytics::answer_tracking(TrackingStatus status) {
    // The list is taken out before any callback runs. A callback that asks again then joins the
    // fresh list and waits for the next answer, instead of changing the vector being looped over.
    auto waiting = std::move(waiting_tracking_);
    waiting_tracking_.clear();
    for (auto& on_answer : waiting) {
        if (on_answer) on_answer(status);
    }
}

void RecordingAnalytics::complete_social() {
    // Set before the callbacks run, so they already find the service initialised. As with
    // tracking, the list is taken out first, so a callback may register another.
    social_initialised_ = true;
    auto waiting = std::move(waiting_social_);
    waiting_social_.clear();
    for (auto& on_initialised : waiting) {
        if (on_initialised) on_initialised();
    }
}

// Returns copies of the progression records only, in the order the history holds them.
std::vector<RecordingAnalytics::Record> RecordingAnalytics::progression_events() const {
    std::vector<Record> events;
    for (const auto& r : records_.entries()) {
        if (r.call == Call::Progression) events.push_back(r);
    }
    return events;
}

}  // namespace engine
