#pragma once
// Text to speech on espeak-ng, in retrieval mode: a worker thread synthesises each utterance and
// feeds its samples to a stream voice of the engine's mixer, so speech is mixed and, headless,
// timed by the simulated clock like every other sound. Speech ignores the master volume: the
// device's own speech is not part of the game's sound, which the master volume scales.
//
// Threads: every espeak-ng call of the process is made by a service's worker under one
// process-wide lock (the library is not thread-safe and keeps global state). Notices: init,
// locale changed, start and error come from the worker; done comes from the thread that mixes
// (the audio side), in the mix() call that plays the utterance's last sample.
//
// Utterances play one after another in the order spoken. espeak-ng is started once per process
// and stays loaded (this release of the library hangs when it is started again after a
// terminate); shutdown() ends the worker and drops what is queued, and a later start_engine()
// brings the service back.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>

#include "engine/audio/mixer.hpp"
#include "engine/services/speech.hpp"

namespace platform {

class EspeakSpeech final : public engine::SpeechService {
public:
    // `data_dir` holds espeak-ng's data (phontab, voices, dictionaries); empty means espeak-ng's
    // own default (ESPEAK_DATA_PATH, else the installed data). One process uses one data folder.
    // The mixer must outlive the service. `volume` scales the speech voice.
    explicit EspeakSpeech(engine::Mixer& mixer, std::filesystem::path data_dir = {}, float volume = 1.0f);
    ~EspeakSpeech() override;
    EspeakSpeech(const EspeakSpeech&) = delete;
    EspeakSpeech& operator=(const EspeakSpeech&) = delete;

    // Starts the worker (the first call only); espeak-ng is loaded on it at once.
    void initialise() override;
    // Starts the worker if it is not running; on_init follows from it: kSpeechSuccess when
    // espeak-ng runs, kSpeechError when it cannot (see engine_error()). The name is ignored.
    void start_engine(std::string engine_name) override;
    // kLocaleUsEnglish selects espeak-ng's "en-us" voice; on_locale_changed reports
    // kSpeechSuccess, or kSpeechError (voice unchanged) for other codes or a missing voice.
    // Until then the voice is espeak-ng's default ("en").
    void set_locale(int locale) override;
    // 1 = espeak-ng's defaults (pitch 50 of 0..100, 175 words a minute), scaled and clamped to
    // its ranges; they apply to utterances spoken after the call.
    void set_pitch(float pitch) override;
    void set_speech_rate(float rate) override;
    // Queues the text. on_start when its first samples reach the mixer, on_done when the last
    // one has been played, on_error if it cannot be synthesised. Without a running worker
    // (before initialise / start_engine, after shutdown) on_error comes at once, on this thread.
    void speak(std::string text, std::string utterance_id) override;
    bool is_speaking() const override;
    // Drops the queued utterances and silences the current one; none of them reports done.
    void stop() override;
    bool is_initialised() const override;
    // Whether espeak-ng runs with a voice for the current locale. Waits for the worker to have
    // loaded espeak-ng when it was just started (it does that before anything else).
    bool voice_data_available() const override;
    // stop(), then ends and joins the worker. Must not be called from inside a notice.
    void shutdown() override;
    // Nothing on a desktop interrupts speech; only remembered.
    void register_broadcasts() override;
    void unregister_broadcasts() override;
    int subscribe(engine::SpeechListener listener) override;
    void unsubscribe(int token) override;

    // Why espeak-ng could not start, in plain words; empty when it runs or was not tried yet.
    std::string engine_error() const;
    // Length in seconds of the audio of the last utterance synthesised to its end; 0 before any.
    double last_utterance_seconds() const;
    bool broadcasts_registered() const;

private:
    struct Request {
        enum class Kind { StartEngine, SetLocale, SetPitch, SetRate, Speak };
        explicit Request(Kind k = Kind::Speak) : kind(k) {}
        Kind kind;
        int locale = 0;
        float value = 1.0f;
        std::string text;
        std::string id;
        std::uint64_t serial = 0;
    };
    // What the worker and the mixer's callbacks share; the callbacks hold it weakly, so a voice
    // that ends after the service is gone does nothing.
    struct Shared {
        engine::SpeechNotices notices;
        mutable std::mutex mutex;
        std::condition_variable wake;  // worker: request, playback over, stop, quit
        mutable std::condition_variable engine_checked_cv;
        std::deque<Request> queue;
        bool worker_running = false;
        bool quit = false;
        bool engine_checked = false;  // the running worker has tried to load espeak-ng
        bool engine_ready = false;
        std::string engine_error;
        bool voice_data = false;
        bool initialised = false;
        bool broadcasts = false;
        std::set<std::uint64_t> pending;  // utterances not yet done, failed or stopped
        std::uint64_t next_serial = 1;
        std::uint64_t stopped_through = 0;  // utterances up to this serial were stopped
        std::uint64_t playing = 0;          // the utterance whose audio is in the mixer, 0 none
        std::shared_ptr<engine::StreamVoice> stream;
        double last_seconds = 0;
    };

    void start_worker();
    void push_request(Request request);
    void run_worker();
    void load_engine();
    void apply_locale(int locale);
    void speak_now(const Request& request);
    void fail_utterance(const Request& request);

    engine::Mixer& mixer_;
    std::filesystem::path data_dir_;
    float volume_;
    std::shared_ptr<Shared> shared_;
    bool initialise_called_ = false;
    std::thread worker_;
    // The worker's own settings; kept across restarts.
    std::string voice_ = "en";
    int pitch_ = 50;
    int rate_ = 175;
};

}  // namespace platform
