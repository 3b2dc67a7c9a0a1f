#include "platform/desktop/audio/desktop_audio.hpp"

#include "engine/services/debug_log.hpp"
#include "engine/world.hpp"

namespace platform {

DesktopAudio::DesktopAudio(engine::World& world) : world_(world) {
    if (world.clock_mode() == engine::ClockMode::Fixed) {
        silent_reason_ = "the fixed clock of automation plays sound silently";
    } else {
        std::string why;
        output_ = SdlAudioOutput::open(world.mixer(), &why);
        if (output_) {
            world.log().write("Sound: " + output_->description());
            return;
        }
        silent_reason_ = why;
        silent_ = std::make_unique<engine::NullAudioOutput>(world.mixer(), engine::NullAudioOutput::Levels::Skipped);
    }
    world.log().write("No sound: " + silent_reason_ + "; the game runs silent");
}

DesktopAudio::~DesktopAudio() = default;

void DesktopAudio::update() {
    if (silent_) silent_->advance_to(world_.time());
}

}  // namespace platform
