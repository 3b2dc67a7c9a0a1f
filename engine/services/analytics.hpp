#pragma once
// Game analytics and the social SDK start-up. The platform writes events as JSON lines to a
// local file; RecordingAnalytics is the test and headless fake. Main thread only.

#include <functional>
#include <string>
#include <vector>

#include "engine/bounded_history.hpp"

namespace engine {

enum class ProgressionStatus { Start = 1, Complete = 2, Fail = 3 };
enum class TrackingStatus { NotDetermined, Restricted, Denied, Authorised };

// "start", "complete", "fail".
const char* progression_status_name(ProgressionStatus status);
// "not_determined", "restricted", "denied", "authorised".
const char* tracking_status_name(TrackingStatus status);

class AnalyticsService {
public:
    virtual ~AnalyticsService() = default;

    // Records that a level (and sub-level) started, was completed or failed, with a score.
    virtual void progression_event(ProgressionStatus status, std::string level_name, std::string sub_level,
                                   int score) = 0;
    // Starts the analytics back end; call once per run, before the first event.
    virtual void initialise_analytics() = 0;
    // Asks the player for tracking consent; the answer may arrive later, on any thread.
    virtual void request_tracking_authorisation(std::function<void(TrackingStatus)> on_answer) = 0;
    // Starts the social SDK; on_initialised runs once it is up.
    virtual void initialise_social(std::function<void()> on_initialised) = 0;
    // True once the social SDK is up.
    virtual bool social_initialised() const = 0;
    // Records that the app came to the foreground.
    virtual void log_app_activation() = 0;
};

class RecordingAnalytics : public AnalyticsService {
public:
    enum class Call { Progression, InitialiseAnalytics, TrackingRequest, InitialiseSocial, AppActivation };

    struct Record {
        Call call = Call::Progression;
        // Progression only:
        ProgressionStatus status = ProgressionStatus::Start;
        std::string level_name{};
        std::string sub_level{};
        int score = 0;
    };

    void progression_event(ProgressionStatus status, std::string level_name, std::string sub_level,
                           int score) override;
    void initialise_analytics() override;
    // Immediate: answers tracking_answer() inside the call. Deferred: waits for answer_tracking().
    void request_tracking_authorisation(std::function<void(TrackingStatus)> on_answer) override;
    // Immediate: completes inside the call. Deferred: waits for complete_social().
    void initialise_social(std::function<void()> on_initialised) override;
    bool social_initialised() const override { return social_initialised_; }
    void log_app_activation() override;

    // Immediate (the default) or deferred answers for the calls above.
    void set_immediate(bool immediate) { immediate_ = immediate; }
    // The status immediate answers give; Authorised until changed.
    void set_tracking_answer(TrackingStatus status) { tracking_answer_ = status; }
    // Answers every waiting tracking request, in request order.
    void answer_tracking(TrackingStatus status);
    // Completes a waiting social start-up (every waiting on_initialised runs, in order).
    void complete_social();

    // Every call, in call order.
    // The latest calls, oldest first.
    std::vector<Record> records() const { return records_.entries(); }
    // Only the progression events, in order.
    std::vector<Record> progression_events() const;

private:
    BoundedHistory<Record> records_;
    std::vector<std::function<void(TrackingStatus)>> waiting_tracking_;
    std::vector<std::function<void()>> waiting_social_;
    bool immediate_ = true;
    TrackingStatus tracking_answer_ = TrackingStatus::Authorised;
    bool social_initialised_ = false;
};

}  // namespace engine
