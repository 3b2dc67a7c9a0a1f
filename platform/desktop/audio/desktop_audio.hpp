#pragma once
// The window's sound: the world's mixer played on the SDL device when one opens. Without a
// device (a server, no sound card) the game runs silent and says so once in the log; the mixer
// is then consumed on the game clock, as headless, so clips and speech still end on time and
// speech still reports done.
//
// A world on the fixed clock (automation) consumes its mixer itself, deterministically; a
// second consumer would halve every sound, so then no device is opened either.
//
// The device opens on a worker thread: a driver that finds no sound card may take a tenth of
// a second, and the first frame does not wait for it. Until it has opened (or failed) the
// mixer waits, as a device that has not started yet would.

#include <future>
#include <memory>
#include <string>

#include "engine/audio/null_audio_output.hpp"
#include "platform/desktop/audio/sdl_audio_output.hpp"

namespace engine {
class World;
}

namespace platform {

class DesktopAudio {
public:
    // Starts opening the device for `world`'s mixer; update() or wait_open() logs what it
    // opened or why there is no sound. The world must outlive this object; destroy it before
    // SDL_Quit.
    explicit DesktopAudio(engine::World& world);
    ~DesktopAudio();
    DesktopAudio(const DesktopAudio&) = delete;
    DesktopAudio& operator=(const DesktopAudio&) = delete;

    // Once a frame, after World::step: takes the device once it has opened; when silent on the
    // real clock, consumes the mixer up to the world's time. Nothing to do while a device plays.
    void update();
    // Waits until the device has opened or failed to.
    void wait_open();

    bool audible() const { return output_ != nullptr; }
    // The open device, null when silent.
    SdlAudioOutput* output() const { return output_.get(); }
    // Why there is no sound, in plain words; empty when audible.
    const std::string& silent_reason() const { return silent_reason_; }

private:
    struct Opened {
        std::unique_ptr<SdlAudioOutput> output;
        std::string why_not;
    };
    void take(Opened opened);

    engine::World& world_;
    std::future<Opened> opening_;
    std::unique_ptr<SdlAudioOutput> output_;
    std::unique_ptr<engine::NullAudioOutput> silent_;
    std::string silent_reason_;
};

}  // namespace platform
