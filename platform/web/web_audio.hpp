#pragma once
// The page's sound: Web Audio pulls the world's mixer (48 kHz stereo) from a script
// processor on the page's thread. Browsers start sound only inside a player's gesture,
// so the audio context is made (or resumed) by the first press; until it first plays, the
// mixer is consumed on the game clock as headless, so clips and speech still end on time.
// A hidden page suspends the context; it resumes when the page is shown.
//
// A world on the fixed clock (automation) consumes its mixer itself; no sound is played.

#include <cstddef>
#include <memory>
#include <vector>

#include "engine/audio/null_audio_output.hpp"

namespace engine {
class World;
}

namespace platform {

class WebAudio {
public:
    explicit WebAudio(engine::World& world);
    ~WebAudio();
    WebAudio(const WebAudio&) = delete;
    WebAudio& operator=(const WebAudio&) = delete;

    // Inside a player's gesture: makes or resumes the audio context.
    void gesture();
    // Once a frame, after World::step.
    void update();
    void set_hidden(bool hidden);
    bool playing() const;

    // For the script processor: mixes `frames` frames and returns them interleaved.
    const float* pull(std::size_t frames);

private:
    engine::World& world_;
    bool fixed_clock_;
    std::unique_ptr<engine::NullAudioOutput> silent_;
    std::vector<float> buffer_;
};

}  // namespace platform
