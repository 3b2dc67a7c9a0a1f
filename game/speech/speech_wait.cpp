#include "game/speech/speech_wait.hpp"

#include "engine/prefs/prefs_store.hpp"
#include "game/core/zev_game_manager.hpp"
#include "game/speech/text_to_speech_manager.hpp"

namespace {

constexpr const char* SOUND_VOLUME = "Sound_Volume";

}  // namespace

bool SpeakLineIfSoundOn(const std::string& text) {
    TextToSpeechManager* speech = TextToSpeechManager::instance.get();
    ZEV_GameManager* game = ZEV_GameManager::instance.get();
    const engine::Component* host = speech ? static_cast<const engine::Component*>(speech) : game;
    if (!host) return false;
    if (host->prefs().get_float(SOUND_VOLUME) == 1.0f) {
        // Cleared before speaking: a service may report the end before speak() returns.
        if (game) game->isTTSRunning = false;
        if (speech && speech->SpeakOut(text)) return true;
    }
    // A line that is not spoken has nothing that would report its end: it is over now.
    if (game) game->isTTSRunning = true;
    return false;
}

bool IsSpeechWaitOver() {
    ZEV_GameManager* game = ZEV_GameManager::instance.get();
    if (!game) return true;  // no flag to wait for
    return game->isTTSRunning || game->prefs().get_float(SOUND_VOLUME) == 0.0f;
}
