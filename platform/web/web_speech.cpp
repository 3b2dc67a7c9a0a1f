/*
 * Speaks text through the browser's speechSynthesis and turns its callbacks into the notices that
 * listeners subscribe to. speak() files the utterance id under a fresh serial and passes that
 * serial to JavaScript; events come back through an exported C function and g_speech to
 * utterance_event(). The pending_ map decides what is reported: a serial still in it gets its
 * notice, and one that was stopped or has already ended is ignored.
 */
#include "platform/web/web_speech.hpp"

#include <emscripten.h>

#include <algorithm>

namespace platform {

namespace {

WebSpeech* g_speech = nullptr;  // the browser's callbacks reach the service through this

EM_JS(int, js_speech_voices, (), {
    if (!("speechSynthesis" in window)) return 0;
    var voices = window.speechSynthesis.getVoices();
    return voices ? voices.length : 0;
});

// Calls _alibi_speech_checked(has_voice) once the voices are listed or after wait_ms.
EM_JS(void, js_speech_check, (int wait_ms), {
    var done = false;
    function report() {
        // The voiceschanged event and the timer can both get here; the first one answers.
        if (done) return;
        done = true;
        var n = "speechSynthesis" in window ? window.speechSynthesis.getVoices().length : 0;
        Module._alibi_speech_checked(n > 0 ? 1 : 0);
    }
    if (!("speechSynthesis" in window)) { setTimeout(report, 0); return; }
    if (window.speechSynthesis.getVoices().length > 0) { setTimeout(report, 0); return; }
    window.speechSynthesis.addEventListener("voiceschanged", report, {once: true});
    setTimeout(report, wait_ms);
});

// Events of an utterance the service has stopped are dropped on the C++ side.
EM_JS(void, js_speech_speak, (int serial, const char* text, float pitch, float rate, int bound_ms), {
    var ended = false;
    function tell(kind) {
        // The timer for the bound is not cancelled when speech ends, so it still fires later and
        // is dropped here.
        if (ended) return;
        if (kind !== 0) ended = true;
        Module._alibi_speech_event(serial, kind);
    }
    var u = new SpeechSynthesisUtterance(UTF8ToString(text));
    var voices = window.speechSynthesis.getVoices();
    var voice = voices.find(function(v) { return v.lang === "en-US"; }) ||
                voices.find(function(v) { return /^en/.test(v.lang); });
    if (voice) u.voice = voice;
    u.lang = "en-US";
    u.pitch = Math.max(0, Math.min(2, pitch));
    u.rate = Math.max(0.1, Math.min(10, rate));
    u.onstart = function() { tell(0); };
    u.onend = function() { tell(1); };
    u.onerror = function() { tell(2); };
    setTimeout(function() { tell(2); }, bound_ms);
    window.speechSynthesis.speak(u);
});

EM_JS(void, js_speech_stop, (), {
    if ("speechSynthesis" in window) window.speechSynthesis.cancel();
});

// Characters, not bytes: a UTF-8 continuation byte belongs to the character before it.
size_t characters(const std::string& text) {
    // For "é", bytes C3 A9, only C3 is counted: A9 & C0 is 80, which marks a continuation byte.
    return static_cast<size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void alibi_speech_checked(int has_voice) {
    if (g_speech) g_speech->engine_checked(has_voice != 0);
}

extern "C" EMSCRIPTEN_KEEPALIVE void alibi_speech_event(int serial, int kind) {
    if (g_speech) g_speech->utterance_event(serial, kind);
}

WebSpeech::WebSpeech() { g_speech = this; }

WebSpeech::~WebSpeech() {
    stop();
    // A newer instance may have taken the pointer over, and then it must keep it.
    if (g_speech == this) g_speech = nullptr;
}

void WebSpeech::initialise() {}

void WebSpeech::start_engine(std::string) {
    // The listener is in place by now; what the browser says about its voices follows.
    shut_down_ = false;
    // The answer reaches engine_checked() after this returns, even if voices are already listed,
    // because report() runs only from a timer or an event.
    js_speech_check(1500);
}

void WebSpeech::engine_checked(bool has_voice) {
    // This means that the check has finished, not that a voice was found. It is set before the
    // notice so that a listener asking is_initialised() gets true.
    initialised_ = true;
    notices_.notify_init(has_voice ? engine::kSpeechSuccess : engine::kSpeechError);
}

void WebSpeech::set_locale(int locale) {
    const bool ok = locale == engine::kLocaleUsEnglish && voice_data_available();
    notices_.notify_locale_changed(ok ? engine::kSpeechSuccess : engine::kSpeechError);
}

void WebSpeech::set_pitch(float pitch) { pitch_ = pitch; }

void WebSpeech::set_speech_rate(float rate) { rate_ = rate; }

void WebSpeech::speak(std::string text, std::string utterance_id) {
    if (shut_down_ || !voice_data_available()) {
        // Nothing could ever speak it.
        notices_.notify_error(utterance_id);
        return;
    }
    const int serial = next_serial_++;
    // Filed before the browser is called, so that an event for this serial finds its id.
    pending_[serial] = utterance_id;
    // Twenty characters give 5 + 20 * 0.15 = 8 seconds, counted from this call and not from the
    // first sound.
    const double bound = kBoundSeconds + kBoundPerCharacterSeconds * static_cast<double>(characters(text));
    js_speech_speak(serial, text.c_str(), pitch_, rate_, static_cast<int>(bound * 1000.0));
}

void WebSpeech::utterance_event(int serial, int kind) {
    auto it = pending_.find(serial);
    if (it == pending_.end()) return;
    // A copy, since erasing the entry below destroys the string it holds.
    const std::string id = it->second;
    if (kind == 0) {
        notices_.notify_start(id);
        return;
    }
    // Erased before the notice, so a listener that asks is_speaking() no longer finds this
    // utterance counted.
    pending_.erase(it);
    if (kind == 1)
        notices_.notify_done(id);
    else
        notices_.notify_error(id);
}

bool WebSpeech::is_speaking() const { return !pending_.empty(); }

void WebSpeech::stop() {
    // Cleared before the browser is told, so events set off by the cancel find no serial and
    // report nothing.
    pending_.clear();
    js_speech_stop();
}

bool WebSpeech::is_initialised() const { return initialised_; }

bool WebSpeech::voice_data_available() const { return js_speech_voices() > 0; }

void WebSpeech::shutdown() {
    stop();
    shut_down_ = true;
}

}  // namespace platform
