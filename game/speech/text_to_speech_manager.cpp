/*
 * Runs the world's speech service for the game and reports its progress through labels, the log
 * and a done flag. start() initialises the service and schedules DelayStartTTSEngine, which
 * subscribes and then starts the engine; a successful OnInit sets locale, pitch and rate. SpeakOut
 * hands over a text and sets a time limit for it. The service's handlers queue their label and log
 * work for the main thread but set the done flag directly, and the time limit sets it if no end is
 * reported.
 */
#include "game/speech/text_to_speech_manager.hpp"

#include <algorithm>
#include <atomic>

#include "engine/float_text.hpp"
#include "engine/game_object.hpp"
#include "engine/services/dispatcher.hpp"
#include "engine/services/speech.hpp"
#include "engine/world.hpp"
#include "game/core/zev_game_manager.hpp"

namespace {

std::string ShortestDecimal(float value) { return engine::float_text(value); }

std::string LocaleName(int32_t locale) {
    if (locale == engine::kLocaleUsEnglish) return "US";
    return std::to_string(locale);
}

// Characters, not bytes: a UTF-8 continuation byte is part of the character before it.
size_t CharacterCount(const std::string& text) {
    // "é" is stored as C3 A9: C3 masked with C0 gives C0 and counts, A9 gives 80 and does not, so
    // the letter adds one.
    return static_cast<size_t>(std::count_if(
        text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

}  // namespace

TextToSpeechManager::DeviceUtilities* TextToSpeechManager::DeviceUtilities::Obtain() {
    // One object shared by all callers, made on the first call and kept until the program ends;
    // callers must not delete it.
    static DeviceUtilities utilities;
    return &utilities;
}

// Grows with the length of the text but does not fall below the minimum. An empty text gets the
// larger of the base and the minimum.
double TextToSpeechManager::SpeechWaitBound(const std::string& text) {
    const double bound = SPEECH_WAIT_BASE_SECONDS +
                         SPEECH_WAIT_PER_CHARACTER_SECONDS * static_cast<double>(CharacterCount(text));
    return std::max(SPEECH_WAIT_MINIMUM_SECONDS, bound);
}

TextToSpeechManager::TextToSpeechManager() = default;

// Copies the label references and settings only. The done flag, the alive flag, the subscription
// and the timers are not taken over, so destroying a copy neither unsubscribes the original nor
// marks it as gone.
TextToSpeechManager::TextToSpeechManager(const TextToSpeechManager& other)
    : engine::Component(other),
      statusText(other.statusText),
      ttsDataActivityStatusText(other.ttsDataActivityStatusText),
      localeText(other.localeText),
      pitchText(other.pitchText),
      speechRateText(other.speechRateText),
      volumeText(other.volumeText),
      statuss(other.statuss),
      waitingInterval(other.waitingInterval),
      ttsEngine(other.ttsEngine) {}

// --- life ---

void TextToSpeechManager::awake() {
    // The first manager to wake registers itself. A later one leaves it in place and skips the
    // join below, which would otherwise tie the game manager's flag to a manager that
    // SpeakLineIfSoundOn does not use.
    if (!instance) instance = this;
    // The registered game manager hears this manager's notices; one that comes later joins in
    // its own awake.
    if (instance.get() == this && ZEV_GameManager::instance)
        ZEV_GameManager::instance->isTTSRunning.join(done_);
    dispatcher = &world().dispatcher();
    utilsPlugin = DeviceUtilities::Obtain();
    utilsPlugin->SetDebugLogging(false);
    textToSpeechPlugin = &world().speech();  // the service keeps no debug switch of its own
}

void TextToSpeechManager::start() {
    if (textToSpeechPlugin) textToSpeechPlugin->initialise();
    invoke(&TextToSpeechManager::DelayStartTTSEngine, START_ENGINE_DELAY);
}

void TextToSpeechManager::on_destroy() {
    // Unsubscribing comes first so that no new notices are asked for; the alive flag then makes a
    // handler still running on the service's thread drop its work, and only after that is the
    // service shut down.
    RemoveEventListener();
    alive_->store(false);
    if (textToSpeechPlugin) textToSpeechPlugin->shutdown();
}

void TextToSpeechManager::on_application_pause(bool paused) {
    if (!textToSpeechPlugin || !textToSpeechPlugin->is_initialised()) return;
    if (paused) {
        textToSpeechPlugin->unregister_broadcasts();
    } else {
        textToSpeechPlugin->register_broadcasts();
    }
}

void TextToSpeechManager::describe_state(engine::Json& out) const {
    out["waitingInterval"] = waitingInterval;
    out["ttsEngine"] = ttsEngine;
}

// --- engine start ---

void TextToSpeechManager::DelayStartTTSEngine() {
    // Listening before the start: an engine may report ready before start_engine returns.
    AddEventListener();
    if (textToSpeechPlugin) textToSpeechPlugin->start_engine(ttsEngine);
    CheckTTSDataActivity();
}

void TextToSpeechManager::AddEventListener() {
    // listenerToken_ has room for one subscription; a second would overwrite the token needed to
    // remove the first.
    if (!textToSpeechPlugin || listening_) return;
    // The handlers run on the service's thread and touch only what they hold: the world's
    // dispatcher (which outlives every component), the done flag and whether this manager lives.
    engine::MainThreadDispatcher* queue_to = dispatcher;
    const std::shared_ptr<const std::atomic<bool>> alive = alive_;
    const SpeechDoneFlag::State done = done_.state();
    const engine::Ref<TextToSpeechManager> self(this);
    // Queues `part` for the main thread; false once the manager is gone.
    auto queue = [queue_to, alive, self](auto part) {
        if (!alive->load() || !queue_to) return false;
        // The reference is resolved inside the queued call, because the manager may be destroyed
        // between queueing and running.
        queue_to->enqueue([self, part] {
            if (TextToSpeechManager* manager = self.get()) part(*manager);
        });
        return true;
    };
    auto finished = [done] { done->store(true); };

    engine::SpeechListener listener;
    listener.on_init = [queue](int status) { queue([status](TextToSpeechManager& m) { m.OnInit(status); }); };
    listener.on_locale_changed = [queue](int status) {
        queue([status](TextToSpeechManager& m) { m.OnSetLocale(status); });
    };
    listener.on_start = [queue](const std::string& id) {
        queue([id](TextToSpeechManager& m) { m.OnStartSpeech(id); });
    };
    // The flag is set at once on the service's thread, so a waiting line may be over before
    // OnDoneSpeech has updated the label. If the manager is gone, neither happens.
    listener.on_done = [queue, finished](const std::string& id) {
        if (queue([id](TextToSpeechManager& m) { m.OnDoneSpeech(id); })) finished();
    };
    // An utterance that failed is over as well: nothing else will end its wait.
    listener.on_error = [queue, finished](const std::string& id) {
        if (queue([id](TextToSpeechManager& m) { m.OnErrorSpeech(id); })) finished();
    };
    listenerToken_ = textToSpeechPlugin->subscribe(std::move(listener));
    listening_ = true;
}

void TextToSpeechManager::RemoveEventListener() {
    if (!listening_) return;
    // Makes a second call do nothing, so the token is handed back once per subscription.
    listening_ = false;
    if (textToSpeechPlugin) textToSpeechPlugin->unsubscribe(listenerToken_);
}

void TextToSpeechManager::CheckTTSDataActivity() {
    const bool available = textToSpeechPlugin && textToSpeechPlugin->voice_data_available();
    const std::string line =
        std::string("TTS Data Activity Status: ") + (available ? "Available" : "Not Available");
    if (ttsDataActivityStatusText) ttsDataActivityStatusText->set_text(line);
    log(TAG + line);
}

// --- notices (main-thread parts) ---

void TextToSpeechManager::OnInit(int32_t status) {
    log(std::string(TAG) + "OnInit status: " + std::to_string(status));
    if (status == engine::kSpeechSuccess) {
        UpdateStatus("init speech service successful!");
        UpdateLocale(engine::kLocaleUsEnglish);
        UpdatePitch(1.0f);
        UpdateSpeechRate(1.0f);
    } else {
        UpdateStatus("init speech service failed!");
    }
    // Runs after success and failure alike, so either message gives way to "Waiting..." after
    // waitingInterval seconds.
    ArmWaitingFallback();
}

void TextToSpeechManager::OnSetLocale(int32_t status) {
    log(std::string(TAG) + "OnSetLocale status: " + std::to_string(status));
}

void TextToSpeechManager::OnStartSpeech(const std::string& utteranceId) {
    UpdateStatus("Start Speech...");
    log(std::string(TAG) + "OnStartSpeech utteranceId: " + utteranceId);
    if (IsSpeaking()) UpdateStatus("speaking...");
}

void TextToSpeechManager::OnDoneSpeech(const std::string& utteranceId) {
    UpdateStatus("Done Speech..._1");
    log(std::string(TAG) + "OnDoneSpeech utteranceId: " + utteranceId);
    ArmWaitingFallback();
}

void TextToSpeechManager::OnErrorSpeech(const std::string& utteranceId) {
    UpdateStatus("Error Speech...");
    ArmWaitingFallback();
    log(std::string(TAG) + "OnErrorSpeech utteranceId: " + utteranceId);
}

// Restarts the countdown to "Waiting...", so only the latest notice counts. With an interval of 2
// seconds and notices at 0 and 1.5, the text changes at 3.5 and not at 2.
void TextToSpeechManager::ArmWaitingFallback() {
    cancel(waitingFallback_);
    waitingFallback_ = invoke([this] { UpdateStatus("Waiting..."); }, static_cast<double>(waitingInterval));
}

// --- labels ---

void TextToSpeechManager::UpdateStatus(const std::string& _status) {
    // Without statusText the second label is not refreshed either.
    if (!statusText) return;
    statusText->set_text("Status: " + _status);
    ZEV_GameManager* game = ZEV_GameManager::instance.get();
    // Shows the flag as it is at this moment; a later change appears only with the next status.
    if (statuss && game) statuss->set_text(game->isTTSRunning ? "True" : "False");
}

void TextToSpeechManager::UpdateLocale(int32_t locale) {
    if (!localeText) return;  // unbound: the engine keeps its own default voice
    const std::string line = "Locale: " + LocaleName(locale);
    localeText->set_text(line);
    log(TAG + line);
    if (textToSpeechPlugin) textToSpeechPlugin->set_locale(locale);
}

// As with the locale, an unbound label also keeps the value from the service, which then stays at
// its own pitch.
void TextToSpeechManager::UpdatePitch(float pitch) {
    if (!pitchText) return;
    const std::string line = "Pitch: " + ShortestDecimal(pitch);
    pitchText->set_text(line);
    log(TAG + line);
    if (textToSpeechPlugin) textToSpeechPlugin->set_pitch(pitch);
}

void TextToSpeechManager::UpdateSpeechRate(float rate) {
    if (!speechRateText) return;
    const std::string line = "Speech Rate: " + ShortestDecimal(rate);
    speechRateText->set_text(line);
    log(TAG + line);
    if (textToSpeechPlugin) textToSpeechPlugin->set_speech_rate(rate);
}

void TextToSpeechManager::UpdateVolume(int32_t volume) {
    if (!volumeText) return;
    const std::string line = "Volume: " + std::to_string(volume);
    volumeText->set_text(line);
    log(TAG + line);
    // Goes to the device utilities as music volume, unlike pitch and rate, which go to the speech
    // service.
    if (utilsPlugin) utilsPlugin->RaiseMusicVolume(volume);
}

// --- speaking ---

bool TextToSpeechManager::SpeakOut(const std::string& _speakTxt) {
    // Returning false before anything is started tells SpeakLineIfSoundOn to count the line as
    // finished.
    if (!textToSpeechPlugin || !textToSpeechPlugin->is_initialised()) return false;
    if (utilsPlugin) utilsPlugin->UnMuteBeep();
    UpdateStatus("Trying to speak...");
    log(std::string(TAG) + "SpeakOut whatToSay: " + _speakTxt + " utteranceId " + UTTERANCE_ID);
    // Numbers the utterance so that its time limit can recognise it: if this one is 5 and another
    // starts before the limit runs out, the counter is 6 and the limit for 5 does nothing.
    const uint64_t generation = ++speechGeneration_;
    const double bound = SpeechWaitBound(_speakTxt);
    textToSpeechPlugin->speak(_speakTxt, UTTERANCE_ID);
    invoke([this, generation, bound] { EndSpeechWaitIfUnanswered(generation, bound); }, bound);
    return true;
}

// Last resort for a line whose end the service does not report. It acts only if that line is still
// the latest and the flag is still clear, then sets the flag IsSpeechWaitOver() reads, just as a
// reported end would.
void TextToSpeechManager::EndSpeechWaitIfUnanswered(uint64_t generation, double bound) {
    if (generation != speechGeneration_) return;  // a later utterance has its own bound
    ZEV_GameManager* game = ZEV_GameManager::instance.get();
    if (!game || game->isTTSRunning) return;
    log(std::string(TAG) + "no end of speech after " + ShortestDecimal(static_cast<float>(bound)) +
        " s, the line counts as spoken");
    game->isTTSRunning = true;
}

bool TextToSpeechManager::IsSpeaking() const {
    return textToSpeechPlugin && textToSpeechPlugin->is_speaking();
}

// Changes neither the done flag nor the utterance number, so ending the wait is left to the
// service's notices or to the time limit set in SpeakOut.
void TextToSpeechManager::Stop() {
    if (textToSpeechPlugin) textToSpeechPlugin->stop();
}

void TextToSpeechManager::SpeakUsingAvailableLocaleOnDevice() {
    // The speech services here offer no per-country voices, so Spain's is never available.
    log(std::string(TAG) + "locale not set," + "SPAIN" + "locale is  notavailable");
}
