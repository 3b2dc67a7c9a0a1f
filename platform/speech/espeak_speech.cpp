/*
 * Speaks text by running espeak-ng on a worker thread and streaming its samples to the mixer.
 * Calls from the main thread put requests in a queue, which the worker takes in order once it has
 * tried to load the engine. Each utterance gets a serial number, waits until the one before it has
 * been played, and is then synthesised block by block into its own stream. The mixer's callback at
 * the last sample reports it done and lets the next one start. Queue, serials and flags sit in
 * Shared under its mutex; espeak-ng's process-wide state has a separate mutex, which is never
 * taken while Shared's is held.
 */
#include "platform/speech/espeak_speech.hpp"

#include "platform/speech/espeak_library.hpp"

#include <espeak-ng/espeak_ng.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <system_error>
#include <utility>

namespace platform {

namespace {

constexpr int kNormalPitch = 50;  // espeak-ng's 0..100 scale
constexpr int kMinPitch = 0;
constexpr int kMaxPitch = 100;
constexpr const char* kUsEnglishVoice = "en-us";

// Called with each block of samples of the synthesis running on this thread; false stops it.
using SampleSink = std::function<bool(const short* samples, int count)>;

// espeak-ng's process-wide state. Every call into the library happens under `mutex`.
struct EspeakEngine {
    enum class State { Untried, Ready, Failed };

    std::mutex mutex;
    State state = State::Untried;
    // Empty stands for espeak-ng's default data folder.
    std::filesystem::path data_dir;  // what the running engine was loaded from
    int sample_rate = 0;
    std::string voice;  // the voice espeak-ng has selected now
    // Points at a local of speak_now(), so it is set just for the length of one
    // espeak_ng_Synthesize call.
    const SampleSink* sink = nullptr;
};

EspeakEngine& espeak_engine() {
    static EspeakEngine engine;
    return engine;
}

// Runs on the synthesising thread, inside espeak_ng_Synthesize, with the engine's lock held.
int synth_callback(short* samples, int count, espeak_EVENT* /*events*/) {
    // Takes no lock: this thread already holds the engine's mutex, and locking it again would
    // deadlock. Returning 1 stops the synthesis and 0 lets it go on, so a call without samples
    // simply continues.
    const SampleSink* sink = espeak_engine().sink;
    if (!sink) return 1;
    if (samples && count > 0) return (*sink)(samples, count) ? 0 : 1;
    return 0;
}

std::string status_message(espeak_ng_STATUS status) {
    char text[512] = {};
    espeak_ng_GetStatusCodeMessage(status, text, sizeof text);
    return text;
}

std::string describe_dir(const std::filesystem::path& dir) {
    return dir.empty() ? std::string("its default data folder") : dir.string();
}

// Loads espeak-ng once per process; empty on success, else why not. Caller holds the lock.
std::string load_espeak(EspeakEngine& engine, const std::filesystem::path& data_dir) {
    // Several EspeakSpeech objects can share a running engine as long as they name the same
    // folder. After a failed attempt the next call goes through the whole load again.
    if (engine.state == EspeakEngine::State::Ready) {
        if (engine.data_dir == data_dir) return {};
        return "espeak-ng already runs on " + describe_dir(engine.data_dir) +
               " in this program and cannot also use " + describe_dir(data_dir);
    }
    // Must come before the first espeak-ng call, because those calls need the library to be open.
    if (const std::string& missing = espeak_library().open_error(); !missing.empty()) {
        engine.state = EspeakEngine::State::Failed;
        return "espeak-ng is not installed: " + missing;
    }
    // With an error code the check does not throw; a folder that cannot be examined counts as not
    // there.
    std::error_code ec;
    if (!data_dir.empty() && !std::filesystem::is_directory(data_dir, ec)) {
        // espeak-ng would quietly fall back to another folder; say what is missing instead.
        return "the espeak-ng data folder " + data_dir.string() + " does not exist";
    }
    espeak_ng_InitializePath(data_dir.empty() ? nullptr : data_dir.c_str());
    espeak_ng_ERROR_CONTEXT context = nullptr;
    espeak_ng_STATUS status = espeak_ng_Initialize(&context);
    // The context is released whether or not loading worked; the message below is made from the
    // status alone.
    if (context) espeak_ng_ClearErrorContext(&context);
    if (status != ENS_OK) {
        engine.state = EspeakEngine::State::Failed;
        return "espeak-ng could not load its data from " + describe_dir(data_dir) + ": " +
               status_message(status);
    }
    // Synchronous output hands the samples to the callback on the calling thread and plays nothing
    // itself, which is what lets the mixer do the playing.
    status = espeak_ng_InitializeOutput(ENOUTPUT_MODE_SYNCHRONOUS, 0, nullptr);
    const int rate = espeak_ng_GetSampleRate();
    if (status != ENS_OK || rate < 1) {
        engine.state = EspeakEngine::State::Failed;
        return "espeak-ng could not prepare its audio output: " + status_message(status);
    }
    espeak_SetSynthCallback(synth_callback);
    engine.state = EspeakEngine::State::Ready;
    engine.data_dir = data_dir;
    engine.sample_rate = rate;
    // An empty name matches no real voice, so the next select_voice() really asks espeak-ng.
    engine.voice.clear();
    return {};
}

// Selects the voice unless espeak-ng has it already. Caller holds the lock; the engine runs.
bool select_voice(EspeakEngine& engine, const std::string& voice) {
    if (engine.voice == voice) return true;
    if (espeak_ng_SetVoiceByName(voice.c_str()) != ENS_OK) {
        engine.voice.clear();  // unknown what is selected after a failure
        return false;
    }
    engine.voice = voice;
    return true;
}

// Turns a factor, where 1 is normal, into espeak-ng's scale. For pitch, 1.5 gives 75, 3 gives 150
// and is cut to 100, and -1 gives -50 and is raised to 0. NaN and infinity count as 1.
int scaled(float factor, int normal, int low, int high) {
    if (!std::isfinite(factor)) factor = 1.0f;
    return std::clamp(static_cast<int>(std::lround(static_cast<double>(factor) * normal)), low, high);
}

}  // namespace

EspeakSpeech::EspeakSpeech(engine::Mixer& mixer, std::filesystem::path data_dir, float volume)
    : mixer_(mixer), data_dir_(std::move(data_dir)), volume_(volume), shared_(std::make_shared<Shared>()) {}

// The worker uses this object's members, so it has to be ended before they are destroyed.
EspeakSpeech::~EspeakSpeech() {
    shutdown();
}

// --- main-thread side ---

void EspeakSpeech::initialise() {
    if (initialise_called_) return;
    initialise_called_ = true;
    start_worker();
}

void EspeakSpeech::start_engine(std::string /*engine_name*/) {
    start_worker();
    // The answer comes later as an init notice, after the worker has tried to load the engine.
    push_request(Request(Request::Kind::StartEngine));
}

void EspeakSpeech::set_locale(int locale) {
    Request r(Request::Kind::SetLocale);
    r.locale = locale;
    push_request(std::move(r));
}

void EspeakSpeech::set_pitch(float pitch) {
    Request r(Request::Kind::SetPitch);
    r.value = pitch;
    push_request(std::move(r));
}

void EspeakSpeech::set_speech_rate(float rate) {
    Request r(Request::Kind::SetRate);
    r.value = rate;
    push_request(std::move(r));
}

void EspeakSpeech::speak(std::string text, std::string utterance_id) {
    Shared& s = *shared_;
    {
        std::lock_guard lock(s.mutex);
        if (s.worker_running && !s.quit) {
            Request r(Request::Kind::Speak);
            r.text = std::move(text);
            r.id = utterance_id;
            r.serial = s.next_serial++;
            // Pending from the moment it is queued, so is_speaking() is true before any sound is
            // made.
            s.pending.insert(r.serial);
            s.queue.push_back(std::move(r));
            s.wake.notify_all();
            return;
        }
    }
    // Sent on the caller's thread after the mutex is released, so a listener may call back into
    // this object.
    s.notices.notify_error(utterance_id);  // nothing would ever speak it
}

bool EspeakSpeech::is_speaking() const {
    std::lock_guard lock(shared_->mutex);
    return !shared_->pending.empty();
}

void EspeakSpeech::stop() {
    Shared& s = *shared_;
    std::shared_ptr<engine::StreamVoice> stream;
    {
        std::lock_guard lock(s.mutex);
        // Marks every serial handed out so far as stopped. If next_serial is 8, utterances up to 7
        // are dropped wherever they are, while the next speak() gets 8 and is unaffected.
        s.stopped_through = s.next_serial - 1;
        // Locale, pitch, rate and engine-start requests stay queued and still take effect.
        std::erase_if(s.queue, [](const Request& r) { return r.kind == Request::Kind::Speak; });
        s.pending.clear();
        s.playing = 0;
        stream = std::move(s.stream);
        s.wake.notify_all();
    }
    if (stream) stream->cancel();
}

bool EspeakSpeech::is_initialised() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->initialised;
}

bool EspeakSpeech::voice_data_available() const {
    std::unique_lock lock(shared_->mutex);
    // Blocks while a running worker is still loading the engine. Without a worker it returns the
    // last known answer at once.
    shared_->engine_checked_cv.wait(lock,
                                    [this] { return !shared_->worker_running || shared_->engine_checked; });
    return shared_->voice_data;
}

void EspeakSpeech::shutdown() {
    stop();
    {
        std::lock_guard lock(shared_->mutex);
        // The worker clears quit as it ends. Set with no worker running, it would stay set and
        // make the next worker stop at once.
        if (shared_->worker_running) shared_->quit = true;
        shared_->wake.notify_all();
    }
    // From inside a notice the worker cannot be joined; it ends after that notice.
    if (worker_.joinable() && worker_.get_id() != std::this_thread::get_id()) worker_.join();
}

void EspeakSpeech::register_broadcasts() {
    std::lock_guard lock(shared_->mutex);
    shared_->broadcasts = true;
}

void EspeakSpeech::unregister_broadcasts() {
    std::lock_guard lock(shared_->mutex);
    shared_->broadcasts = false;
}

bool EspeakSpeech::broadcasts_registered() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->broadcasts;
}

int EspeakSpeech::subscribe(engine::SpeechListener listener) {
    return shared_->notices.subscribe(std::move(listener));
}
void EspeakSpeech::unsubscribe(int token) {
    shared_->notices.unsubscribe(token);
}

std::string EspeakSpeech::engine_error() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->engine_error;
}

// Length of the last utterance synthesised to its end; stopped and failed ones leave the earlier
// value.
double EspeakSpeech::last_utterance_seconds() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->last_seconds;
}

void EspeakSpeech::start_worker() {
    {
        std::lock_guard lock(shared_->mutex);
        if (shared_->worker_running) return;
        // Set before the thread exists, so that speak() accepts text at once and a second call
        // does not start another worker.
        shared_->worker_running = true;
        shared_->engine_checked = false;
    }
    // Assigning to a std::thread that is still joinable would terminate the program.
    if (worker_.joinable()) worker_.join();  // one that ended by itself
    worker_ = std::thread([this] {
        run_worker();
        // Resets everything under one lock so a later start_worker() begins afresh. Requests still
        // queued are dropped, and anyone waiting in voice_data_available() is woken.
        std::lock_guard lock(shared_->mutex);
        shared_->worker_running = false;
        shared_->quit = false;
        shared_->engine_checked = false;
        shared_->queue.clear();
        shared_->engine_checked_cv.notify_all();
    });
}

void EspeakSpeech::push_request(Request request) {
    std::lock_guard lock(shared_->mutex);
    // Without a worker the request stays queued until one starts, so settings may be made
    // beforehand.
    shared_->queue.push_back(std::move(request));
    shared_->wake.notify_all();
}

// --- worker ---

void EspeakSpeech::run_worker() {
    load_engine();
    Shared& s = *shared_;
    for (;;) {
        Request r;
        {
            std::unique_lock lock(s.mutex);
            s.wake.wait(lock, [&s] { return s.quit || !s.queue.empty(); });
            // Quitting comes before any requests still in the queue.
            if (s.quit) return;
            r = std::move(s.queue.front());
            s.queue.pop_front();
        }
        switch (r.kind) {
            case Request::Kind::StartEngine: {
                bool ready = false;
                {
                    std::lock_guard lock(s.mutex);
                    ready = s.engine_ready;
                    s.initialised = true;  // before the notice, so its listeners see it
                }
                s.notices.notify_init(ready ? engine::kSpeechSuccess : engine::kSpeechError);
                break;
            }
            case Request::Kind::SetLocale:
                apply_locale(r.locale);
                break;
            case Request::Kind::SetPitch:
                // Read in speak_now() on this same thread, so no lock is needed. The change
                // applies to utterances queued after it.
                pitch_ = scaled(r.value, kNormalPitch, kMinPitch, kMaxPitch);
                break;
            case Request::Kind::SetRate:
                rate_ = scaled(r.value, espeakRATE_NORMAL, espeakRATE_MINIMUM, espeakRATE_MAXIMUM);
                break;
            case Request::Kind::Speak:
                speak_now(r);
                break;
        }
    }
}

void EspeakSpeech::load_engine() {
    EspeakEngine& engine = espeak_engine();
    std::string error;
    bool voice = false;
    {
        std::lock_guard lock(engine.mutex);
        error = load_espeak(engine, data_dir_);
        // A missing voice is not an engine error: engine_error stays empty and voice_data is
        // false.
        voice = error.empty() && select_voice(engine, voice_);
    }
    std::lock_guard lock(shared_->mutex);
    shared_->engine_ready = error.empty();
    shared_->engine_error = error;
    shared_->voice_data = voice;
    shared_->engine_checked = true;
    shared_->engine_checked_cv.notify_all();
}

void EspeakSpeech::apply_locale(int locale) {
    bool ok = false;
    {
        std::lock_guard lock(shared_->mutex);
        ok = shared_->engine_ready && locale == engine::kLocaleUsEnglish;
    }
    if (ok) {
        EspeakEngine& engine = espeak_engine();
        std::lock_guard lock(engine.mutex);
        ok = select_voice(engine, kUsEnglishVoice);
    }
    if (ok) {
        // Changed only on success, so a refused locale leaves the earlier voice in use.
        voice_ = kUsEnglishVoice;
        std::lock_guard lock(shared_->mutex);
        shared_->voice_data = true;
    }
    shared_->notices.notify_locale_changed(ok ? engine::kSpeechSuccess : engine::kSpeechError);
}

void EspeakSpeech::fail_utterance(const Request& request) {
    {
        std::lock_guard lock(shared_->mutex);
        if (shared_->stopped_through >= request.serial) return;  // stopped: no notice
        shared_->pending.erase(request.serial);
        // An utterance that fails before its stream is opened is not the playing one, and then
        // this state is left alone.
        if (shared_->playing == request.serial) {
            shared_->playing = 0;
            shared_->stream.reset();
        }
        shared_->wake.notify_all();
    }
    shared_->notices.notify_error(request.id);
}

void EspeakSpeech::speak_now(const Request& request) {
    Shared& s = *shared_;
    const std::uint64_t serial = request.serial;
    bool ready = false;
    {
        // One utterance after another: wait until the previous one has been played.
        std::unique_lock lock(s.mutex);
        // A queued utterance holds the worker here, and with it all later requests, until the
        // playing one is done, stopped or failed.
        s.wake.wait(lock, [&] { return s.quit || s.playing == 0 || s.stopped_through >= serial; });
        if (s.quit || s.stopped_through >= serial) return;
        ready = s.engine_ready;
    }
    EspeakEngine& engine = espeak_engine();
    if (!ready) {
        fail_utterance(request);
        return;
    }

    int sample_rate = 0;
    {
        std::lock_guard lock(engine.mutex);
        sample_rate = engine.sample_rate;
    }
    // The mixer may still hold the callback when this object is gone; a weak pointer lets it then
    // do nothing.
    std::weak_ptr<Shared> weak = shared_;
    const std::string id = request.id;
    // The audio side: the mixer calls this in the mix() that plays the last sample.
    auto on_played = [weak, serial, id] {
        std::shared_ptr<Shared> shared = weak.lock();
        if (!shared) return;
        {
            std::lock_guard lock(shared->mutex);
            if (shared->stopped_through >= serial) return;
            // Removed before the done notice, so a listener asking is_speaking() no longer counts
            // this utterance.
            shared->pending.erase(serial);
        }
        shared->notices.notify_done(id);
        // Only now may the next utterance start: its start notice comes after this done.
        std::lock_guard lock(shared->mutex);
        // A done listener may have called stop() and speak(), letting a newer utterance take over.
        // If 8 has just ended and 9 is now playing, 9 must keep its stream.
        if (shared->playing == serial) {
            shared->playing = 0;
            shared->stream.reset();
        }
        shared->wake.notify_all();
    };
    std::shared_ptr<engine::StreamVoice> stream = mixer_.open_stream(sample_rate, volume_, on_played, engine::Mixer::MasterVolume::Ignored);
    {
        std::lock_guard lock(s.mutex);
        // stop() may have run while the stream was being opened. It could not find that stream in
        // Shared, so it is cancelled here.
        if (s.quit || s.stopped_through >= serial) {
            stream->cancel();
            return;
        }
        s.playing = serial;
        s.stream = stream;
    }

    std::size_t samples = 0;
    bool started = false;
    const SampleSink sink = [&](const short* data, int count) {
        {
            // Checked for each block, so a stop takes effect at the next block. Shared's mutex is
            // taken here inside the engine's; taking them the other way round elsewhere could
            // deadlock.
            std::lock_guard lock(s.mutex);
            if (s.quit || s.stopped_through >= serial) return false;
        }
        stream->push(data, static_cast<std::size_t>(count));
        samples += static_cast<std::size_t>(count);
        if (!started) {
            started = true;
            // Sent once, after the first samples are in the stream. Shared's mutex is free here,
            // so a listener can call stop().
            s.notices.notify_start(id);
        }
        return true;
    };
    espeak_ng_STATUS status = ENS_OK;
    {
        std::lock_guard lock(engine.mutex);
        // Voice, rate and pitch belong to the whole process and another EspeakSpeech may have
        // changed them, so they are set again for each utterance. The last argument, 0, makes the
        // values absolute.
        if (!select_voice(engine, voice_)) {
            status = ENS_VOICE_NOT_FOUND;
        } else {
            espeak_ng_SetParameter(espeakRATE, rate_, 0);
            espeak_ng_SetParameter(espeakPITCH, pitch_, 0);
            engine.sink = &sink;
            // The size includes the closing zero: "Hi" is passed as 3 bytes.
            status = espeak_ng_Synthesize(request.text.c_str(), request.text.size() + 1, 0, POS_CHARACTER, 0,
                                          espeakCHARS_UTF8, nullptr, nullptr);
            engine.sink = nullptr;
        }
    }
    {
        std::lock_guard lock(s.mutex);
        if (s.quit || s.stopped_through >= serial) {
            stream->cancel();  // stop() has settled the rest
            return;
        }
    }
    if (status != ENS_OK) {
        stream->cancel();
        fail_utterance(request);
        return;
    }
    if (!started) s.notices.notify_start(id);  // nothing audible, still a start before the done
    {
        std::lock_guard lock(s.mutex);
        // 44100 samples at a rate of 22050 give 2 seconds. Stored before finish(), so a done
        // listener can already read it. Loading has made sure the rate is at least 1.
        s.last_seconds = static_cast<double>(samples) / sample_rate;
    }
    // No more samples will come. The worker moves on while the sound still plays, and on_played
    // settles the utterance later.
    stream->finish();
}

}  // namespace platform
