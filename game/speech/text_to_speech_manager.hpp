#pragma once
// Speaks the interrogation's lines through the device's speech service and
// reports the end of each utterance through ZEV_GameManager::isTTSRunning,
// a flag the two managers share (SpeechDoneFlag). The optional labels show
// what the service is doing.
//
// Notices come on the service's own thread: there the handlers only queue
// their main-thread part on the dispatcher and, for done and error, set the
// shared flag. Once this manager is destroyed they do neither.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/component.hpp"
#include "engine/json.hpp"
#include "engine/ref.hpp"
#include "engine/routine.hpp"
#include "engine/ui/graphic.hpp"
#include "game/speech/speech_done_flag.hpp"

namespace engine {
class MainThreadDispatcher;
class SpeechService;
}  // namespace engine

class TextToSpeechManager : public engine::Component {
public:
    using LabelRef = engine::Ref<engine::Label>;

    // The device-utilities service. A desktop has no beep to un-mute and leaves the media volume
    // to the system mixer, so every call is accepted and changes nothing.
    class DeviceUtilities {
    public:
        static DeviceUtilities* Obtain();
        void SetDebugLogging(bool) {}
        void UnMuteBeep() {}
        void RaiseMusicVolume(int32_t) {}
    };

    static inline engine::Ref<TextToSpeechManager> instance;

    static constexpr const char* TAG = "[TextToSpeechDemo]: ";
    LabelRef statusText;
    LabelRef ttsDataActivityStatusText;
    LabelRef localeText;
    LabelRef pitchText;
    LabelRef speechRateText;
    LabelRef volumeText;
    LabelRef statuss;  // needed wherever statusText is bound
    engine::SpeechService* textToSpeechPlugin = nullptr;
    float waitingInterval = 0.5f;
    engine::MainThreadDispatcher* dispatcher = nullptr;
    DeviceUtilities* utilsPlugin = nullptr;
    std::string ttsEngine = "com.google.android.tts";

    // Every utterance goes out under this one id; the notices carry it back.
    static constexpr const char* UTTERANCE_ID = "test-utteranceId";
    // The engine is started this long after the scene starts.
    static constexpr double START_ENGINE_DELAY = 0.5;
    // An utterance with no done (or error) notice after this long counts as finished:
    // max(minimum, base + per character * characters).
    static constexpr double SPEECH_WAIT_BASE_SECONDS = 3.0;
    static constexpr double SPEECH_WAIT_PER_CHARACTER_SECONDS = 0.12;
    static constexpr double SPEECH_WAIT_MINIMUM_SECONDS = 4.0;
    static double SpeechWaitBound(const std::string& text);

    TextToSpeechManager();
    // Scene bindings and settings are copied; handles and subscriptions are not.
    TextToSpeechManager(const TextToSpeechManager& other);

    // Speaks the text when the service is initialised. True when the utterance went to the
    // service (callers may ignore it; SpeakLineIfSoundOn relies on it).
    bool SpeakOut(const std::string& _speakTxt);
    bool IsSpeaking() const;
    void Stop();
    void SpeakUsingAvailableLocaleOnDevice();
    void UpdateVolume(int32_t volume);

    void DelayStartTTSEngine();
    void AddEventListener();
    void RemoveEventListener();
    void CheckTTSDataActivity();

    // Main-thread parts of the five notices.
    void OnInit(int32_t status);
    void OnSetLocale(int32_t status);
    void OnStartSpeech(const std::string& utteranceId);
    void OnDoneSpeech(const std::string& utteranceId);
    void OnErrorSpeech(const std::string& utteranceId);

    void UpdateStatus(const std::string& _status);
    void UpdateLocale(int32_t locale);
    void UpdatePitch(float pitch);
    void UpdateSpeechRate(float rate);

    // The flag the registered game manager shares with this manager (its isTTSRunning).
    const SpeechDoneFlag& SpeechDone() const { return done_; }

    void describe_state(engine::Json& out) const override;
    void on_application_pause(bool paused) override;

protected:
    void awake() override;
    void start() override;
    void on_destroy() override;

private:
    // Shows the last event for waitingInterval, then "Waiting...".
    void ArmWaitingFallback();
    void EndSpeechWaitIfUnanswered(uint64_t generation, double bound);

    // The done flag the registered game manager joins, and whether this manager lives, as the
    // notice handlers see them.
    SpeechDoneFlag done_;
    std::shared_ptr<std::atomic<bool>> alive_ = std::make_shared<std::atomic<bool>>(true);
    int listenerToken_ = 0;
    bool listening_ = false;
    engine::TaskId waitingFallback_{};
    uint64_t speechGeneration_ = 0;  // one per utterance accepted by SpeakOut
};
