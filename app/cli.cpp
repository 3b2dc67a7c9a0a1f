#include "app/cli.hpp"

#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "app/automation.hpp"
#include "app/options.hpp"
#include "content/demo/demo_scene.hpp"
#include "engine/services/debug_log.hpp"
#include "engine/world.hpp"
#include "platform/data_dir.hpp"
#include "platform/prefs/player_prefs.hpp"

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
    "the windowed game is not built yet; for now `alibi --headless --automation` drives the demo scene";

int run_headless_automation(const Options& options) {
    std::filesystem::path data_dir = platform::player_data_dir(options.data_dir);
    platform::OpenedPrefs prefs = platform::open_player_prefs(data_dir);
    engine::DebugLog log;
    if (prefs.persistent && !log.open_file(data_dir / "alibi.log")) say(log.file_error());
    for (const std::string& notice : prefs.notices) {
        say(notice);
        log.write(notice);
    }

    engine::Services services;
    services.prefs = prefs.store.get();
    services.log = &log;
    engine::World world(services, engine::ClockMode::Fixed, options.seed);
    content::register_demo_scene(world);
    world.load_scene_now(content::kDemoSceneName);

    AutomationSession session(world);
    session.run(std::cin, std::cout);
    prefs.store->flush();
    return 0;
}

}  // namespace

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
        case Mode::Autoplay: return not_available("autoplay needs the game's levels, which are not built yet");
        case Mode::ValidateContent:
            return not_available("--validate-content needs the level catalogue, which is not built yet");
        case Mode::Window: return not_available(kNoWindow);
    }
    return 2;
}

}  // namespace app
