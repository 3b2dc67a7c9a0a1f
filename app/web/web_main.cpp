// The game in a web page: the same world as the desktop game, on the browser's back ends
// (WebGL 2, touch and mouse, Web Audio, Web Speech, localStorage), stepped once per
// animation frame. The page (platform/web/page) loads it, shows what it reports and
// passes the automation protocol through `alibi.command(line)`.
//
// Arguments, from the page's address:
//   --automation        frames advance only through the protocol (1/60 s each, as headless);
//                       the player's touches are queued for the next scripted frame
//   --speech fake|browser  who speaks under automation (fake, deterministic, by default)
//   --seed N            the random generator's seed

#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/automation.hpp"
#include "app/screen_notice.hpp"
#include "engine/audio/mixer.hpp"
#include "engine/json.hpp"
#include "engine/services/debug_log.hpp"
#include "engine/services/speech.hpp"
#include "engine/world.hpp"
#include "platform/analytics/file_analytics.hpp"
#include "platform/desktop/render/renderer.hpp"
#include "platform/draw/screenshot.hpp"
#include "platform/prefs/browser_prefs.hpp"
#include "platform/web/web_audio.hpp"
#include "platform/web/web_canvas.hpp"
#include "platform/web/web_haptics.hpp"
#include "platform/web/web_input.hpp"
#include "platform/web/web_speech.hpp"
#include "platform/web/web_storage.hpp"

namespace {

// Told to the page: shown to the player over the game (notices) or instead of it (fatal).
EM_JS(void, js_page_notice, (const char* text), { Module.alibiPage.notice(UTF8ToString(text)); });
EM_JS(void, js_page_fatal, (const char* text), { Module.alibiPage.fatal(UTF8ToString(text)); });
EM_JS(void, js_page_first_frame, (), { Module.alibiPage.firstFrame(); });

// The automation canvas matches the desktop window, so the same frames give the same picture.
constexpr int kAutomationWidth = 540;
constexpr int kAutomationHeight = 960;

struct WebOptions {
    bool automation = false;
    bool browser_speech = false;
    uint64_t seed = 1;
};

WebOptions parse(int argc, char** argv) {
    WebOptions o;
    o.seed = static_cast<uint64_t>(std::time(nullptr));
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--automation") o.automation = true;
        if (a == "--speech" && i + 1 < argc) o.browser_speech = std::string(argv[++i]) == "browser";
        if (a == "--seed" && i + 1 < argc) o.seed = std::strtoull(argv[++i], nullptr, 10);
    }
    // Play speaks through the browser; automation only when asked, so runs stay exact.
    if (!o.automation) o.browser_speech = true;
    return o;
}

std::string page_owner() {
    char text[48];
    std::snprintf(text, sizeof text, "page-%.0f-%d", emscripten_get_now() * 1000.0 + static_cast<double>(emscripten_random()) * 1e6,
                  std::rand());
    return text;
}

std::string timestamp() {
    std::time_t now = std::time(nullptr);
    std::tm t{};
    gmtime_r(&now, &t);
    char text[32];
    if (std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &t) == 0) return "unknown-time";
    return text;
}

std::unique_ptr<engine::SpeechService> make_speech(bool browser) {
    if (browser) return std::make_unique<platform::WebSpeech>();
    auto fake = std::make_unique<engine::RecordingSpeech>();
    fake->set_auto_reply(engine::RecordingSpeech::AutoReply::Done);
    return fake;
}

class WebGame {
public:
    explicit WebGame(const WebOptions& options)
        : options_(options),
          prefs_(platform::open_browser_prefs(storage_, page_owner(), timestamp())),
          speech_(make_speech(options.browser_speech)),
          // Kept in the page's memory: nothing leaves the browser.
          analytics_("/alibi/analytics.jsonl", [this] { return world_ ? world_->time() : 0.0; },
                     [this](const std::string& line) { log_.write(line); }) {}

    ~WebGame() {
        if (prefs_.store) prefs_.store->flush();
    }

    bool start() {
        std::string error;
        const int size_w = options_.automation ? kAutomationWidth : 0;
        const int size_h = options_.automation ? kAutomationHeight : 0;
        canvas_ = platform::WebCanvas::open(size_w, size_h, &error);
        if (!canvas_) return fail(error);
        renderer_ = platform::Renderer::create(&error);
        if (!renderer_) return fail("cannot draw the game: " + error);

        for (const std::string& line : prefs_.notices) tell(line);
        if (prefs_.browser) {
            prefs_.browser->set_save_listener({
                [this](const std::string& line) {
                    tell(line);
                    show_save_problem();
                },
                [this] {
                    tell("Progress is being saved again.");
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
        services.haptics = &haptics_;
        world_ = std::make_unique<engine::World>(
            services, options_.automation ? engine::ClockMode::Fixed : engine::ClockMode::Real, options_.seed);
        app::load_game(*world_, player_notices_);

        audio_ = std::make_unique<platform::WebAudio>(*world_);
        input_ = std::make_unique<platform::WebInput>(*canvas_, [this] { audio_->gesture(); });
        emscripten_set_visibilitychange_callback(this, EM_TRUE, &WebGame::on_visibility);
        if (options_.automation) {
            session_ = std::make_unique<app::AutomationSession>(
                *world_, [this](const std::string& path) { return screenshot(path); }, [this] { draw(); });
        }
        last_ = emscripten_get_now();
        return true;
    }

    void frame() {
        if (hidden_) return;  // nothing is stepped or drawn while the page is hidden
        const bool resized = canvas_->fit();
        for (const engine::PointerEvent& e : input_->take()) world_->input().queue(e);
        if (options_.automation) {
            // Frames advance only through the protocol; the picture follows each command.
            if (dirty_ || resized) draw();
            return;
        }
        const double now = emscripten_get_now();
        world_->step((now - last_) / 1000.0);
        last_ = now;
        audio_->update();
        draw();
    }

    std::string command(const std::string& line) {
        if (!session_) {
            return engine::dump_compact(engine::Json{
                {"ok", false}, {"error", "automation needs the page opened with ?automation"}});
        }
        std::string reply = engine::dump_compact(session_->handle_line(line));
        dirty_ = true;
        return reply;
    }

    // For the page and its tests: what the loop is doing.
    std::string status() const {
        engine::Json s{{"time", world_ ? world_->time() : 0.0},
                       {"frames", world_ ? world_->frame_count() : 0},
                       {"drawn", drawn_},
                       {"hidden", hidden_},
                       {"paused", paused_},
                       {"sound", audio_ && audio_->playing()},
                       {"saving", prefs_.persistent && (!prefs_.browser || prefs_.browser->saving())},
                       {"canvas", engine::Json::array({canvas_ ? canvas_->width() : 0, canvas_ ? canvas_->height() : 0})}};
        return engine::dump_compact(s);
    }

private:
    static EM_BOOL on_visibility(int, const EmscriptenVisibilityChangeEvent* e, void* data) {
        static_cast<WebGame*>(data)->set_hidden(e->hidden != 0);
        return EM_FALSE;
    }

    void set_hidden(bool hidden) {
        if (hidden == hidden_) return;
        hidden_ = hidden;
        if (hidden) input_->cancel();
        for (const engine::PointerEvent& e : input_->take()) world_->input().queue(e);
        paused_ = hidden;
        world_->notify_pause(hidden);
        audio_->set_hidden(hidden);
        // The time away is not played: the clock goes on from where it stopped.
        last_ = emscripten_get_now();
    }

    void draw() {
        renderer_->draw(*world_, canvas_->width(), canvas_->height(), canvas_->viewport());
        dirty_ = false;
        if (drawn_++ == 0) js_page_first_frame();
    }

    std::string screenshot(const std::string& path) {
        draw();
        const int w = canvas_->width(), h = canvas_->height();
        return platform::write_png(path, w, h, renderer_->read_pixels(w, h));
    }

    // On the game's canvas while progress cannot be saved, as on the desktop.
    void show_save_problem() { player_notices_.save_problem(prefs_.store->unsaved_reason()); }

    bool fail(const std::string& why) {
        js_page_fatal(why.c_str());
        return false;
    }

    void tell(const std::string& line) {
        log_.write(line);
        std::fprintf(stderr, "alibi: %s\n", line.c_str());
        js_page_notice(line.c_str());
    }

    WebOptions options_;
    engine::DebugLog log_;
    platform::LocalStorage storage_;
    platform::OpenedBrowserPrefs prefs_;
    // The world goes first: its speech manager shuts the service down on the way.
    engine::Mixer mixer_;
    std::unique_ptr<engine::SpeechService> speech_;
    platform::FileAnalytics analytics_;
    platform::WebHaptics haptics_;
    std::unique_ptr<platform::WebCanvas> canvas_;
    std::unique_ptr<platform::Renderer> renderer_;
    std::unique_ptr<engine::World> world_;
    app::PlayerNotices player_notices_{[this](const std::string& line) { tell(line); }};
    std::unique_ptr<platform::WebAudio> audio_;
    std::unique_ptr<platform::WebInput> input_;
    std::unique_ptr<app::AutomationSession> session_;
    double last_ = 0;
    bool hidden_ = false;
    bool paused_ = false;
    bool dirty_ = true;
    uint64_t drawn_ = 0;
};

std::unique_ptr<WebGame> g_game;  // lives for the page's life
std::string g_reply;

void frame(void*) { g_game->frame(); }

}  // namespace

// alibi.command(line) in the page: one request line in, one reply line out.
extern "C" EMSCRIPTEN_KEEPALIVE const char* alibi_command(const char* line) {
    g_reply = g_game ? g_game->command(line) : R"({"ok":false,"error":"the game is not running"})";
    return g_reply.c_str();
}

extern "C" EMSCRIPTEN_KEEPALIVE const char* alibi_status() {
    g_reply = g_game ? g_game->status() : R"({"running":false})";
    return g_reply.c_str();
}

int main(int argc, char** argv) {
    const WebOptions options = parse(argc, argv);
    // The analytics file lives in the page's memory file system.
    std::error_code ec;
    std::filesystem::create_directories("/alibi", ec);
    g_game = std::make_unique<WebGame>(options);
    if (!g_game->start()) return 1;
    emscripten_set_main_loop_arg(frame, nullptr, 0, false);
    return 0;
}
