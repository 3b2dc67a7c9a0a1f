/*
 * Checks how a sound source starts, restarts, stops and refuses to play. A fixture puts a
 * half-second clip on a child object, and the tests drive that source and then read its own state,
 * the mixer's count of active voices and the sound events in the world's journal. Playback length
 * is measured by stepping the world, so no real time has to pass.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/audio_source.hpp"
#include "engine/audio/mixer.hpp"
#include "engine/event_journal.hpp"
#include "engine/services/debug_log.hpp"
#include "engine/world.hpp"

using engine::AudioClip;
using engine::AudioSource;
using engine::GameObject;
using engine::World;

namespace {

std::shared_ptr<const AudioClip> half_second(std::string name = "stamp") {
    // The samples are a constant 0.2, so the volume test can expect that value wherever playback
    // has got to.
    return AudioClip::make(std::move(name), std::vector<float>(AudioClip::kDefaultSampleRate / 2, 0.2f));
}

std::vector<nlohmann::ordered_json> sounds(World& world) {
    std::vector<nlohmann::ordered_json> out;
    for (auto& e : world.journal().take())
        if (e["kind"] == "sound") out.push_back(e);
    return out;
}

class AudioSourceTest : public ::testing::Test {
protected:
    void SetUp() override {
        GameObject* desk = world.create("desk");
        stamp = world.create("stamp", desk)->add<AudioSource>(half_second());
        // Drops what building the scene recorded, so the tests read events from their own actions.
        world.journal().take();
    }
    World world;
    AudioSource* stamp = nullptr;
};

TEST_F(AudioSourceTest, PlaysForTheClipsLengthOnTheSimulatedClock) {
    ASSERT_TRUE(stamp->play());
    EXPECT_TRUE(stamp->is_playing());
    // A step is 1/60 s, so the clip spans 30 frames: still playing after 29, ended after one more.
    world.step_frames(29);
    EXPECT_TRUE(stamp->is_playing());
    world.step();
    EXPECT_FALSE(stamp->is_playing()) << "a half-second clip ends at half a second";
}

TEST_F(AudioSourceTest, PlayingAgainRestartsOnOneVoiceNotTwo) {
    stamp->play();
    world.step_frames(20);
    stamp->play();
    EXPECT_EQ(world.mixer().active_voices(), 1u);
    // This is 20 + 29 = 49 frames after the first play, past the clip's 30, so only a restart can
    // still be playing.
    world.step_frames(29);
    EXPECT_TRUE(stamp->is_playing()) << "restarted from its start, so it runs its full length again";
    world.step();
    EXPECT_FALSE(stamp->is_playing());
    EXPECT_EQ(world.mixer().active_voices(), 0u);
}

TEST_F(AudioSourceTest, EveryPlayIsRecordedWithClipAndPath) {
    stamp->play();
    world.step();
    stamp->play();
    const auto events = sounds(world);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0]["clip"], "stamp");
    EXPECT_EQ(events[0]["object"], "desk/stamp");
    EXPECT_DOUBLE_EQ(events[0]["time"].get<double>(), 0.0);
    EXPECT_DOUBLE_EQ(events[1]["time"].get<double>(), world.time());
}

TEST_F(AudioSourceTest, StopAndDeactivationSilenceIt) {
    stamp->play();
    stamp->stop();
    EXPECT_FALSE(stamp->is_playing());
    EXPECT_EQ(world.mixer().active_voices(), 0u);

    stamp->play();
    // The parent is switched off, not the source's own object, so silence has to reach it through
    // the hierarchy.
    stamp->object().parent()->set_active(false);
    EXPECT_FALSE(stamp->is_playing());
    EXPECT_EQ(world.mixer().active_voices(), 0u);
}

TEST_F(AudioSourceTest, RefusedWhenInactiveOrWithoutAClipAndNothingIsRecorded) {
    stamp->object().set_active(false);
    // Empties the log so that the single entry counted below comes from the refused play.
    world.log().take_new();
    EXPECT_FALSE(stamp->play());
    EXPECT_EQ(world.log().take_new().size(), 1u);
    stamp->object().set_active(true);
    stamp->set_enabled(false);
    EXPECT_FALSE(stamp->play());
    stamp->set_enabled(true);
    stamp->clip = nullptr;
    EXPECT_FALSE(stamp->play());
    EXPECT_TRUE(sounds(world).empty());
    EXPECT_EQ(world.mixer().active_voices(), 0u);
}

TEST_F(AudioSourceTest, OneShotsPlayAlongsideAndStopEndsThemToo) {
    stamp->play();
    stamp->play_one_shot(half_second("thud"));
    stamp->play_one_shot(half_second("thud"));
    EXPECT_EQ(stamp->voices_playing(), 3u);
    const auto events = sounds(world);
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[1]["clip"], "thud");
    stamp->stop();
    EXPECT_EQ(world.mixer().active_voices(), 0u);
}

TEST_F(AudioSourceTest, CopyIsSilentAndLeavesTheOriginalPlaying) {
    stamp->play();
    GameObject* copy = world.instantiate(stamp->object());
    auto* copied = copy->get<AudioSource>();
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->clip, stamp->clip);
    EXPECT_FALSE(copied->is_playing());
    // If the copy had taken over the original's voice, this stop would end it and the next check
    // would fail.
    copied->stop();
    EXPECT_TRUE(stamp->is_playing());
}

TEST_F(AudioSourceTest, MasterVolumeIsTheMixers) {
    world.mixer().set_master_volume(0.0f);
    stamp->play();
    std::vector<float> out(2 * 64);
    world.mixer().mix(out.data(), 64);
    for (float s : out) EXPECT_EQ(s, 0.0f);
    world.mixer().set_master_volume(1.0f);
    world.mixer().mix(out.data(), 64);
    EXPECT_NEAR(out[0], 0.2f, 1e-6f);
}

}  // namespace
