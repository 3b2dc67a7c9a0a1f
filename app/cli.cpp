#include "app/cli.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "app/automation.hpp"
#include "app/autoplay.hpp"
#include "app/game_host.hpp"
#include "app/options.hpp"
#include "app/version.hpp"
#include "app/window_game.hpp"
#include "content/catalogue.hpp"
#include "content/catalogue_check.hpp"
#include "content/mystery.hpp"
#include "engine/json.hpp"
#include "engine/world.hpp"
#include "platform/data_dir.hpp"
#include "platform/desktop/sdl_library.hpp"

namespace app {

namespace {

int run_headless_automation(const Options& options, const platform::DataFolder& folder) {
    GameHost game(options, HostSettings{engine::ClockMode::Fixed, options.speech, nullptr}, folder);
    AutomationSession session(game.world());
    session.run(std::cin, std::cout);
    return 0;
}

int run_headless_autoplay(const Options& options, const platform::DataFolder& folder) {
    GameHost game(options, HostSettings{engine::ClockMode::Fixed, options.speech, nullptr}, folder);
    AutoplayResult result = run_autoplay(game.world(), options.levels, std::cout, options.quiet);
    return result.stuck ? 1 : 0;
}

// Far more than any catalogue the scene could play; a bigger file is a mistake, not content.
constexpr size_t kMaxCatalogueBytes = size_t{16} << 20;

// The whole file, or a plain sentence saying why it cannot be read. Only a regular file of at most
// kMaxCatalogueBytes is read: a device such as /dev/zero never ends, and a pipe may never be written.
bool read_text_file(const std::string& path, std::string& text, std::string& why) {
    // Non-blocking, so that opening a named pipe does not wait for a writer.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        why = std::strerror(errno);
        return false;
    }
    struct stat info {};
    const bool ok = [&] {
        if (::fstat(fd, &info) != 0) {
            why = std::strerror(errno);
            return false;
        }
        if (S_ISDIR(info.st_mode)) {
            why = "it is a folder";
            return false;
        }
        if (!S_ISREG(info.st_mode)) {
            why = "it is not a regular file (a device, a pipe or a socket)";
            return false;
        }
        const auto too_large = [&] {
            why = "it is larger than 16 MiB; a level catalogue is far smaller";
            return false;
        };
        if (static_cast<uint64_t>(info.st_size) > kMaxCatalogueBytes) return too_large();
        // Read in pieces up to the limit: the file may grow while it is read.
        char chunk[65536];
        for (;;) {
            const ssize_t n = ::read(fd, chunk, sizeof chunk);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                why = std::string("reading it failed: ") + std::strerror(errno);
                return false;
            }
            if (n == 0) break;
            text.append(chunk, static_cast<size_t>(n));
            if (text.size() > kMaxCatalogueBytes) return too_large();
        }
        return true;
    }();
    ::close(fd);
    if (!ok) text.clear();
    return ok;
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
    return validate_content_text(text, out);
}

int validate_content_text(std::string_view text, std::ostream& out) {
    std::vector<content::CatalogueProblem> problems = content::check_catalogue(text);
    if (problems.empty()) {
        // A sound catalogue is also checked as a set of mysteries, by the solution kept beside it.
        content::mystery::SolutionParse solution =
            content::mystery::parse_solution(content::mystery::shipped_solution_text());
        problems = std::move(solution.problems);
        if (problems.empty())
            problems =
                content::mystery::check_mysteries(level_data_from_json_text(text).data, solution.solution);
    }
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
    if (o.mode == Mode::Help) {
        std::fputs(usage_text().c_str(), stdout);
        return 0;
    }
    if (o.mode == Mode::Version) {
        std::printf("alibi %s\n", kVersion);
        return 0;
    }
    if (o.mode == Mode::ValidateContent) return validate_content(o.content_file, std::cout, std::cerr);
    // Held until the game ends: one running copy owns a data folder at a time.
    const platform::DataFolder folder = platform::DataFolder::claim(platform::player_data_dir(o.data_dir));
    if (folder.state() == platform::DataFolder::State::InUse) {
        say("cannot start: " + folder.reason() + ". Close that copy first, or give this one another folder with "
            "--data-dir.");
        if (o.mode == Mode::Window)
            show_in_a_box("Alibi cannot start", "Alibi cannot start: " + folder.reason() + ". Close that copy first.");
        return 1;
    }
    // The window's library is loaded only now, so a missing one is told here, before any back end
    // calls it (and without a message box, which needs it too).
    if (o.mode == Mode::Window || (o.mode == Mode::Automation && !o.headless)) {
        if (const std::string& missing = platform::sdl_library().open_error(); !missing.empty()) {
            say("cannot open the window: " + missing);
            return 1;
        }
    }
    switch (o.mode) {
        case Mode::Automation:
            if (!o.headless) return run_window_automation(o, folder);
            return run_headless_automation(o, folder);
        case Mode::Autoplay: return run_headless_autoplay(o, folder);
        case Mode::Window: return run_window_game(o, folder);
        case Mode::Help:
        case Mode::Version:
        case Mode::ValidateContent: break;
    }
    return 2;
}

}  // namespace app
