/*
 * Moves the engine's mixer from a silent consumer to the browser's audio callback. gesture()
 * builds the audio context and its script processor; until update() finds that context running, a
 * null output advances the mixer to the world's time, and afterwards the processor draws samples
 * through alibi_audio_pull and pull(). The browser side keeps its context, node and hidden flag in
 * Module.alibiAudio, while g_audio leads back to the C++ object.
 */
#include "platform/web/web_audio.hpp"

#include <emscripten.h>

#include "engine/audio/mixer.hpp"
#include "engine/services/debug_log.hpp"
#include "engine/world.hpp"

namespace platform {

namespace {

WebAudio* g_audio = nullptr;  // the processor's callback reaches the one output through this

// Repeated calls reuse the existing context and merely resume it. A constructor that throws leaves
// page.context unset, so the next gesture tries again.
EM_JS(void, js_audio_start, (int rate, int frames), {
    var page = Module.alibiAudio || (Module.alibiAudio = {});
    if (!page.context) {
        var Context = window.AudioContext || window.webkitAudioContext;
        if (!Context) return;
        try {
            page.context = new Context({sampleRate: rate});
        } catch (e) {
            return;
        }
        var node = page.context.createScriptProcessor(frames, 0, 2);
        node.onaudioprocess = function(event) {
            var out = event.outputBuffer;
            var n = out.length;
            var left = out.getChannelData(0), right = out.getChannelData(1);
            // The shift turns a byte address into an index of 4-byte floats: 4096 becomes 1024.
            // Null becomes 0, which plays silence.
            var at = Module._alibi_audio_pull(n) >> 2;
            if (!at) { left.fill(0); right.fill(0); return; }
            // Fetched after the pull because mixing may grow the wasm memory, which replaces the
            // heap views.
            var heap = HEAPF32;
            for (var i = 0; i < n; ++i) {
                left[i] = heap[at + 2 * i];
                right[i] = heap[at + 2 * i + 1];
            }
        };
        node.connect(page.context.destination);
        page.node = node;
    }
    if (page.context.state !== "running" && !page.hidden) page.context.resume();
});

EM_JS(int, js_audio_running, (), {
    var page = Module.alibiAudio;
    return page && page.context && page.context.state === "running" ? 1 : 0;
});

EM_JS(void, js_audio_hidden, (int hidden), {
    var page = Module.alibiAudio || (Module.alibiAudio = {});
    page.hidden = !!hidden;
    if (!page.context) return;
    if (hidden) page.context.suspend(); else page.context.resume();
});

EM_JS(void, js_audio_close, (), {
    var page = Module.alibiAudio;
    if (page && page.context) page.context.close();
    Module.alibiAudio = {};
});

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE const float* alibi_audio_pull(int frames) {
    if (!g_audio || frames <= 0) return nullptr;
    return g_audio->pull(static_cast<std::size_t>(frames));
}

WebAudio::WebAudio(engine::World& world)
    : world_(world), fixed_clock_(world.clock_mode() == engine::ClockMode::Fixed) {
    g_audio = this;
    if (fixed_clock_) {
        world.log().write("No sound: the fixed clock of automation plays sound silently");
        return;
    }
    silent_ = std::make_unique<engine::NullAudioOutput>(world.mixer());
}

WebAudio::~WebAudio() {
    // Closed before g_audio is cleared; a callback that still arrives later gets null and fills
    // silence.
    js_audio_close();
    g_audio = nullptr;
}

void WebAudio::gesture() {
    if (fixed_clock_) return;
    js_audio_start(engine::Mixer::kSampleRate, 2048);
}

bool WebAudio::playing() const { return !fixed_clock_ && js_audio_running(); }

void WebAudio::update() {
    if (fixed_clock_) return;
    // A null silent_ means the handover is done; a later suspend does not bring it back.
    if (!silent_) return;
    if (playing()) {
        world_.log().write("Sound: Web Audio, 48000 Hz, 2 ch, 2048 frames a buffer");
        // The context pulls from now on; speech that waits for a suspended context is ended
        // by the game's own bound on its wait.
        silent_.reset();
        return;
    }
    silent_->advance_to(world_.time());
}

void WebAudio::set_hidden(bool hidden) { js_audio_hidden(hidden ? 1 : 0); }

const float* WebAudio::pull(std::size_t frames) {
    // For 2048 stereo frames this is 4096 floats. The returned pointer holds until the next pull
    // or destruction.
    buffer_.resize(frames * engine::Mixer::kChannels);
    world_.mixer().mix(buffer_.data(), frames);
    return buffer_.data();
}

}  // namespace platform
