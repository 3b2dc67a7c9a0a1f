#include "app/game_host.hpp"

#include <cstdio>

#include "content/game_scene/game_scene.hpp"
#include "engine/services/speech.hpp"
#include "platform/data_dir.hpp"
#include "platform/speech/espeak_speech.hpp"

namespace app {

void say(const std::string& line) {
    std::fprintf(stderr, "alibi: %s\n", line.c_str());
}

namespace {

std::unique_ptr<engine::SpeechService> make_speech(SpeechBackend backend, engine::Mixer& mixer) {
    if (backend == SpeechBackend::Espeak) return std::make_unique<platform::EspeakSpeech>(mixer);
    auto fake = std::make_unique<engine::RecordingSpeech>();
    fake->set_auto_reply(engine::RecordingSpeech::AutoReply::Done);
    return fake;
}

}  // namespace

GameHost::GameHost(const Options& options, const HostSettings& settings)
    : data_dir_(platform::player_data_dir(options.data_dir)),
      prefs_(platform::open_player_prefs(data_dir_)),
      speech_(make_speech(settings.speech, mixer_)),
      analytics_(
          data_dir_ / "analytics.jsonl", [this] { return world_ ? world_->time() : 0.0; },
          [this](const std::string& line) { notice(line); }) {
    if (prefs_.persistent && !log_.open_file(data_dir_ / "alibi.log")) say(log_.file_error());
    for (const std::string& line : prefs_.notices) notice(line);
    engine::Services services;
    services.prefs = prefs_.store.get();
    services.log = &log_;
    services.mixer = &mixer_;
    services.speech = speech_.get();
    services.analytics = &analytics_;
    services.haptics = settings.haptics;
    world_ = std::make_unique<engine::World>(services, settings.clock, options.seed);
    content::register_game_scene(*world_);
    world_->load_scene_now(content::kGameSceneName);
}

GameHost::~GameHost() {
    prefs_.store->flush();
}

void GameHost::notice(const std::string& line) {
    say(line);
    log_.write(line);
}

}  // namespace app
