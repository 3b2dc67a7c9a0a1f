/*
 * Plays a mixer through SDL's default output device. open starts the audio subsystem, makes the
 * object and hands SDL its address; from then on SDL calls callback on its own thread, which has
 * pull fill each buffer. The peak and the frame count are atomics because pull updates them on
 * that thread.
 */
#include "platform/desktop/audio/sdl_audio_output.hpp"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

std::string sdl_error() {
    const char* e = SDL_GetError();
    return e && *e ? e : "no reason given";
}

}  // namespace

SdlAudioOutput::SdlAudioOutput(Key, engine::Mixer& mixer) : mixer_(mixer) {}

std::unique_ptr<SdlAudioOutput> SdlAudioOutput::open(engine::Mixer& mixer, std::string* why_not) {
    auto fail = [why_not](std::string reason) {
        if (why_not) *why_not = std::move(reason);
        return nullptr;
    };
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        return fail("no audio driver could start (" + sdl_error() + ")");
    }
    // Made before the device, since SDL needs its address for the callback. If opening then fails,
    // device_ is 0 and the destructor does nothing, which leaves the subsystem to be shut down
    // here.
    auto out = std::make_unique<SdlAudioOutput>(Key{}, mixer);
    SDL_AudioSpec want{};
    want.freq = engine::Mixer::kSampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = engine::Mixer::kChannels;
    want.samples = kBufferFrames;
    want.callback = &SdlAudioOutput::callback;
    want.userdata = out.get();
    SDL_AudioSpec have{};
    // No changes allowed: SDL converts from our format to the device's, so the callback
    // always sees what the mixer writes.
    out->device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (out->device_ == 0) {
        // Copied first, because shutting the subsystem down may change SDL's error text.
        const std::string reason = sdl_error();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return fail("no audio output device could be opened (" + reason + ")");
    }
    out->buffer_frames_ = have.samples;
    const char* driver = SDL_GetCurrentAudioDriver();
    out->description_ = std::string(driver ? driver : "unknown driver") + ": default device, " +
                        std::to_string(have.freq) + " Hz, " + std::to_string(have.channels) + " ch, " +
                        std::to_string(have.samples) + " frames a buffer";
    // SDL opens a device paused, so the callback starts only after the fields above are filled in.
    SDL_PauseAudioDevice(out->device_, 0);
    return out;
}

SdlAudioOutput::~SdlAudioOutput() {
    // After SDL_Quit the device and the subsystem are gone already.
    if (device_ == 0 || !SDL_WasInit(SDL_INIT_AUDIO)) return;
    SDL_CloseAudioDevice(device_);  // waits for a callback in progress
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioOutput::callback(void* self, std::uint8_t* stream, int bytes) {
    // SDL counts bytes, the mixer frames: with two channels of 4-byte floats, 4096 bytes would be
    // 512 frames.
    const auto frames = static_cast<std::size_t>(bytes) / (sizeof(float) * engine::Mixer::kChannels);
    static_cast<SdlAudioOutput*>(self)->pull(reinterpret_cast<float*>(stream), frames);
}

void SdlAudioOutput::pull(float* out, std::size_t frames) {
    mixer_.mix(out, frames);
    float block_peak = 0.0f;
    for (std::size_t i = 0; i < frames * engine::Mixer::kChannels; ++i) {
        block_peak = std::max(block_peak, std::abs(out[i]));
    }
    float seen = peak_.load(std::memory_order_relaxed);
    // A failed exchange reloads seen, so the loop ends once the stored peak is at least this
    // block's. With 0.5 stored and a block peak of 0.7, 0.7 goes in unless another thread has
    // meanwhile stored more.
    while (block_peak > seen && !peak_.compare_exchange_weak(seen, block_peak, std::memory_order_acq_rel)) {
    }
    frames_pulled_.fetch_add(frames, std::memory_order_acq_rel);
}

}  // namespace platform
