#include "platform/desktop/audio/desktop_audio.hpp"

#include <SDL.h>

#include <chrono>

#include "engine/services/debug_log.hpp"
#include "engine/world.hpp"

namespace platform {

DesktopAudio::DesktopAudio(engine::World& world) : world_(world) {
    if (world.clock_mode() == engine::ClockMode::Fixed) {
        silent_reason_ = "the fixed clock of automation plays sound silently";
        world.log().write("No sound: " + silent_reason_ + "; the game runs silent");
        return;
    }
    opening_ = std::async(std::launch::async, [&mixer = world.mixer()] {
        Opened opened;
        opened.output = SdlAudioOutput::open(mixer, &opened.why_not);
        SDL_TLSCleanup();  // SDL's per-thread state (its error text) of a thread SDL did not make
        return opened;
    });
}

DesktopAudio::~DesktopAudio() {
    // The worker holds a reference to the world's mixer, so it must finish before this object
    // goes.
    if (opening_.valid()) opening_.wait();  // the device it opens closes with it
}

void DesktopAudio::take(Opened opened) {
    output_ = std::move(opened.output);
    if (output_) {
        world_.log().write("Sound: " + output_->description());
        return;
    }
    silent_reason_ = std::move(opened.why_not);
    silent_ = std::make_unique<engine::NullAudioOutput>(world_.mixer(), engine::NullAudioOutput::Levels::Skipped);
    world_.log().write("No sound: " + silent_reason_ + "; the game runs silent");
}

void DesktopAudio::wait_open() {
    if (opening_.valid()) take(opening_.get());
}

void DesktopAudio::update() {
    // The zero wait only asks whether the result is there. get() empties the future, so take runs
    // just once.
    if (opening_.valid() && opening_.wait_for(std::chrono::seconds(0)) == std::future_status::ready)
        take(opening_.get());
    if (silent_) silent_->advance_to(world_.time());
}

}  // namespace platform
