#pragma once
// Text to speech. The engine declares it, the platform implements it (espeak-ng), tests use
// RecordingSpeech. Calls come from the main thread; notices arrive on the service's own
// thread, so a listener usually just hands them to the MainThreadDispatcher.

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/bounded_history.hpp"

namespace engine {

// Status values of on_init: 1 reports success, anything else a failure.
constexpr int kSpeechSuccess = 1;
constexpr int kSpeechError = -1;
// Locale values of set_locale / on_locale_changed.
constexpr int kLocaleUsEnglish = 0;

struct SpeechListener {
    std::function<void(int status)> on_init;
    std::function<void(int locale)> on_locale_changed;
    std::function<void(const std::string& utterance_id)> on_start;
    std::function<void(const std::string& utterance_id)> on_done;
    std::function<void(const std::string& utterance_id)> on_error;
};

// The listener list every speech service delivers through. Thread-safe. A delivery runs the
// listeners outside the list's lock, under a separate (recursive) delivery lock:
// unsubscribe() waits for the delivery in progress on another thread to end (that one only,
// so a thread delivering without a pause cannot hold it up), and once it returns the
// listener is never called again. A listener may subscribe or unsubscribe from inside a
// notice, but must not block on a thread that may be unsubscribing.
class SpeechNotices {
public:
    int subscribe(SpeechListener listener);
    void unsubscribe(int token);
    std::size_t listener_count() const;

    void notify_init(int status);
    void notify_locale_changed(int locale);
    void notify_start(const std::string& utterance_id);
    void notify_done(const std::string& utterance_id);
    void notify_error(const std::string& utterance_id);

private:
    template <class Member, class... Args>
    void deliver(Member member, const Args&... args);

    std::recursive_mutex delivery_mutex_;
    mutable std::mutex mutex_;
    std::condition_variable delivery_ended_;
    std::map<int, std::shared_ptr<const SpeechListener>> listeners_;
    int next_token_ = 1;
    std::thread::id delivering_;         // the thread running listeners now, if any
    std::uint64_t deliveries_ended_ = 0;  // outermost deliveries that have ended
};

class SpeechService {
public:
    virtual ~SpeechService() = default;

    // Starts the service; only the first call of a run has an effect; on_init follows.
    virtual void initialise() = 0;
    // Chooses the synthesis engine by name (ignored where there is only one).
    virtual void start_engine(std::string engine_name) = 0;
    // Sets the voice's locale (kLocaleUsEnglish = 0); on_locale_changed reports the result.
    virtual void set_locale(int locale) = 0;
    // Voice pitch, 1 = normal.
    virtual void set_pitch(float pitch) = 0;
    // Speaking rate, 1 = normal.
    virtual void set_speech_rate(float rate) = 0;
    // Queues text under an id; on_start, then on_done (or on_error) carry that id.
    virtual void speak(std::string text, std::string utterance_id) = 0;
    // True while an utterance is queued or being spoken.
    virtual bool is_speaking() const = 0;
    // Drops the queue and silences the current utterance; no done notice follows.
    virtual void stop() = 0;
    // True from the first on_init on, whatever its status.
    virtual bool is_initialised() const = 0;
    // True when the voice data for the current locale is installed.
    virtual bool voice_data_available() const = 0;
    // Releases the engine; nothing is spoken afterwards.
    virtual void shutdown() = 0;
    // The app is resumed / paused: listen for (or stop listening for) system audio interruptions.
    virtual void register_broadcasts() = 0;
    virtual void unregister_broadcasts() = 0;

    // Adds a listener for notices; returns a token for unsubscribe. Thread-safe.
    virtual int subscribe(SpeechListener listener) = 0;
    // Removes the listener; once this returns it is not called again. Thread-safe.
    virtual void unsubscribe(int token) = 0;
};

// The test and headless fake: records every call and delivers notices when the test says so,
// on the thread that calls deliver_*. Every method is thread-safe.
class RecordingSpeech : public SpeechService {
public:
    // What speak() answers by itself. None: nothing (the test delivers). Done: on_start then
    // on_done for that id, on the calling thread, before speak() returns. Error: on_start then
    // on_error likewise. In Done and Error, every start_engine() also delivers
    // on_init(kSpeechSuccess) before it returns (initialise() reports nothing, as with a real
    // engine), and set_locale() delivers on_locale_changed(locale).
    enum class AutoReply { None, Done, Error };

    struct Utterance {
        std::string text;
        std::string id;
        bool operator==(const Utterance&) const = default;
    };

    void initialise() override;
    void start_engine(std::string engine_name) override;
    void set_locale(int locale) override;
    void set_pitch(float pitch) override;
    void set_speech_rate(float rate) override;
    void speak(std::string text, std::string utterance_id) override;
    // True while an utterance has had neither done nor error delivered, nor a stop() since.
    bool is_speaking() const override;
    void stop() override;
    bool is_initialised() const override;
    bool voice_data_available() const override;
    void shutdown() override;
    void register_broadcasts() override;
    void unregister_broadcasts() override;
    int subscribe(SpeechListener listener) override;
    void unsubscribe(int token) override;

    // Test controls; callable from any thread.
    void set_auto_reply(AutoReply mode);
    void set_voice_data_available(bool available);  // true until changed
    void deliver_init(int status);
    void deliver_locale_changed(int locale);
    void deliver_start(const std::string& utterance_id);
    void deliver_done(const std::string& utterance_id);
    void deliver_error(const std::string& utterance_id);

    // What was called, in call order per kind (the latest BoundedHistory::kDefaultLimit of each).
    std::vector<Utterance> spoken() const;
    std::vector<std::string> engines_started() const;
    std::vector<int> locales_set() const;
    std::vector<float> pitches_set() const;
    std::vector<float> rates_set() const;
    int initialise_calls() const;
    int stop_calls() const;
    int shutdown_calls() const;
    bool broadcasts_registered() const;
    std::size_t listener_count() const;

private:
    void finish_utterance(const std::string& utterance_id);

    SpeechNotices notices_;
    mutable std::mutex mutex_;
    AutoReply auto_reply_ = AutoReply::None;
    bool voice_data_ = true;
    bool initialised_ = false;
    BoundedHistory<Utterance> spoken_;
    std::vector<std::string> pending_;  // ids spoken and not yet done, errored or stopped
    BoundedHistory<std::string> engines_;
    BoundedHistory<int> locales_;
    BoundedHistory<float> pitches_;
    BoundedHistory<float> rates_;
    int initialise_calls_ = 0;
    int stop_calls_ = 0;
    int shutdown_calls_ = 0;
    bool broadcasts_ = false;
};

}  // namespace engine
