/*
 * Drives the mixer through scripted playback and checks the samples it produces, how long voices
 * live and when their finish callbacks run. Clips are played whole and streams are fed by pushes;
 * both become voices that move on only as frames are mixed or skipped. Most tests share a fixture
 * whose null output pulls 48000 frames per second of a clock the test sets, so times translate
 * into exact frame counts without a device or real waiting. Later tests compare skipping with
 * mixing, then feed, mix and control one mixer from several threads.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <cstdint>
#include <stdexcept>
#include <thread>
#include <vector>

#include "engine/audio/audio_clip.hpp"
#include "engine/audio/mixer.hpp"
#include "engine/audio/null_audio_output.hpp"

namespace engine {
namespace {

// The sample count is seconds times the clip's own rate, truncated, so half a second at 44100 Hz
// is 22050 samples. With one constant value, the expected level does not depend on which frame is
// looked at.
std::shared_ptr<const AudioClip> constant_clip(double seconds, float value, int rate = 48000) {
    return AudioClip::make("tone", std::vector<float>(static_cast<std::size_t>(seconds * rate), value), rate);
}

using Samples = std::vector<float>;

// Pointwise also fails when the lengths differ. The small tolerance absorbs float rounding from
// volumes and interpolation.
auto samples_are(const Samples& expected) {
    return ::testing::Pointwise(::testing::FloatNear(1e-6f), expected);
}

// Mixes `frames` frames and returns the left channel (both channels carry the same mono voices).
std::vector<float> mix_left(Mixer& mixer, std::size_t frames) {
    // The mixer writes interleaved stereo, two floats per frame, so frame i sits at 2i and 2i + 1.
    std::vector<float> stereo(frames * 2);
    mixer.mix(stereo.data(), frames);
    std::vector<float> left(frames);
    for (std::size_t i = 0; i < frames; ++i) {
        EXPECT_EQ(stereo[2 * i], stereo[2 * i + 1]) << "frame " << i;
        left[i] = stereo[2 * i];
    }
    return left;
}

class MixerTest : public ::testing::Test {
protected:
    // The mixer has to come before the output that is built on it: members are constructed in this
    // order and destroyed in reverse.
    Mixer mixer;
    NullAudioOutput output{mixer};
};

TEST(AudioClipTest, DurationFollowsSampleRateAndSamplesAreClamped) {
    // Four samples at 4 Hz make one second. Values outside -1 to 1 are pulled to the nearest
    // limit, and NaN, which has no nearest limit, becomes silence.
    AudioClip clip("c", {2.0f, -3.0f, 0.25f, std::numeric_limits<float>::quiet_NaN()}, 4);
    EXPECT_DOUBLE_EQ(clip.duration(), 1.0);
    EXPECT_EQ(clip.samples(), (std::vector<float>{1.0f, -1.0f, 0.25f, 0.0f}));
    EXPECT_DOUBLE_EQ(constant_clip(0.5, 0.1f)->duration(), 0.5);
    EXPECT_THROW(AudioClip("bad", {0.0f}, 0), std::invalid_argument);
}

TEST(AudioClipTest, ADeferredClipKnowsItsLengthAndIsMadeOnceWhenFirstRead) {
    int made = 0;
    // The clip is declared as 6 frames at 3 Hz, so its duration of 2 seconds is known without
    // running the maker. The declared length wins over what the maker returns, and the 2.0 is
    // clamped as in an ordinary clip.
    const auto clip = AudioClip::make_deferred("later", 6, [&made] {
        ++made;
        return std::vector<float>{0.5f, 2.0f, -0.25f};  // short: the rest is silence
    }, 3);
    EXPECT_EQ(clip->frame_count(), 6u);
    EXPECT_DOUBLE_EQ(clip->duration(), 2.0);
    EXPECT_FALSE(clip->synthesised());
    EXPECT_EQ(made, 0);
    EXPECT_EQ(clip->samples(), (std::vector<float>{0.5f, 1.0f, -0.25f, 0.0f, 0.0f, 0.0f}));
    EXPECT_EQ(clip->samples().size(), 6u);
    EXPECT_EQ(made, 1);
    EXPECT_TRUE(clip->synthesised());
    // The opposite case: a maker that returns too much is cut to the declared two frames.
    const auto cut = AudioClip::make_deferred("cut", 2, [] { return std::vector<float>{0.1f, 0.2f, 0.3f}; });
    EXPECT_EQ(cut->samples(), (std::vector<float>{0.1f, 0.2f}));
}

// The mixing thread and the main thread read a deferred clip at once: it is made once.
TEST(AudioClipThreaded, ReadOnTwoThreadsItIsMadeOnce) {
    // Atomic because either thread may be the one that runs the maker.
    std::atomic<int> made{0};
    const auto clip = AudioClip::make_deferred("shared", 48000, [&made] {
        ++made;
        return std::vector<float>(48000, 0.25f);
    });
    Mixer mixer;
    mixer.play(clip, 1.0f);
    // Either thread may reach the samples first. The other has to wait for the finished data,
    // since reading a half-made clip would show something other than 0.25.
    std::thread mixing([&] {
        std::vector<float> out(2 * 512);
        mixer.mix(out.data(), 512);
        EXPECT_FLOAT_EQ(out[0], 0.25f);
    });
    EXPECT_FLOAT_EQ(clip->samples()[100], 0.25f);
    // The join comes before the count is read and before the mixer and clip used by the thread go
    // out of scope.
    mixing.join();
    EXPECT_EQ(made, 1);
}

// A half-second clip ends at half a second whatever its own rate.
class ClipEndTime : public MixerTest, public ::testing::WithParamInterface<int> {};

// The end is due at output frame 24000. The two checks fall at frames 23520 and 24480, which
// leaves 10 ms on each side for rounding in the rate conversion.
TEST_P(ClipEndTime, HalfSecondClipEndsBetween049And051) {
    const VoiceId id = mixer.play(constant_clip(0.5, 0.3f, GetParam()), 1.0f);
    output.advance_to(0.49);
    EXPECT_TRUE(mixer.is_playing(id));
    output.advance_to(0.51);
    EXPECT_FALSE(mixer.is_playing(id));
    EXPECT_EQ(mixer.active_voices(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Rates, ClipEndTime, ::testing::Values(48000, 44100, 22050, 8000));

TEST_F(MixerTest, ClipEndsInTheMixThatConsumesItsLastSample) {
    int finished = 0;
    const VoiceId id = mixer.play(constant_clip(0.5, 0.3f), 1.0f, [&] { ++finished; });
    // The clip has 24000 samples at the output rate, so 23999 frames leave exactly one to play.
    output.advance_frames(23999);
    EXPECT_TRUE(mixer.is_playing(id));
    EXPECT_EQ(finished, 0);
    output.advance_frames(1);
    EXPECT_FALSE(mixer.is_playing(id));
    EXPECT_EQ(finished, 1);
    // Running on long after the end shows that the callback does not fire a second time.
    output.advance_to(5.0);
    EXPECT_EQ(finished, 1);
}

TEST_F(MixerTest, StopEndsVoiceWithoutOnFinished) {
    int finished = 0;
    const VoiceId id = mixer.play(constant_clip(1.0, 0.3f), 1.0f, [&] { ++finished; });
    output.advance_to(0.1);
    mixer.stop(id);
    EXPECT_FALSE(mixer.is_playing(id));
    output.advance_to(2.0);
    EXPECT_EQ(finished, 0);
    // The output goes on pulling frames with no voice left: 2 seconds at 48000 make 96000.
    EXPECT_EQ(output.frames_consumed(), 96000u);
}

TEST_F(MixerTest, PlayingAgainStartsANewVoiceFromTheStart) {
    auto clip = constant_clip(0.5, 0.25f);
    const VoiceId first = mixer.play(clip, 1.0f);
    output.advance_to(0.25);
    const VoiceId second = mixer.play(clip, 1.0f);
    EXPECT_NE(first, second);
    EXPECT_EQ(mixer.active_voices(), 2u);
    // Both overlap now.
    EXPECT_FLOAT_EQ(mix_left(mixer, 1)[0], 0.5f);
    // The second voice began at 0.25 s and is due to end near 0.75 s. Stopping the first must
    // affect only that id, although both play the same clip.
    mixer.stop(first);
    EXPECT_TRUE(mixer.is_playing(second));
    output.advance_to(0.74);
    EXPECT_TRUE(mixer.is_playing(second));
    output.advance_to(0.76);
    EXPECT_FALSE(mixer.is_playing(second));
}

TEST_F(MixerTest, OnFinishedMayPlayTheNextClip) {
    auto clip = constant_clip(0.1, 0.25f);
    VoiceId next = kNoVoice;
    // The callback calls play() on the mixer that is in the middle of a mix. If callbacks ran
    // while a plain mutex needed by play() was held, this would deadlock.
    mixer.play(clip, 1.0f, [&] { next = mixer.play(clip, 1.0f); });
    output.advance_to(0.1);
    ASSERT_NE(next, kNoVoice);
    EXPECT_TRUE(mixer.is_playing(next));
    output.advance_to(0.2);
    EXPECT_FALSE(mixer.is_playing(next));
}

TEST_F(MixerTest, NullClipEndsAtTheNextMix) {
    int finished = 0;
    const VoiceId id = mixer.play(nullptr, 1.0f, [&] { ++finished; });
    // A null clip still gets a working id and counts as playing until the next mix. Its callback
    // then fires as usual, so a caller waiting for the end is not left hanging.
    EXPECT_TRUE(mixer.is_playing(id));
    output.advance_frames(1);
    EXPECT_FALSE(mixer.is_playing(id));
    EXPECT_EQ(finished, 1);
}

struct LevelCase {
    std::vector<float> voice_values;  // one constant voice each, at volume 1
    // Applied to every voice of the case alike.
    float voice_volume;
    float master;
    float expected;
};

class MixLevels : public MixerTest, public ::testing::WithParamInterface<LevelCase> {};

TEST_P(MixLevels, VolumesScaleThenTheSumIsClipped) {
    const LevelCase& c = GetParam();
    mixer.set_master_volume(c.master);
    // Each value becomes its own voice, so cases with two values test the sum.
    for (float v : c.voice_values) mixer.play(constant_clip(0.1, v), c.voice_volume);
    EXPECT_FLOAT_EQ(mix_left(mixer, 4)[3], c.expected);
}

// Two voices of 0.8 add up to 1.6 and are clipped to 1. With the master at 0.5 the sum is 0.8 and
// passes unclipped; clipping before the master volume would give 0.5 instead.
INSTANTIATE_TEST_SUITE_P(
    Cases, MixLevels,
    ::testing::Values(LevelCase{{0.5f}, 1.0f, 1.0f, 0.5f},           //
                      LevelCase{{0.5f}, 0.5f, 1.0f, 0.25f},          // voice volume
                      LevelCase{{0.5f}, 1.0f, 0.5f, 0.25f},          // master volume
                      LevelCase{{0.5f}, 0.5f, 0.5f, 0.125f},         // both multiply
                      LevelCase{{0.8f, 0.8f}, 1.0f, 1.0f, 1.0f},     // clipped high
                      LevelCase{{-0.8f, -0.8f}, 1.0f, 1.0f, -1.0f},  // clipped low
                      LevelCase{{0.8f, 0.8f}, 1.0f, 0.5f, 0.8f},     // master scales before clipping
                      LevelCase{{0.5f}, 1.0f, -2.0f, 0.0f},          // negative master is silence
                      LevelCase{{0.5f}, -1.0f, 1.0f, 0.0f}));        // negative voice volume too

TEST_F(MixerTest, AStreamThatIgnoresTheMasterVolumeKeepsItsLevelBesideScaledClips) {
    mixer.set_master_volume(0.0f);  // the sound switch is off
    mixer.play(constant_clip(0.1, 0.5f), 1.0f);
    // The empty braces mean no finish callback. The last argument exempts this stream from the
    // master volume, while its own volume of 0.5 still applies.
    auto speech = mixer.open_stream(48000, 0.5f, {}, engine::Mixer::MasterVolume::Ignored);
    const std::vector<float> samples(64, 0.4f);
    speech->push(samples.data(), samples.size());
    EXPECT_FLOAT_EQ(mix_left(mixer, 4)[3], 0.2f) << "only the stream, at its own volume";
    mixer.set_master_volume(0.5f);
    // The clip adds 0.5 × 0.5 = 0.25 now that the master is up, and the stream still adds 0.4 ×
    // 0.5 = 0.2.
    EXPECT_FLOAT_EQ(mix_left(mixer, 4)[3], 0.25f + 0.2f);
}

TEST_F(MixerTest, MasterVolumeReadsBackSanitised) {
    mixer.set_master_volume(0.3f);
    EXPECT_FLOAT_EQ(mixer.master_volume(), 0.3f);
    // The getter returns the value in effect, not the one passed in: a negative volume is stored
    // as 0.
    mixer.set_master_volume(-1.0f);
    EXPECT_FLOAT_EQ(mixer.master_volume(), 0.0f);
}

// --- Streams ---

TEST_F(MixerTest, StreamFiresOnFinishedOnlyAfterFinishAndItsLastSample) {
    int finished = 0;
    auto stream = mixer.open_stream(48000, 1.0f, [&] { ++finished; });
    const std::vector<float> samples(1000, 0.5f);
    stream->push(samples.data(), samples.size());
    // This uses up every pushed sample. An empty stream that has not been finished is only
    // waiting, so it must stay alive.
    output.advance_frames(1000);
    EXPECT_EQ(finished, 0) << "all samples played, but more may come";
    EXPECT_TRUE(mixer.is_playing(stream->id()));
    stream->push(samples.data(), samples.size());
    stream->finish();
    // One sample is left after 999 frames, which pins the end to the exact frame and not merely to
    // the right block.
    output.advance_frames(999);
    EXPECT_EQ(finished, 0);
    EXPECT_TRUE(mixer.is_playing(stream->id()));
    output.advance_frames(1);
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(mixer.is_playing(stream->id()));
    output.advance_to(1.0);
    EXPECT_EQ(finished, 1);
}

TEST_F(MixerTest, FinishAfterTheLastSampleWasPlayedFiresAtTheNextMix) {
    int finished = 0;
    auto stream = mixer.open_stream(48000, 1.0f, [&] { ++finished; });
    const std::vector<float> samples(10, 0.5f);
    stream->push(samples.data(), samples.size());
    output.advance_frames(100);
    // The stream ran dry long ago, yet finish() does not run the callback itself. Callbacks come
    // from the mix, so one more frame is needed.
    stream->finish();
    EXPECT_EQ(finished, 0);
    output.advance_frames(1);
    EXPECT_EQ(finished, 1);
}

TEST_F(MixerTest, StarvedStreamPlaysSilenceAndResumesWhereItWas) {
    auto stream = mixer.open_stream(48000, 1.0f);
    const std::vector<float> first{0.1f, 0.2f, 0.3f};
    const std::vector<float> second{0.4f, 0.5f};
    stream->push(first.data(), first.size());
    // Three samples are played and the last two frames are silent. Running dry neither ends the
    // voice nor moves its position.
    EXPECT_THAT(mix_left(mixer, 5), samples_are(Samples{0.1f, 0.2f, 0.3f, 0.0f, 0.0f}));
    EXPECT_THAT(mix_left(mixer, 2), samples_are(Samples{0.0f, 0.0f}));
    // The new samples start at the next mixed frame. The four starved frames are not deducted from
    // them, so late data is delayed but not lost.
    stream->push(second.data(), second.size());
    EXPECT_THAT(mix_left(mixer, 3), samples_are(Samples{0.4f, 0.5f, 0.0f}));
    EXPECT_TRUE(mixer.is_playing(stream->id()));
}

TEST_F(MixerTest, Int16SamplesAreFullScaleAt32768) {
    auto stream = mixer.open_stream(48000, 1.0f);
    // Dividing by 32768 gives exactly 0.5 and -1, while 32767 gives about 0.99997, which is why
    // the last check allows a tolerance.
    const std::vector<std::int16_t> samples{16384, -32768, 32767};
    stream->push(samples.data(), samples.size());
    const auto left = mix_left(mixer, 3);
    EXPECT_FLOAT_EQ(left[0], 0.5f);
    EXPECT_FLOAT_EQ(left[1], -1.0f);
    EXPECT_NEAR(left[2], 1.0f, 1e-4);
}

TEST_F(MixerTest, HalfRateStreamIsLinearlyInterpolated) {
    // At half the output rate each frame advances half a source sample, so every second frame is
    // the midpoint of its neighbours: 0.4 between 0 and 0.8, then 0.6 between 0.8 and 0.4.
    auto stream = mixer.open_stream(24000, 1.0f);
    const std::vector<float> samples{0.0f, 0.8f, 0.4f};
    stream->push(samples.data(), samples.size());
    EXPECT_THAT(mix_left(mixer, 5), samples_are(Samples{0.0f, 0.4f, 0.8f, 0.6f, 0.4f}));
    // Between the last sample and one not pushed yet the stream waits rather than guess.
    EXPECT_THAT(mix_left(mixer, 2), samples_are(Samples{0.0f, 0.0f}));
    // Once finished, the last sample is held for its second half.
    stream->finish();
    // The first frame is the half-step after the last sample, which had been waiting for a
    // neighbour. The position did not move while it waited, so just that one frame remains before
    // the end.
    EXPECT_THAT(mix_left(mixer, 3), samples_are(Samples{0.4f, 0.0f, 0.0f}));
    EXPECT_FALSE(mixer.is_playing(stream->id()));
}

TEST_F(MixerTest, StreamAt22050HzOfOneSecondLastsOneSecond) {
    constexpr std::size_t kBlock = 512;
    int finished = 0;
    std::uint64_t frames_at_finish = 0;
    auto stream = mixer.open_stream(22050, 1.0f, [&] {
        ++finished;
        frames_at_finish = output.frames_consumed();
    });
    // Fed in uneven chunks, as a synthesiser would.
    const std::vector<std::int16_t> chunk(700, 1000);
    std::size_t pushed = 0;
    while (pushed < 22050) {
        // The total is not a multiple of 700: 31 full chunks make 21700 samples and the last push
        // carries 350.
        const std::size_t n = std::min(chunk.size(), 22050 - pushed);
        stream->push(chunk.data(), n);
        pushed += n;
    }
    stream->finish();
    // The block limit only keeps the test from looping forever should the stream never finish. The
    // end is expected in the 94th block, since 48000 / 512 is 93.75.
    for (int block = 0; block < 200 && finished == 0; ++block) output.advance_frames(kBlock);
    ASSERT_EQ(finished, 1);
    // on_finished runs inside the block's mix, before frames_consumed counts that block.
    EXPECT_GE(frames_at_finish + kBlock, 48000u);
    EXPECT_LE(frames_at_finish, 48000u);
}

TEST_F(MixerTest, CancelledStreamEndsSilentlyAndIgnoresPushes) {
    int finished = 0;
    auto stream = mixer.open_stream(48000, 1.0f, [&] { ++finished; });
    const std::vector<float> samples(100, 0.5f);
    stream->push(samples.data(), samples.size());
    // Cancelling takes effect at once, before any further mix, and discards the samples still
    // queued.
    stream->cancel();
    EXPECT_FALSE(mixer.is_playing(stream->id()));
    EXPECT_EQ(mixer.active_voices(), 0u);
    // The handle outlives its voice, so both calls must be harmless and must not bring the voice
    // back.
    stream->push(samples.data(), samples.size());
    stream->finish();
    EXPECT_THAT(mix_left(mixer, 2), samples_are(Samples{0.0f, 0.0f}));
    output.advance_to(1.0);
    EXPECT_EQ(finished, 0);
}

TEST_F(MixerTest, DroppingTheHandleCancelsUnlessFinished) {
    int finished = 0;
    const std::vector<float> samples(100, 0.5f);
    VoiceId open_id = kNoVoice, done_id = kNoVoice;
    {
        auto open = mixer.open_stream(48000, 1.0f, [&] { ++finished; });
        // Adding 10 here and 1 above tells the callbacks apart: a final count of 10 means only the
        // finished stream reported.
        auto done = mixer.open_stream(48000, 1.0f, [&] { finished += 10; });
        open->push(samples.data(), samples.size());
        done->push(samples.data(), samples.size());
        done->finish();
        // The ids are copied out because the handles are gone once this scope closes.
        open_id = open->id();
        done_id = done->id();
    }
    EXPECT_FALSE(mixer.is_playing(open_id));
    EXPECT_TRUE(mixer.is_playing(done_id));
    EXPECT_FLOAT_EQ(mix_left(mixer, 1)[0], 0.5f) << "only the finished stream plays on";
    output.advance_to(1.0);
    EXPECT_EQ(finished, 10);
}

TEST_F(MixerTest, StopEndsAStreamAndDropsLaterPushes) {
    int finished = 0;
    auto stream = mixer.open_stream(48000, 1.0f, [&] { ++finished; });
    // Here the voice is ended from the mixer's side while the caller still holds the handle, which
    // must then ignore pushes and finish().
    mixer.stop(stream->id());
    const std::vector<float> samples(10, 0.5f);
    stream->push(samples.data(), samples.size());
    stream->finish();
    EXPECT_FALSE(mixer.is_playing(stream->id()));
    output.advance_to(1.0);
    EXPECT_EQ(finished, 0);
}

TEST(MixerArgumentsTest, StreamNeedsAPositiveRate) {
    Mixer mixer;
    // The throw has to come before a voice is registered, as the count of zero afterwards shows.
    EXPECT_THROW(mixer.open_stream(0, 1.0f), std::invalid_argument);
    EXPECT_EQ(mixer.active_voices(), 0u);
}

// --- Null output ---

TEST_F(MixerTest, NullOutputPullsFloorOfTimeTimesRateWithoutDrift) {
    // An hour of 60 fps frames: every frame lands exactly on 800 output frames.
    for (std::uint64_t frame = 1; frame <= 60 * 3600; ++frame) {
        // Time is computed afresh from the frame number, so the test adds no drift of its own. The
        // product with 48000 may still land a hair below a whole number in doubles, and that must
        // not cost a frame.
        output.advance_to(static_cast<double>(frame) / 60.0);
        ASSERT_EQ(output.frames_consumed(), frame * 800) << "frame " << frame;
    }
}

TEST_F(MixerTest, NullOutputRoundsDownAndNeverGoesBack) {
    // Two and a half frames of time give two whole ones.
    output.advance_to(1.0 / 48000.0 * 2.5);
    EXPECT_EQ(output.frames_consumed(), 2u);
    output.advance_to(10.0 / 3.0);
    EXPECT_EQ(output.frames_consumed(), 160000u);
    // A clock set back, even below zero, pulls nothing and leaves the count as it was.
    output.advance_to(1.0);
    output.advance_to(-5.0);
    EXPECT_EQ(output.frames_consumed(), 160000u);
}

TEST_F(MixerTest, NullOutputMeasuresWhatItConsumed) {
    mixer.play(constant_clip(0.5, 0.5f), 1.0f);
    output.advance_to(0.5);
    EXPECT_FLOAT_EQ(output.peak(), 0.5f);
    EXPECT_NEAR(output.rms(), 0.5, 1e-6);
    output.advance_to(1.0);  // half a second of silence halves the mean square
    // The mean square falls from 0.25 to 0.125, whose root is 0.5 / √2, about 0.354.
    EXPECT_NEAR(output.rms(), 0.5 / std::sqrt(2.0), 1e-6);
    // Without the reset, the peak of 0.5 and the earlier energy would still show in the next
    // readings.
    output.reset_levels();
    output.advance_to(1.5);
    EXPECT_FLOAT_EQ(output.peak(), 0.0f);
    EXPECT_DOUBLE_EQ(output.rms(), 0.0);
}

// --- Skipping (an output nobody hears) ---

// The same random run of clips and streams at awkward rates, on one mixer that always mixes
// and one that mostly skips: every voice plays and ends in the same block, with on_finished in
// the same order, and a block the second one mixes sounds the same (it went on from the same
// positions).
TEST(MixerSkipTest, SkippingEndsEveryVoiceWhereMixingWould) {
    // The rates cover equal, whole-number and awkward ratios. At 1 Hz a single sample spans 48000
    // output frames, so such voices outlive many blocks.
    const int rates[] = {48000, 44100, 22050, 96000, 8000, 11025, 37000, 1};
    // The seed is fixed and the standard defines this generator's output, so a failing run and
    // block can be reproduced.
    std::mt19937 random(16);
    // Taking the remainder of the raw number avoids the standard distributions, whose results may
    // differ between libraries. Adding or reordering calls to pick changes everything that
    // follows.
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    for (int run = 0; run < 40; ++run) {
        Mixer mixed, skipped;
        std::vector<std::string> mixed_ends, skipped_ends;
        // Each mixer hands out its own ids, so a voice is tracked as a pair and compared by state,
        // not by id value.
        std::vector<std::pair<VoiceId, VoiceId>> ids;
        // Handles stay here for the whole run, so no stream is cancelled early by losing its
        // handle. Being declared after the mixers, they are also released before them.
        std::vector<std::pair<std::shared_ptr<StreamVoice>, std::shared_ptr<StreamVoice>>> streams;
        std::vector<float> out(2 * 2048);
        for (int block = 0; block < 60; ++block) {
            // At most one voice is started per block, so run and block number identify it in the
            // lists of endings. The callbacks capture the tag by value because they outlive this
            // iteration.
            const std::string tag = std::to_string(run) + "." + std::to_string(block);
            switch (pick(4)) {
                case 0: {
                    const int rate = rates[pick(8)];
                    // The length can be 0, so empty clips are part of the mix as well.
                    std::vector<float> samples(static_cast<std::size_t>(pick(5000)));
                    for (std::size_t i = 0; i < samples.size(); ++i)
                        samples[i] = static_cast<float>(i % 89) / 1000.0f;
                    auto clip = AudioClip::make("c", samples, rate);
                    ids.emplace_back(mixed.play(clip, 1.0f, [&, tag] { mixed_ends.push_back("clip " + tag); }),
                                     skipped.play(clip, 1.0f, [&, tag] { skipped_ends.push_back("clip " + tag); }));
                    break;
                }
                case 1: {
                    const int rate = rates[pick(8)];
                    streams.emplace_back(
                        mixed.open_stream(rate, 1.0f, [&, tag] { mixed_ends.push_back("stream " + tag); }),
                        skipped.open_stream(rate, 1.0f, [&, tag] { skipped_ends.push_back("stream " + tag); }));
                    ids.emplace_back(streams.back().first->id(), streams.back().second->id());
                    break;
                }
                case 2:
                    if (!streams.empty()) {
                        // The chosen stream may already be finished or ended, in which case both
                        // mixers have to treat the extra push alike.
                        auto& [a, b] = streams[static_cast<std::size_t>(pick(static_cast<int>(streams.size())))];
                        std::vector<float> samples(static_cast<std::size_t>(pick(3000)));
                        for (std::size_t i = 0; i < samples.size(); ++i)
                            samples[i] = static_cast<float>(i % 97) / 100.0f;
                        a->push(samples.data(), samples.size());
                        b->push(samples.data(), samples.size());
                        if (pick(3) == 0) {
                            a->finish();
                            b->finish();
                        }
                    }
                    break;
                // Nothing starts in this case; the voices already playing just move on.
                default:
                    break;
            }
            // Between 1 and 2048 frames, which never exceeds the room in out.
            const auto frames = static_cast<std::size_t>(1 + pick(2048));
            mixed.mix(out.data(), frames);
            // About one block in four is mixed on the second mixer too. Samples match only if the
            // skips before it left every voice at the right position, fractions included.
            if (pick(4) == 0) {
                std::vector<float> again(2 * frames);
                skipped.mix(again.data(), frames);
                ASSERT_THAT(again, samples_are(Samples(out.begin(), out.begin() + 2 * static_cast<std::ptrdiff_t>(frames))))
                    << "run " << run << " block " << block;
            } else {
                skipped.skip(frames);
            }
            ASSERT_EQ(mixed.active_voices(), skipped.active_voices()) << "run " << run << " block " << block;
            for (auto [a, b] : ids)
                ASSERT_EQ(mixed.is_playing(a), skipped.is_playing(b)) << "run " << run << " block " << block;
            // Comparing the whole lists checks the order of the callbacks as well as their number.
            ASSERT_EQ(mixed_ends, skipped_ends) << "run " << run << " block " << block;
        }
    }
}

TEST(MixerSkipTest, ResampledClipReadsPositionKTimesSourceOverOutputRate) {
    // 96 kHz steps two samples a frame, 44.1 kHz 147/160 of one: a ramp shows where each frame read.
    for (const int rate : {96000, 44100, 22050, 37000}) {
        // Each sample holds its own index divided by 4096. That is a power of two, so the values
        // are exact floats and the output level reveals the position that was read.
        std::vector<float> ramp(3000);
        for (std::size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<float>(i) / 4096.0f;
        Mixer mixer;
        mixer.play(AudioClip::make("ramp", ramp, rate), 1.0f);
        std::vector<float> left;
        // Eight blocks of 333 make 2664 frames. The odd size forces fractional positions to carry
        // over from one mix to the next, and at 96 kHz the clip runs out at frame 1500, so the
        // silence after it is checked too.
        for (int block = 0; block < 8; ++block) {
            const std::vector<float> part = mix_left(mixer, 333);
            left.insert(left.end(), part.begin(), part.end());
        }
        for (std::size_t k = 0; k < left.size(); ++k) {
            const double pos = static_cast<double>(k) * rate / 48000.0;
            // Beyond the 3000 samples silence is expected; a position between 2999 and 3000 would
            // hold the last sample, having no next one to blend with.
            const double expected = pos >= static_cast<double>(ramp.size()) ? 0.0 : std::min(pos, 2999.0) / 4096.0;
            ASSERT_NEAR(left[k], expected, 1e-5) << "rate " << rate << " frame " << k;
        }
    }
}

TEST_F(MixerTest, SkippingOutputStillEndsVoicesOnTheClockButMeasuresNothing) {
    // A second output on the fixture's mixer. The fixture's own output is not advanced here, so
    // only this one moves the clip.
    NullAudioOutput quiet(mixer, NullAudioOutput::Levels::Skipped);
    bool ended = false;
    mixer.play(constant_clip(0.5, 0.5f), 1.0f, [&] { ended = true; });
    quiet.advance_to(0.49);
    EXPECT_FALSE(ended);
    quiet.advance_to(0.5);
    EXPECT_TRUE(ended);
    EXPECT_EQ(quiet.frames_consumed(), 24000u);
    // The clip played at 0.5, yet the peak stays 0, because skipped frames produce no samples to
    // measure.
    EXPECT_FLOAT_EQ(quiet.peak(), 0.0f);
}

// --- Threads ---

// A producer pushes a stream while another thread mixes and the main thread starts and
// stops clips: every pushed sample plays exactly once and on_finished fires once.
TEST(MixerThreaded, StreamFedAndMixedOnDifferentThreads) {
    Mixer mixer;
    constexpr float kValue = 0.25f;
    constexpr std::size_t kSamples = 40000;
    // The callback runs on the mixing thread while the main thread polls the value, hence the
    // atomic.
    std::atomic<int> finished{0};
    auto stream = mixer.open_stream(48000, 1.0f, [&] { ++finished; });

    std::atomic<std::uint64_t> frames_with_stream{0};
    std::thread mixing([&] {
        std::vector<float> buffer(2 * 256);
        // The limit on blocks lets this thread end even if on_finished never fires; otherwise the
        // join below would hang instead of the test failing.
        for (int block = 0; block < 1'000'000 && finished == 0; ++block) {
            mixer.mix(buffer.data(), 256);
            for (std::size_t i = 0; i < 256; ++i) {
                // Exact comparison works because 8192 / 32768 is 0.25 without rounding, the stream
                // runs at the output rate and so is not interpolated, and the other voices have
                // volume 0. Starved frames are 0 and are not counted.
                if (buffer[2 * i] == kValue) ++frames_with_stream;
            }
            std::this_thread::yield();
        }
    });
    std::thread producer([&] {
        const std::vector<std::int16_t> chunk(333, 8192);  // 0.25 at full scale 32768
        std::size_t pushed = 0;
        while (pushed < kSamples) {
            // 40000 is not a multiple of 333, so the last push carries the remaining 40 samples.
            const std::size_t n = std::min(chunk.size(), kSamples - pushed);
            stream->push(chunk.data(), n);
            pushed += n;
            std::this_thread::yield();
        }
        stream->finish();
    });
    // Silent clips so the stream's samples stay recognisable in the output.
    auto clip = AudioClip::make("click", std::vector<float>(100, 0.9f));
    for (int i = 0; i < 2000 && finished == 0; ++i) {
        const VoiceId id = mixer.play(clip, 0.0f);
        // Every second clip is stopped, possibly while it is being mixed; the others run to their
        // end. Both ways of removing a voice thus compete with the stream.
        if (i % 2) mixer.stop(id);
        (void)mixer.is_playing(stream->id());
        (void)mixer.active_voices();
        // Writing the value already in force exercises the setter against the mixing thread
        // without altering the level being counted.
        mixer.set_master_volume(1.0f);
    }
    // The producer has to be done first, since the mixing thread normally leaves its loop only
    // after finish() has taken effect. Both joins must precede the checks, which read what the
    // threads wrote.
    producer.join();
    mixing.join();
    EXPECT_EQ(finished, 1);
    // Fewer matching frames would mean lost samples, and more would mean some were played twice.
    EXPECT_EQ(frames_with_stream, kSamples);
    EXPECT_FALSE(mixer.is_playing(stream->id()));
}

}  // namespace
}  // namespace engine
