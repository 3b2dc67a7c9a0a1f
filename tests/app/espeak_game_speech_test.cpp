// The game's speech path with the real service: a line spoken through the speech wait is
// synthesised by espeak-ng, played by the headless mixer on the simulated clock, and ends the
// wait with its done notice when its last sample has been played.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "engine/audio/mixer.hpp"
#include "engine/prefs/memory_prefs.hpp"
#include "engine/services/debug_log.hpp"
#include "engine/world.hpp"
#include "game/core/zev_game_manager.hpp"
#include "game/speech/speech_wait.hpp"
#include "game/speech/text_to_speech_manager.hpp"
#include "platform/speech/espeak_speech.hpp"

namespace {

constexpr auto kHangGuard = std::chrono::seconds(60);

// Steps frames until `done` holds; false if a minute of real time passes first.
template <class Pred>
bool step_until(engine::World& world, Pred done) {
    const auto give_up = std::chrono::steady_clock::now() + kHangGuard;
    while (!done()) {
        if (std::chrono::steady_clock::now() > give_up) return false;
        world.step();
        std::this_thread::yield();
    }
    return true;
}

TEST(EspeakGameSpeech, ALineEndsItsWaitWhenItsAudioHasPlayed) {
    TextToSpeechManager::instance.reset();
    ZEV_GameManager::instance.reset();
    engine::Mixer mixer;
    platform::EspeakSpeech speech(mixer);
    engine::DebugLog log;
    engine::MemoryPrefs prefs;
    prefs.set_float("Sound_Volume", 1.0f);
    engine::Services services;
    services.mixer = &mixer;
    services.speech = &speech;
    services.log = &log;
    services.prefs = &prefs;
    engine::World world(services);
    ZEV_GameManager* game = world.create("ZEV_GameManager")->add<ZEV_GameManager>();
    world.create("TextToSpeechManager")->add<TextToSpeechManager>();

    const auto has_line = [&log](const std::string& part) {
        auto lines = log.all();
        return std::any_of(lines.begin(), lines.end(),
                           [&](const std::string& l) { return l.find(part) != std::string::npos; });
    };
    ASSERT_TRUE(step_until(world, [&] { return has_line("OnInit status: "); })) << "no init notice";
    if (!has_line("OnInit status: 1"))
        GTEST_SKIP() << "espeak-ng does not run here: " << speech.engine_error();

    const std::string line = "Where were you last night?";
    ASSERT_TRUE(SpeakLineIfSoundOn(line));
    EXPECT_FALSE(game->isTTSRunning);
    // Let the worker finish the synthesis before the clock moves, so that the simulated time
    // below is the length of the audio and not how long the worker took.
    const auto give_up = std::chrono::steady_clock::now() + kHangGuard;
    while (speech.last_utterance_seconds() == 0.0 && std::chrono::steady_clock::now() < give_up)
        std::this_thread::yield();
    const double audio = speech.last_utterance_seconds();
    ASSERT_GT(audio, 0.3);

    const double spoken_at = world.time();
    ASSERT_TRUE(step_until(world, [] { return IsSpeechWaitOver(); }));
    const double waited = world.time() - spoken_at;
    EXPECT_GE(waited, audio - 1.0 / 60);
    EXPECT_LE(waited, audio + 2.0 / 60);
    EXPECT_LT(waited, TextToSpeechManager::SpeechWaitBound(line));  // the done notice, not the bound
    world.step();
    EXPECT_TRUE(has_line("[TextToSpeechDemo]: OnStartSpeech utteranceId: test-utteranceId"));
    EXPECT_TRUE(has_line("[TextToSpeechDemo]: OnDoneSpeech utteranceId: test-utteranceId"));
    EXPECT_FALSE(has_line("no end of speech"));
}

}  // namespace
