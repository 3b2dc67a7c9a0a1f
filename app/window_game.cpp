#include "app/window_game.hpp"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <exception>
#include <iostream>
#include <memory>
#include <optional>
#include <thread>

#include "app/automation.hpp"
#include "app/game_host.hpp"
#include "content/audio/sound_clips.hpp"
#include "content/game_scene/game_scene.hpp"
#include "engine/world.hpp"
#include "platform/desktop/audio/desktop_audio.hpp"
#include "platform/desktop/haptics/desktop_haptics.hpp"
#include "platform/desktop/render/renderer.hpp"
#include "platform/desktop/sdl_lifetime.hpp"
#include "platform/desktop/window/game_window.hpp"
#include "platform/desktop/window/line_reader.hpp"
#include "platform/desktop/window/message_box.hpp"
#include "platform/draw/screenshot.hpp"

namespace app {

namespace {

using Clock = std::chrono::steady_clock;

// With ALIBI_STARTUP_TIMELINE set, each step of the start-up goes to standard error with the
// milliseconds since the process started, to see what keeps the first frame waiting.
class Timeline {
public:
    Timeline() : on_(std::getenv("ALIBI_STARTUP_TIMELINE") != nullptr) {}
    void mark(const char* what) {
        if (!on_) return;
        timespec now{};
        clock_gettime(CLOCK_BOOTTIME, &now);
        const double ms =
            (static_cast<double>(now.tv_sec) - static_cast<double>(process_start_.tv_sec)) * 1e3 +
            (static_cast<double>(now.tv_nsec) - static_cast<double>(process_start_.tv_nsec)) / 1e6;
        std::fprintf(stderr, "alibi: start-up %8.1f ms  %s\n", ms, what);
    }

private:
    bool on_;
    timespec process_start_ = started();

    // The process's start from /proc (clock ticks since boot, as CLOCK_BOOTTIME counts; 10 ms steps), else
    // now.
    static timespec started() {
        timespec t{};
        clock_gettime(CLOCK_BOOTTIME, &t);
        std::FILE* f = std::fopen("/proc/self/stat", "r");
        if (!f) return t;
        char buf[1024] = {};
        const size_t n = std::fread(buf, 1, sizeof buf - 1, f);
        std::fclose(f);
        const char* p = std::strrchr(buf, ')');
        if (!p || n == 0) return t;
        // Field 22 (start time) counts from field 3, just after the command's closing parenthesis.
        unsigned long long ticks = 0;
        int field = 2;
        for (const char* c = p + 1; *c && field < 22; ++c)
            if (*c == ' ') {
                ++field;
                if (field == 22) ticks = std::strtoull(c + 1, nullptr, 10);
            }
        const long hz = sysconf(_SC_CLK_TCK);
        if (ticks == 0 || hz <= 0) return t;
        const double s = static_cast<double>(ticks) / static_cast<double>(hz);
        timespec out{};
        out.tv_sec = static_cast<time_t>(s);
        out.tv_nsec = static_cast<long>((s - static_cast<double>(out.tv_sec)) * 1e9);
        return out;
    }
};

// Builds the game on a second thread while the window and its OpenGL context open: the two
// share nothing and each takes a good part of the start-up.
class HostBuilder {
public:
    HostBuilder(const Options& options, const HostSettings& settings, const platform::DataFolder& folder)
        : thread_([this, &options, settings, &folder] {
              try {
                  host_ = std::make_unique<GameHost>(options, settings, folder);
                  // The first frames show them: made here, while the window opens.
                  content::prepare_scene_for_showing(host_->world().assets());
              } catch (...) {
                  error_ = std::current_exception();
              }
          }) {}
    ~HostBuilder() {
        if (thread_.joinable()) thread_.join();
    }
    HostBuilder(const HostBuilder&) = delete;
    HostBuilder& operator=(const HostBuilder&) = delete;

    // Waits for the building to end, whatever it came to.
    void wait() {
        if (thread_.joinable()) thread_.join();
    }
    // Waits for the game; what its building threw is thrown here.
    std::unique_ptr<GameHost> take() {
        if (thread_.joinable()) thread_.join();
        if (error_) std::rethrow_exception(error_);
        return std::move(host_);
    }

private:
    std::unique_ptr<GameHost> host_;
    std::exception_ptr error_;
    std::thread thread_;  // last: starts once the rest is in place
};

// Synthesises the sound clips on low-priority threads once the first frame is up: the sound
// device pulls samples on its own thread, where making a clip would stall the sound, and the
// first frame does not need them. A clip played before its turn is made when first read.
class ClipSynthesis {
public:
    // The clips are picked here, on the game's thread; the workers touch only them.
    explicit ClipSynthesis(const engine::Assets& assets)
        : thread_([clips = content::unmade_sound_clips(assets)] {
              // Linux sets the niceness of this thread alone; the workers it starts inherit it.
              setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 10);
              content::synthesise_sound_clips(clips);
          }) {}
    ~ClipSynthesis() { thread_.join(); }
    ClipSynthesis(const ClipSynthesis&) = delete;
    ClipSynthesis& operator=(const ClipSynthesis&) = delete;

private:
    std::thread thread_;
};

// The window and its renderer, or a sentence saying why there are none.
struct Screen {
    std::unique_ptr<platform::GameWindow> window;
    std::unique_ptr<platform::Renderer> renderer;
    std::string why_not;  // set when open() fails

    bool open(bool fit_to_display, Timeline& timeline) {
        std::string error;
        platform::WindowConfig config;
        config.fit_to_display = fit_to_display;
        window = platform::GameWindow::open(config, &error);
        if (!window) {
            why_not = error;
            say(error + "; `alibi --headless --autoplay` plays without a window");
            return false;
        }
        timeline.mark("window and OpenGL context open");
        renderer = platform::Renderer::create(&error);
        if (!renderer) {
            why_not = "cannot draw the game: " + error;
            say(why_not);
            return false;
        }
        timeline.mark("renderer ready (font, shaders)");
        return true;
    }

    // False when the frame is the one the window shows already: there is nothing to present.
    bool draw(engine::World& world, float shake_x = 0, float shake_y = 0) {
        return renderer->draw(world, window->drawable_width(), window->drawable_height(), window->viewport(),
                              shake_x, shake_y);
    }
};

// Hands the game's frame rate and screen-sleep wishes to SDL when they change.
// The window never draws faster than the game's frame rate, whether vsync holds
// or not (under Xvfb, on some drivers, or switched off it does not): a game that
// names no rate is drawn at kDefaultFrameRate.
class DeviceWishes {
public:
    static constexpr int kDefaultFrameRate = 60;

    void apply(const engine::DeviceSettings& wanted, platform::GameWindow& window) {
        if (first_ || wanted.screen_never_sleeps != never_sleeps_) {
            never_sleeps_ = wanted.screen_never_sleeps;
            window.set_screen_saver(!never_sleeps_);
        }
        first_ = false;
        frame_rate_ = wanted.target_frame_rate > 0 ? wanted.target_frame_rate : kDefaultFrameRate;
    }
    // The shortest time a frame may take.
    Clock::duration min_frame() const {
        return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / frame_rate_));
    }

private:
    bool first_ = true;
    bool never_sleeps_ = false;
    int frame_rate_ = kDefaultFrameRate;
};

// For the benchmark: with ALIBI_REPORT_FIRST_FRAME set, the wall-clock time of the first
// presented frame goes to standard error, to be set against the time the process was started.
class FirstFrame {
public:
    void presented() {
        if (done_) return;
        done_ = true;
        if (!std::getenv("ALIBI_REPORT_FIRST_FRAME")) return;
        timespec t{};
        clock_gettime(CLOCK_REALTIME, &t);
        std::fprintf(stderr, "alibi: first frame presented at %lld.%09ld\n", static_cast<long long>(t.tv_sec),
                     t.tv_nsec);
    }

    bool done() const { return done_; }

private:
    bool done_ = false;
};

}  // namespace

void show_in_a_box(const std::string& title, const std::string& text) {
    const std::string why_not = platform::show_message_box(title, text);
    if (!why_not.empty()) say("cannot show a message box: " + why_not);
}

int run_window_game(const Options& options, const platform::DataFolder& folder) {
    platform::GameWindow::prepare_process();
    Timeline timeline;
    timeline.mark("main");
    platform::SdlLifetime sdl;  // goes down last, after every back end that uses SDL
    platform::DesktopHaptics haptics;
    timeline.mark("haptics");
    const SpeechBackend speech = options.speech_given ? options.speech : SpeechBackend::Espeak;
    HostBuilder builder(options, HostSettings{engine::ClockMode::Real, speech, &haptics}, folder);
    Screen screen;
    if (!screen.open(true, timeline)) {
        // SDL shows the box from a forked process, which must not inherit the builder's locks.
        builder.wait();
        show_in_a_box("Alibi cannot start", "Alibi could not open its window: " + screen.why_not + ".");
        return 1;
    }
    const std::unique_ptr<GameHost> host = builder.take();
    timeline.mark("game and scene built");
    // What went wrong with the data folder (nothing saved, a damaged file kept aside) is news
    // the player needs before playing.
    if (!host->notices().empty()) {
        std::string text;
        for (const std::string& line : host->notices()) text += (text.empty() ? "" : "\n\n") + line;
        show_in_a_box("Alibi: your data folder", text);
    }
    engine::World& world = host->world();
    DeviceWishes wishes;
    FirstFrame first_frame;
    // The sound comes up once the first frame is shown: opening the device (a tenth of a second
    // where there is no sound card) and making the clips take CPU time that the first frame
    // needs on a small machine. Until the device opens the mixer waits, as for a slow device.
    std::optional<platform::DesktopAudio> audio;
    std::optional<ClipSynthesis> clips;  // done before the sound and the game go

    Clock::time_point last = Clock::now();
    for (;;) {
        const Clock::time_point frame_start = Clock::now();
        platform::WindowEvents events = screen.window->poll(screen.window->minimised() ? 100 : 0);
        for (bool paused : events.pause_notices) world.notify_pause(paused);
        if (events.quit) break;
        for (const engine::PointerEvent& e : events.pointer) world.input().queue(e);

        const Clock::time_point now = Clock::now();
        const double dt = std::chrono::duration<double>(now - last).count();
        last = now;
        world.step(dt);
        if (audio) audio->update();
        haptics.update(dt);
        wishes.apply(world.device(), *screen.window);
        if (!screen.window->minimised()) {
            bool fresh = screen.draw(world, haptics.shake_x(), haptics.shake_y());
            if (!fresh && events.exposed) {
                // The window lost what it showed.
                screen.renderer->show_again();
                fresh = true;
            }
            if (fresh) {
                if (!first_frame.done()) timeline.mark("first frame drawn");
                screen.window->present();
                if (!first_frame.done()) timeline.mark("first frame presented");
                first_frame.presented();
            }
        }
        if (!audio && (first_frame.done() || screen.window->minimised())) {
            audio.emplace(world);
            clips.emplace(world.assets());
            timeline.mark("sound device opening, clips being made");
        }
        std::this_thread::sleep_until(frame_start + wishes.min_frame());
    }
    return 0;
}

int run_window_automation(const Options& options, const platform::DataFolder& folder) {
    platform::GameWindow::prepare_process();
    Timeline timeline;
    timeline.mark("main");
    platform::SdlLifetime sdl;  // goes down last, after every back end that uses SDL
    HostBuilder builder(options, HostSettings{engine::ClockMode::Fixed, options.speech, nullptr}, folder);
    Screen screen;
    if (!screen.open(false, timeline)) return 1;
    const std::unique_ptr<GameHost> host = builder.take();
    timeline.mark("game and scene built");
    engine::World& world = host->world();
    FirstFrame first_frame;
    // Draws the frame and presents it when it is new, or when the window lost what it showed.
    const auto present = [&] {
        if (!first_frame.done()) timeline.mark("first frame drawn");
        screen.window->present();
        if (!first_frame.done()) timeline.mark("first frame presented");
        first_frame.presented();
    };
    const auto show = [&](bool exposed) {
        if (!screen.draw(world)) {
            if (!exposed) return;
            screen.renderer->show_again();
        }
        present();
    };
    const auto screenshot = [&](const std::string& path) {
        // Read before presenting, while the back buffer surely holds the frame.
        const bool fresh = screen.draw(world);
        const int w = screen.window->drawable_width(), h = screen.window->drawable_height();
        const std::vector<uint8_t> pixels = screen.renderer->read_pixels(w, h);
        if (fresh) present();
        return platform::write_png(path, w, h, pixels);
    };
    // `step` with drawing shows every frame; the window's events are taken meanwhile so it stays alive.
    AutomationSession session(world, screenshot, [&] { show(screen.window->poll(0).exposed); });
    platform::LineReader input(STDIN_FILENO);
    // The window shows the latest state, redrawn at most every kRedraw so that a fast script
    // is not slowed down by drawing frames nobody can follow.
    constexpr auto kRedraw = std::chrono::milliseconds(33);
    bool shown = false;
    Clock::time_point drawn = Clock::now() - kRedraw;
    while (!session.quit_requested()) {
        // The protocol owns the finger: pointer events of the window are dropped, so runs stay exact.
        const platform::WindowEvents events = screen.window->poll(0);
        if (events.quit) break;
        if (events.exposed) show(true);
        const auto until_redraw =
            std::chrono::duration_cast<std::chrono::milliseconds>(drawn + kRedraw - Clock::now());
        const int wait_ms = shown ? 16 : static_cast<int>(std::clamp<long>(until_redraw.count(), 0, 16));
        std::string line;
        const platform::LineReader::Status status =
            input.next(line, wait_ms, AutomationSession::kMaxLineBytes + 1);
        if (status == platform::LineReader::Status::End) break;
        if (status == platform::LineReader::Status::Line) {
            if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
            std::cout << engine::dump_compact(session.handle_line(line)) << '\n';
            std::cout.flush();
            shown = false;
            continue;
        }
        if (!shown && Clock::now() - drawn >= kRedraw) {
            show(false);
            shown = true;
            drawn = Clock::now();
        }
    }
    return 0;
}

}  // namespace app
