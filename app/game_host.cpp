/*
 * Builds what a running game needs and ties it together: the constructor opens the store and the
 * log, picks a speech service, hands them to a new World as raw pointers and loads the game into
 * it. Start-up messages and later save problems pass through notice, which keeps, prints and logs
 * them.
 */
#include "app/game_host.hpp"

#include <cstdio>

#include "engine/services/speech.hpp"
#include "platform/prefs/sqlite_prefs.hpp"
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

platform::OpenedPrefs open_prefs(const platform::DataFolder& folder) {
    if (folder.writable()) return platform::open_player_prefs(folder.path());
    return platform::read_player_prefs(folder.path(), folder.reason());
}

}  // namespace

// Members are built in the order the header declares them, so mixer_ exists before speech_ takes
// it. The analytics clock checks world_ because the World is only made in the body; until then the
// time is 0.0.
GameHost::GameHost(const Options& options, const HostSettings& settings, const platform::DataFolder& folder)
    : data_dir_(folder.path()),
      prefs_(open_prefs(folder)),
      speech_(make_speech(settings.speech, mixer_)),
      // Nothing goes into a folder that is not ours to write; the player has been told once.
      analytics_(
          folder.writable() ? data_dir_ / "analytics.jsonl" : std::filesystem::path(),
          [this] { return world_ ? world_->time() : 0.0; },
          [this](const std::string& line) { notice(line); }) {
    // Calls say and not notice, which would write to the same log that has just failed.
    log_.set_file_failure_handler([](const std::string& line) { say(line); });
    if (folder.writable() && !log_.open_file(data_dir_ / "alibi.log")) say(log_.file_error());
    // Comes after the log is opened, so that these lines can reach the file too.
    for (const std::string& line : prefs_.notices) notice(line);
    if (auto* store = dynamic_cast<platform::SqlitePrefs*>(prefs_.store.get())) {
        store->set_save_listener({
            [this](const std::string& line) {
                notice(line);
                show_save_problem();
            },
            [this] {
                notice("Progress is being saved again.");
                show_save_problem();
            },
        });
    }
    engine::Services services;
    services.prefs = prefs_.store.get();
    services.log = &log_;
    services.mixer = &mixer_;
    services.speech = speech_.get();
    services.analytics = &analytics_;
    services.haptics = settings.haptics;
    world_ = std::make_unique<engine::World>(services, settings.clock, options.seed);
    load_game(*world_, player_notices_);
}

GameHost::~GameHost() {
    // Runs while the members still exist: a save may call the listener, which uses the log and
    // player_notices_.
    prefs_.store->flush();
}

void GameHost::notice(const std::string& line) {
    notices_.push_back(line);
    say(line);
    log_.write(line);
}

void GameHost::show_save_problem() {
    player_notices_.save_problem(prefs_.store->unsaved_reason());
}

}  // namespace app
