// Sound out through SDL. SDL's "dummy" driver stands in for a sound card: it runs the audio
// thread and pulls the mixer at the device's pace but plays nothing, so these run anywhere.

#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/audio_clip.hpp"
#include "engine/audio/mixer.hpp"
#include "engine/services/debug_log.hpp"
#include "engine/world.hpp"
#include "platform/desktop/audio/desktop_audio.hpp"
#include "platform/desktop/audio/sdl_audio_output.hpp"

namespace {

using platform::DesktopAudio;
using platform::SdlAudioOutput;

// Only an output that never pulls makes a test wait this long; it then fails instead of hanging.
constexpr auto kHangGuard = std::chrono::seconds(30);

std::shared_ptr<const engine::AudioClip> constant_clip(double seconds, float value) {
    return engine::AudioClip::make("tone",
                                   std::vector<float>(static_cast<std::size_t>(seconds * 48000), value));
}

bool wait_until(const std::function<bool()>& done) {
    const auto give_up = std::chrono::steady_clock::now() + kHangGuard;
    while (!done()) {
        if (std::chrono::steady_clock::now() > give_up) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Waits until the device has pulled `frames` more frames.
bool wait_pulled(const SdlAudioOutput& out, std::uint64_t frames) {
    const std::uint64_t target = out.frames_pulled() + frames;
    return wait_until([&] { return out.frames_pulled() >= target; });
}

std::vector<std::string> lines_starting(engine::DebugLog& log, const std::string& prefix) {
    std::vector<std::string> found;
    for (const std::string& line : log.all())
        if (line.rfind(prefix, 0) == 0) found.push_back(line);
    return found;
}

// Picks the audio driver for SDL, over whatever the environment says.
class AudioDriver : public ::testing::Test {
protected:
    void use_driver(const char* name) {
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, name, SDL_HINT_OVERRIDE);
    }
    void SetUp() override { use_driver("dummy"); }
    void TearDown() override { SDL_ResetHints(); }
};

using AudioOutputThreaded = AudioDriver;
using AudioOutput = AudioDriver;

TEST_F(AudioOutputThreaded, PullsTheMixerUntilAClipHasPlayedOut) {
    engine::Mixer mixer;
    std::string why;
    auto out = SdlAudioOutput::open(mixer, &why);
    ASSERT_NE(out, nullptr) << why;
    EXPECT_NE(out->description().find("dummy"), std::string::npos) << out->description();
    EXPECT_GT(out->buffer_frames(), 0);

    const auto start = out->frames_pulled();
    const engine::VoiceId voice = mixer.play(constant_clip(0.25, 0.5f), 1.0f);
    ASSERT_TRUE(wait_until([&] { return !mixer.is_playing(voice); })) << "the clip never ended";
    // A clip ends in the pull that takes its last sample, not before.
    EXPECT_GE(out->frames_pulled() - start, 12000u - static_cast<unsigned>(out->buffer_frames()));
    EXPECT_NEAR(out->peak(), 0.5f, 1e-4f);
}

// The game's master volume (0.6 with sound on, 0 with it off) scales what the device plays.
TEST_F(AudioOutputThreaded, MasterVolumeScalesWhatTheDevicePlays) {
    engine::Mixer mixer;
    std::string why;
    auto out = SdlAudioOutput::open(mixer, &why);
    ASSERT_NE(out, nullptr) << why;
    const engine::VoiceId voice = mixer.play(constant_clip(60.0, 0.5f), 1.0f);
    const auto block = static_cast<std::uint64_t>(out->buffer_frames());
    for (float master : {1.0f, 0.6f, 0.0f, 0.6f}) {
        mixer.set_master_volume(master);
        // A block mixed before the change may still be on its way; measure only later ones.
        ASSERT_TRUE(wait_pulled(*out, 2 * block));
        out->reset_peak();
        ASSERT_TRUE(wait_pulled(*out, 2 * block));
        EXPECT_NEAR(out->peak(), 0.5f * master, 1e-4f) << "master " << master;
    }
    mixer.stop(voice);
}

TEST_F(AudioOutput, NoDeviceGivesNoOutputAndSaysWhy) {
    use_driver("no_such_sound_driver");
    engine::Mixer mixer;
    std::string why;
    EXPECT_EQ(SdlAudioOutput::open(mixer, &why), nullptr);
    EXPECT_NE(why.find("no audio driver could start"), std::string::npos) << why;
    EXPECT_EQ(SdlAudioOutput::open(mixer, nullptr), nullptr) << "the reason is optional";

    // SDL is left as it was: a device opens once there is one.
    use_driver("dummy");
    auto out = SdlAudioOutput::open(mixer, &why);
    EXPECT_NE(out, nullptr) << why;
}

TEST_F(AudioOutput, ClosingAndOpeningAgainWorks) {
    engine::Mixer mixer;
    for (int i = 0; i < 3; ++i) {
        std::string why;
        auto out = SdlAudioOutput::open(mixer, &why);
        ASSERT_NE(out, nullptr) << "open #" << i << ": " << why;
        EXPECT_TRUE(wait_pulled(*out, 1));
    }
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u) << "every open is balanced by its close";
}

// --- the window's wiring ---

struct ClockCase {
    const char* name;
    engine::ClockMode clock;
    const char* driver;
    bool audible;
    const char* log_prefix;
};

void PrintTo(const ClockCase& c, std::ostream* os) {
    *os << c.name;
}

class DesktopAudioWiring : public AudioDriver, public ::testing::WithParamInterface<ClockCase> {};

// On the real clock a device is used when there is one, else the game runs silent; on the
// fixed clock of automation the world plays sound itself and no device is opened. Each says
// once in the log what it does.
TEST_P(DesktopAudioWiring, OpensADeviceOnlyWhereOneCanServe) {
    const ClockCase& c = GetParam();
    use_driver(c.driver);
    engine::World world({}, c.clock);
    DesktopAudio audio(world);
    audio.wait_open();
    EXPECT_EQ(audio.audible(), c.audible);
    EXPECT_EQ(audio.output() != nullptr, c.audible);
    EXPECT_EQ(audio.silent_reason().empty(), c.audible);
    for (int i = 0; i < 5; ++i) {
        world.step(1.0 / 60.0);
        audio.update();
    }
    const auto lines = lines_starting(world.log(), c.log_prefix);
    ASSERT_EQ(lines.size(), 1u) << "said once";
    EXPECT_EQ(lines_starting(world.log(), c.audible ? "No sound" : "Sound:").size(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Clocks, DesktopAudioWiring,
                         ::testing::Values(ClockCase{"RealClockWithADevice", engine::ClockMode::Real, "dummy",
                                                     true, "Sound: dummy"},
                                           ClockCase{"RealClockWithoutADevice", engine::ClockMode::Real,
                                                     "no_such_sound_driver", false,
                                                     "No sound: no audio driver could start"},
                                           ClockCase{"FixedClock", engine::ClockMode::Fixed, "dummy", false,
                                                     "No sound: the fixed clock"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The device opens beside the frames: the frame loop's update takes it once it is there, and
// a clip started before that plays on it.
TEST_F(AudioOutputThreaded, TheFrameLoopTakesTheDeviceOnceItHasOpened) {
    use_driver("dummy");
    engine::World world({}, engine::ClockMode::Real);
    DesktopAudio audio(world);
    const engine::VoiceId voice = world.mixer().play(constant_clip(0.2, 0.5f), 1.0f);
    for (int i = 0; i < 500 && !audio.audible(); ++i) {
        world.step(0.01);
        audio.update();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(audio.audible()) << "no device after five seconds of frames";
    EXPECT_EQ(lines_starting(world.log(), "Sound: dummy").size(), 1u);
    EXPECT_TRUE(wait_pulled(*audio.output(), 48000 / 2)) << "the device plays";
    EXPECT_FALSE(world.mixer().is_playing(voice)) << "the clip played out on the device";
}

// Silent, the mixer is still consumed on the game clock, so a clip (and speech) ends on time.
TEST_F(AudioOutput, SilentWindowStillEndsSoundsOnTheGameClock) {
    use_driver("no_such_sound_driver");
    engine::World world({}, engine::ClockMode::Real);
    DesktopAudio audio(world);
    audio.wait_open();
    ASSERT_FALSE(audio.audible());
    const engine::VoiceId voice = world.mixer().play(constant_clip(0.5, 0.5f), 1.0f);
    for (int i = 0; i < 4; ++i) {  // 0.4 s
        world.step(0.1);
        audio.update();
    }
    EXPECT_TRUE(world.mixer().is_playing(voice)) << "ended early";
    world.step(0.1);
    audio.update();
    EXPECT_FALSE(world.mixer().is_playing(voice)) << "still playing after its length";
}

}  // namespace
