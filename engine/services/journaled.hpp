/*
 * Wraps the haptics, speech and analytics services so that chosen calls are recorded with a clock
 * time and then passed on. Setup calls, settings and queries go straight through without an entry.
 * An entry therefore shows what was asked for, not that the inner service managed it. The wrappers
 * own neither the inner service nor the journal, so both must outlive them.
 */
#pragma once
// Decorators that forward to the real (or recording) services and note each
// outward action in the world's event journal, so automation and tests see
// the same record whatever back end plays it.

#include <functional>
#include <string>

#include "engine/event_journal.hpp"
#include "engine/services/analytics.hpp"
#include "engine/services/haptics.hpp"
#include "engine/services/speech.hpp"

namespace engine {

using ClockFn = std::function<double()>;

// Only perform() leaves an entry; prepare() and release() play nothing and are just forwarded.
class JournaledHaptics final : public HapticsService {
public:
    JournaledHaptics(HapticsService& inner, EventJournal& journal, ClockFn clock)
        : inner_(inner), journal_(journal), clock_(std::move(clock)) {}
    void prepare() override { inner_.prepare(); }
    void release() override { inner_.release(); }
    void perform(HapticKind kind) override {
        journal_.record("vibration", clock_(), {{"haptic", haptic_kind_name(kind)}});
        inner_.perform(kind);
    }

private:
    HapticsService& inner_;
    EventJournal& journal_;
    // Called for each recorded event, so it must hold a function: calling an empty std::function
    // throws.
    ClockFn clock_;
};

// Only speak() is recorded. Listeners are subscribed on the inner service and called by it
// directly, so start, done and error notices leave no entry here.
class JournaledSpeech final : public SpeechService {
public:
    JournaledSpeech(SpeechService& inner, EventJournal& journal, ClockFn clock)
        : inner_(inner), journal_(journal), clock_(std::move(clock)) {}
    void initialise() override { inner_.initialise(); }
    void start_engine(std::string engine_name) override { inner_.start_engine(std::move(engine_name)); }
    void set_locale(int locale) override { inner_.set_locale(locale); }
    void set_pitch(float pitch) override { inner_.set_pitch(pitch); }
    void set_speech_rate(float rate) override { inner_.set_speech_rate(rate); }
    void speak(std::string text, std::string utterance_id) override {
        // Must come before the forward, which moves both strings away. It also puts the entry
        // ahead of anything a listener does when the inner service answers within speak(), as
        // RecordingSpeech can.
        journal_.record("speech", clock_(), {{"text", text}, {"utterance_id", utterance_id}});
        inner_.speak(std::move(text), std::move(utterance_id));
    }
    bool is_speaking() const override { return inner_.is_speaking(); }
    void stop() override { inner_.stop(); }
    bool is_initialised() const override { return inner_.is_initialised(); }
    bool voice_data_available() const override { return inner_.voice_data_available(); }
    void shutdown() override { inner_.shutdown(); }
    void register_broadcasts() override { inner_.register_broadcasts(); }
    void unregister_broadcasts() override { inner_.unregister_broadcasts(); }
    // The token is the inner service's own, so it works for unsubscribing through either object.
    int subscribe(SpeechListener listener) override { return inner_.subscribe(std::move(listener)); }
    void unsubscribe(int token) override { inner_.unsubscribe(token); }

private:
    SpeechService& inner_;
    EventJournal& journal_;
    ClockFn clock_;
};

// Records level progress and app activation, both under "analytics" and told apart by their
// status. Tracking requests and social setup are forwarded unrecorded, as are the answers to them.
class JournaledAnalytics final : public AnalyticsService {
public:
    JournaledAnalytics(AnalyticsService& inner, EventJournal& journal, ClockFn clock)
        : inner_(inner), journal_(journal), clock_(std::move(clock)) {}
    void progression_event(ProgressionStatus status, std::string level_name, std::string sub_level,
                           int score) override {
        // Uses the level names before the call below moves them into the inner service.
        journal_.record("analytics", clock_(),
                        {{"status", progression_status_name(status)},
                         {"level_name", level_name},
                         {"sub_level", sub_level},
                         {"score", score}});
        inner_.progression_event(status, std::move(level_name), std::move(sub_level), score);
    }
    void initialise_analytics() override { inner_.initialise_analytics(); }
    void request_tracking_authorisation(std::function<void(TrackingStatus)> on_answer) override {
        inner_.request_tracking_authorisation(std::move(on_answer));
    }
    void initialise_social(std::function<void()> on_initialised) override {
        inner_.initialise_social(std::move(on_initialised));
    }
    bool social_initialised() const override { return inner_.social_initialised(); }
    void log_app_activation() override {
        // This entry has a status alone, so a reader of "analytics" events must not count on a
        // level name or score.
        journal_.record("analytics", clock_(), {{"status", "app_activation"}});
        inner_.log_app_activation();
    }

private:
    AnalyticsService& inner_;
    EventJournal& journal_;
    ClockFn clock_;
};

}  // namespace engine
