#pragma once
// Sound out through SDL: a float32 stereo 48 kHz device whose callback pulls engine::Mixer::mix
// on SDL's audio thread. SDL converts to whatever the hardware takes. Speech reaches the
// speaker through the same mixer, and its done notice comes from this thread when the last
// sample has been pulled.
//
// Destroy it before SDL_Quit (closing the device stops and joins the audio thread first).

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/audio/mixer.hpp"

namespace platform {

class SdlAudioOutput {
public:
    // Frames per callback: about 21 ms at 48 kHz, short enough for a tap's click.
    static constexpr int kBufferFrames = 1024;

    // Opens the default output device and starts pulling from `mixer`, which must outlive the
    // output. Null when there is no usable device (no driver, no sound card, a server), with
    // the reason in plain words in `why_not` (if given).
    static std::unique_ptr<SdlAudioOutput> open(engine::Mixer& mixer, std::string* why_not);
    ~SdlAudioOutput();
    SdlAudioOutput(const SdlAudioOutput&) = delete;
    SdlAudioOutput& operator=(const SdlAudioOutput&) = delete;

    // "driver: device, rate Hz, channels ch" as SDL opened it, for the log.
    const std::string& description() const { return description_; }
    // Frames the device asks for in one callback.
    int buffer_frames() const { return buffer_frames_; }

    // Frames pulled from the mixer since the device started.
    std::uint64_t frames_pulled() const { return frames_pulled_.load(std::memory_order_acquire); }
    // Highest absolute sample pulled since open or reset_peak().
    float peak() const { return peak_.load(std::memory_order_acquire); }
    void reset_peak() { peak_.store(0.0f, std::memory_order_release); }

private:
    struct Key {
        explicit Key() = default;
    };

public:
    // For open() only (Key is private).
    SdlAudioOutput(Key, engine::Mixer& mixer);

private:
    static void callback(void* self, std::uint8_t* stream, int bytes);
    void pull(float* out, std::size_t frames);

    engine::Mixer& mixer_;
    std::uint32_t device_ = 0;
    std::string description_;
    int buffer_frames_ = 0;
    std::atomic<std::uint64_t> frames_pulled_{0};
    std::atomic<float> peak_{0.0f};
};

}  // namespace platform
