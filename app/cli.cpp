#include "app/cli.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/automation.hpp"
#include "app/autoplay.hpp"
#include "app/options.hpp"
#include "content/catalogue.hpp"
#include "content/catalogue_check.hpp"
#include "content/game_scene/game_scene.hpp"
#include "engine/audio/mixer.hpp"
#include "engine/json.hpp"
#include "engine/services/debug_log.hpp"
#include "engine/services/speech.hpp"
#include "engine/world.hpp"
#include "platform/analytics/file_analytics.hpp"
#include "platform/data_dir.hpp"
#include "platform/prefs/player_prefs.hpp"
#include "platform/speech/espeak_speech.hpp"

namespace app {

namespace {

// Standard output belongs to the protocol; everything for people goes to standard error.
void say(const std::string& line) { std::fprintf(stderr, "alibi: %s\n", line.c_str()); }

// Modes the command line knows but that the game cannot serve yet.
int not_available(const std::string& sentence) {
    say(sentence);
    return 2;
}
constexpr const char* kNoWindow =
    "the windowed game is not built yet; `alibi --headless --autoplay` plays it without a window";

// The speech service of a headless run (see SpeechBackend).
std::unique_ptr<engine::SpeechService> make_speech(SpeechBackend backend, engine::Mixer& mixer) {
    if (backend == SpeechBackend::Espeak) return std::make_unique<platform::EspeakSpeech>(mixer);
    auto fake = std::make_unique<engine::RecordingSpeech>();
    fake->set_auto_reply(engine::RecordingSpeech::AutoReply::Done);
    return fake;
}

// What a headless run needs around the world: the player's store, the log, the mixer and speech.
class HeadlessGame {
public:
    explicit HeadlessGame(const Options& options)
        : data_dir_(platform::player_data_dir(options.data_dir)),
          prefs_(platform::open_player_prefs(data_dir_)),
          speech_(make_speech(options.speech, mixer_)),
          analytics_(data_dir_ / "analytics.jsonl", [this] { return world_ ? world_->time() : 0.0; },
                     [this](const std::string& notice) {
                         say(notice);
                         log_.write(notice);
                     }) {
        if (prefs_.persistent && !log_.open_file(data_dir_ / "alibi.log")) say(log_.file_error());
        for (const std::string& notice : prefs_.notices) {
            say(notice);
            log_.write(notice);
        }
        engine::Services services;
        services.prefs = prefs_.store.get();
        services.log = &log_;
        services.mixer = &mixer_;
        services.speech = speech_.get();
        services.analytics = &analytics_;
        world_ = std::make_unique<engine::World>(services, engine::ClockMode::Fixed, options.seed);
        content::register_game_scene(*world_);
        world_->load_scene_now(content::kGameSceneName);
    }
    ~HeadlessGame() { prefs_.store->flush(); }
    engine::World& world() { return *world_; }

private:
    std::filesystem::path data_dir_;
    platform::OpenedPrefs prefs_;
    engine::DebugLog log_;
    // The world goes first: its speech manager shuts the service down on the way.
    engine::Mixer mixer_;
    std::unique_ptr<engine::SpeechService> speech_;
    platform::FileAnalytics analytics_;
    std::unique_ptr<engine::World> world_;
};

int run_headless_automation(const Options& options) {
    HeadlessGame game(options);
    AutomationSession session(game.world());
    session.run(std::cin, std::cout);
    return 0;
}

int run_headless_autoplay(const Options& options) {
    HeadlessGame game(options);
    AutoplayResult result = run_autoplay(game.world(), options.levels, std::cout, options.quiet);
    return result.stuck ? 1 : 0;
}

// The whole file, or a plain sentence saying why it cannot be read.
bool read_text_file(const std::string& path, std::string& text, std::string& why) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) {
        why = "it is a folder";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        why = std::strerror(errno);
        return false;
    }
    std::ostringstream buffer;
    buffer << in.rdbuf();
    if (in.bad()) {
        why = "reading it failed";
        return false;
    }
    text = buffer.str();
    return true;
}

}  // namespace

int validate_content(const std::optional<std::string>& file, std::ostream& out, std::ostream& err) {
    std::string text;
    if (file) {
        std::string why;
        if (!read_text_file(*file, text, why)) {
            err << "alibi: cannot read the level catalogue " << *file << ": " << why << "\n";
            return 2;
        }
    } else {
        text = std::string(content::shipped_catalogue_text());
    }
    std::vector<content::CatalogueProblem> problems = content::check_catalogue(text);
    if (!problems.empty()) {
        for (const auto& p : problems) out << content::format_problem(p) << "\n";
        return 1;
    }
    // Clean means the document parsed into an object with a list of levels.
    size_t levels = engine::parse_json(text).value->at("levelInfos").size();
    out << "ok: " << levels << " levels\n";
    return 0;
}

int run_cli(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    ParsedOptions parsed = parse_options(args);
    if (!parsed.error.empty()) {
        say(parsed.error);
        std::fputs(usage_text().c_str(), stderr);
        return 2;
    }
    const Options& o = parsed.options;
    switch (o.mode) {
        case Mode::Help: std::fputs(usage_text().c_str(), stdout); return 0;
        case Mode::Automation:
            if (!o.headless) return not_available(kNoWindow);
            return run_headless_automation(o);
        case Mode::Autoplay: return run_headless_autoplay(o);
        case Mode::ValidateContent: return validate_content(o.content_file, std::cout, std::cerr);
        case Mode::Window: return not_available(kNoWindow);
    }
    return 2;
}

}  // namespace app
