#pragma once
// Text to speech through the browser's speech synthesis (the Web Speech API), behind the
// same service as espeak-ng on the desktop. Notices come on the page's thread, from the
// browser's utterance events.
//
// Every wait ends: with no speech synthesis or no voice, on_init reports kSpeechError and
// each utterance reports on_error at once; an utterance whose end the browser never
// reports (some report none for a voice that cannot play) is ended with on_error after a
// bound that grows with its length. A stopped utterance reports nothing.

#include <cstdint>
#include <map>
#include <string>

#include "engine/services/speech.hpp"

namespace platform {

class WebSpeech final : public engine::SpeechService {
public:
    // Longest an utterance may go without an end notice: base + per character.
    static constexpr double kBoundSeconds = 5.0;
    static constexpr double kBoundPerCharacterSeconds = 0.15;

    WebSpeech();
    ~WebSpeech() override;
    WebSpeech(const WebSpeech&) = delete;
    WebSpeech& operator=(const WebSpeech&) = delete;

    // Nothing to load: the browser's speech is there or not.
    void initialise() override;
    // on_init follows once the browser has listed its voices (they load late), or after a
    // short wait for them: kSpeechSuccess with a voice, kSpeechError without.
    void start_engine(std::string engine_name) override;
    void set_locale(int locale) override;
    void set_pitch(float pitch) override;
    void set_speech_rate(float rate) override;
    void speak(std::string text, std::string utterance_id) override;
    bool is_speaking() const override;
    void stop() override;
    bool is_initialised() const override;
    bool voice_data_available() const override;
    void shutdown() override;
    void register_broadcasts() override { broadcasts_ = true; }
    void unregister_broadcasts() override { broadcasts_ = false; }
    int subscribe(engine::SpeechListener listener) override { return notices_.subscribe(std::move(listener)); }
    void unsubscribe(int token) override { notices_.unsubscribe(token); }

    // From the page's callbacks.
    void engine_checked(bool has_voice);
    // kind: 0 started, 1 ended, 2 failed.
    void utterance_event(int serial, int kind);

private:
    engine::SpeechNotices notices_;
    bool initialised_ = false;
    bool shut_down_ = false;
    bool broadcasts_ = false;
    float pitch_ = 1.0f, rate_ = 1.0f;
    int next_serial_ = 1;
    std::map<int, std::string> pending_;  // serial -> utterance id, not yet ended, failed or stopped
};

}  // namespace platform
