#pragma once
// What a running game needs around its world: the player's store, the log,
// the mixer, speech and analytics. Shared by the headless modes and the window.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/options.hpp"
#include "app/screen_notice.hpp"
#include "engine/audio/mixer.hpp"
#include "engine/services/debug_log.hpp"
#include "engine/world.hpp"
#include "platform/analytics/file_analytics.hpp"
#include "platform/data_dir.hpp"
#include "platform/prefs/player_prefs.hpp"

namespace engine {
class SpeechService;
class HapticsService;
}  // namespace engine

namespace app {

// Standard output belongs to the protocol; everything for people goes to standard error.
void say(const std::string& line);

struct HostSettings {
    engine::ClockMode clock = engine::ClockMode::Fixed;
    SpeechBackend speech = SpeechBackend::Fake;
    engine::HapticsService* haptics = nullptr;  // null: the recording fake
};

class GameHost {
public:
    // `folder` has been claimed for this run and outlives the host.
    GameHost(const Options& options, const HostSettings& settings, const platform::DataFolder& folder);
    // Flushes the player's store.
    ~GameHost();
    GameHost(const GameHost&) = delete;
    GameHost& operator=(const GameHost&) = delete;

    engine::World& world() { return *world_; }
    engine::Mixer& mixer() { return mixer_; }
    engine::DebugLog& log() { return log_; }
    // Says the line on standard error and writes it to the log.
    void notice(const std::string& line);
    // Every notice so far; right after construction, what the start-up had to tell.
    const std::vector<std::string>& notices() const { return notices_; }

private:
    // Shows, or hides, the on-screen notice for what the store says it could not save.
    void show_save_problem();

    std::vector<std::string> notices_;
    std::filesystem::path data_dir_;
    platform::OpenedPrefs prefs_;
    engine::DebugLog log_;
    // The world goes first: its speech manager shuts the service down on the way.
    engine::Mixer mixer_;
    std::unique_ptr<engine::SpeechService> speech_;
    platform::FileAnalytics analytics_;
    std::unique_ptr<engine::World> world_;
    PlayerNotices player_notices_{[this](const std::string& line) { notice(line); }};
};

}  // namespace app
