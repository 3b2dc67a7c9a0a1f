/*
 * Checks the synthesised game sounds by measuring their samples, and then the audio sources that
 * play them. A table of sound kinds and clip names drives the parameterised tests and is reused
 * for order, count and registration. A clip knows its name, rate and length from the start but
 * makes its samples only on the first call to samples(), so a test of that laziness has to look at
 * synthesised() before it touches them. Loudness is judged by peak and root mean square, pitch by
 * counting sign changes. The closing tests bind clips to Sound_Manager and make a whole set of
 * registered clips in one go.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "content/audio/sound_clips.hpp"
#include "engine/assets/assets.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/prefs/prefs_store.hpp"
#include "engine/world.hpp"
#include "game/audio/sound_manager.hpp"

using content::SoundKind;

namespace {

struct ClipCase {
    SoundKind kind;
    const char* name;
};

// The order must match make_sound_clips(), which is compared with this table index by index. The
// names are also the asset keys and the suffixes of the parameterised tests, so they must be
// unique and use only letters, digits and underscores.
const ClipCase kCases[] = {
    {SoundKind::Click, "click"},
    {SoundKind::ClueCollected, "clue_collected"},
    {SoundKind::LieBuzzer, "lie_buzzer"},
    {SoundKind::TruthChime, "truth_chime"},
    {SoundKind::Blow, "blow"},
    {SoundKind::Grunt, "grunt"},
    {SoundKind::JailBars, "jail_bars"},
    {SoundKind::Win, "win"},
    {SoundKind::Fail, "fail"},
    {SoundKind::Coin, "coin"},
    {SoundKind::Fanfare, "fanfare"},
    {SoundKind::ElectricCrackle, "electric_crackle"},
};

// Largest distance from zero, so -0.8 counts like 0.8; an empty buffer gives 0.
float peak(const std::vector<float>& s) {
    float p = 0;
    for (float v : s) p = std::max(p, std::abs(v));
    return p;
}

double rms(const std::vector<float>& s, size_t from, size_t to) {
    double sum = 0;
    for (size_t i = from; i < to; ++i) sum += static_cast<double>(s[i]) * static_cast<double>(s[i]);
    return to > from ? std::sqrt(sum / static_cast<double>(to - from)) : 0.0;
}

// Sign changes per second over [from, to) seconds: twice the pitch of a plain tone.
double crossings_per_second(const engine::AudioClip& clip, double from, double to) {
    const auto& s = clip.samples();
    // Seconds become sample indices: 0.05 s at 48000 Hz is sample 2400. The end is clamped to the
    // buffer.
    const size_t a = static_cast<size_t>(from * clip.sample_rate());
    const size_t b = std::min(s.size(), static_cast<size_t>(to * clip.sample_rate()));
    int changes = 0;
    // Zero counts as positive, so a silent stretch adds no changes. A plain 440 Hz tone gives
    // about 880 per second.
    for (size_t i = a + 1; i < b; ++i) changes += (s[i - 1] < 0) != (s[i] < 0);
    // Divides by the window asked for, not the clamped one, so a window reaching past the clip's
    // end would read too low.
    return changes / (to - from);
}

class SoundClip : public ::testing::TestWithParam<ClipCase> {};

TEST_P(SoundClip, IsAShortAudibleClipAtFullRateUnderItsName) {
    const auto clip = content::make_sound_clip(GetParam().kind);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->name(), GetParam().name);
    EXPECT_EQ(content::sound_clip_name(GetParam().kind), GetParam().name);
    EXPECT_EQ(clip->sample_rate(), 48000);
    EXPECT_GE(clip->duration(), 0.05);
    EXPECT_LE(clip->duration(), 1.5);
    // All kinds are held to one common peak, from 0.78 to 0.82.
    EXPECT_NEAR(peak(clip->samples()), 0.8f, 0.02f);
    // Not a lone spike: a tenth of the peak on average over the first half at least.
    EXPECT_GT(rms(clip->samples(), 0, clip->frame_count() / 2), 0.08);
}

TEST_P(SoundClip, StartsAndEndsAtSilenceSoItDoesNotClick) {
    const auto clip = content::make_sound_clip(GetParam().kind);
    const auto& s = clip->samples();
    // Guards the reads below, which take the ends and eight samples at each side, about 0.17 ms.
    ASSERT_GT(s.size(), 100u);
    EXPECT_LT(std::abs(s.front()), 0.01f);
    EXPECT_LT(std::abs(s.back()), 0.01f);
    // The fade in is gradual: the first few samples stay far below the peak.
    EXPECT_LT(peak({s.begin(), s.begin() + 8}), 0.4f);
    EXPECT_LT(peak({s.end() - 8, s.end()}), 0.4f);
}

TEST_P(SoundClip, ItsLengthIsKnownBeforeItIsMadeAndIsWhatIsMade) {
    const auto clip = content::make_sound_clip(GetParam().kind);
    // Read before samples() is called, so this is the length declared in advance and not that of a
    // finished buffer.
    const std::size_t declared = clip->frame_count();
    EXPECT_FALSE(clip->synthesised());
    // The synthesiser's own buffer: a length declared apart from it would show here as a cut or
    // a padded tail of silence.
    const auto& s = clip->samples();
    EXPECT_TRUE(clip->synthesised());
    EXPECT_EQ(s.size(), declared);
    // 40 samples before the end is about 0.8 ms. A tail padded with zeros for at least that long
    // would give exactly 0 here.
    EXPECT_GT(std::abs(s[declared - 40]), 0.0f) << "the fade out reaches the last sample";
}

// Two clips made apart must agree sample for sample, so any noise in a sound has to be repeatable.
// The comparison after the bulk synthesis below depends on this as well.
TEST_P(SoundClip, IsTheSameEveryTime) {
    const auto a = content::make_sound_clip(GetParam().kind);
    const auto b = content::make_sound_clip(GetParam().kind);
    EXPECT_EQ(a->samples(), b->samples());
}

INSTANTIATE_TEST_SUITE_P(AllTwelve, SoundClip, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SoundClips, TwelveDistinctClipsInOrder) {
    const auto clips = content::make_sound_clips();
    // Must hold before the loop indexes the table with the clips' positions.
    ASSERT_EQ(clips.size(), std::size(kCases));
    std::set<std::vector<float>> distinct;
    for (size_t i = 0; i < clips.size(); ++i) {
        EXPECT_EQ(clips[i]->name(), kCases[i].name);
        // Equal buffers collapse into one entry, so two kinds with the same sound would leave the
        // set smaller than the list.
        distinct.insert(clips[i]->samples());
    }
    EXPECT_EQ(distinct.size(), clips.size());
}

// Coarse character: the low, dull sounds sit far below the high, bright ones.
TEST(SoundClips, LowSoundsAreLowAndHighSoundsAreHigh) {
    const double bright[] = {
        crossings_per_second(*content::make_sound_clip(SoundKind::Coin), 0.05, 0.25),
        crossings_per_second(*content::make_sound_clip(SoundKind::ClueCollected), 0.0, 0.5),
        crossings_per_second(*content::make_sound_clip(SoundKind::Click), 0.0, 0.04),
    };
    const double dull[] = {
        crossings_per_second(*content::make_sound_clip(SoundKind::LieBuzzer), 0.05, 0.6),
        crossings_per_second(*content::make_sound_clip(SoundKind::Blow), 0.05, 0.3),
        crossings_per_second(*content::make_sound_clip(SoundKind::Grunt), 0.03, 0.3),
    };
    // As plain tones, these limits stand for 800 Hz and 1200 Hz. The gap between them keeps the
    // two groups clearly apart.
    for (double low : dull) EXPECT_LT(low, 1600.0);
    for (double high : bright) EXPECT_GT(high, 2400.0);
}

// The two tones of the truth chime and the win arpeggio climb; the failure tones fall.
TEST(SoundClips, RisingAndFallingTones) {
    struct Case {
        SoundKind kind;
        // Two windows in seconds, one near the start of the clip and one later, whose pitches are
        // compared.
        double early_from, early_to, late_from, late_to;
        bool rising;
    };
    const Case cases[] = {
        {SoundKind::TruthChime, 0.02, 0.15, 0.25, 0.5, true},
        {SoundKind::Win, 0.02, 0.10, 0.40, 0.80, true},
        {SoundKind::Fail, 0.03, 0.20, 0.80, 1.05, false},
    };
    for (const Case& c : cases) {
        const auto clip = content::make_sound_clip(c.kind);
        const double early = crossings_per_second(*clip, c.early_from, c.early_to);
        const double late = crossings_per_second(*clip, c.late_from, c.late_to);
        // From 1000 crossings early on, a rising sound must pass 1300 and a falling one must drop
        // below 950.
        if (c.rising)
            EXPECT_GT(late, early * 1.3) << clip->name();
        else
            EXPECT_LT(late, early * 0.95) << clip->name();
    }
}

TEST(SoundClips, RegisteredOnceInTheAssets) {
    engine::Assets assets;
    const auto first = content::sound_clip(assets, SoundKind::Coin);
    EXPECT_EQ(assets.audio_clip("coin"), first);
    EXPECT_EQ(content::sound_clip(assets, SoundKind::Coin), first) << "the registered clip is reused";
}

TEST(SoundManagerSources, EveryFieldIsBoundToAChildNamedAfterItWithItsClip) {
    engine::World world;
    engine::GameObject* holder = world.create("Sound_Manager");
    auto* manager = holder->add<Sound_Manager>();
    content::add_sound_manager_sources(*holder, *manager);

    // Field, child name and clip name are listed apart because they do not follow from one
    // another: character_Hit_Sound plays the grunt, while hit_Sound plays the blow.
    const std::pair<const Sound_Manager::Source*, std::pair<const char*, const char*>> expected[] = {
        {&manager->BTN_click, {"BTN_click", "click"}},
        {&manager->Collect_Clue, {"Collect_Clue", "clue_collected"}},
        {&manager->lying_Sound, {"lying_Sound", "lie_buzzer"}},
        {&manager->not_Lying_Sound, {"not_Lying_Sound", "truth_chime"}},
        {&manager->character_Hit_Sound, {"character_Hit_Sound", "grunt"}},
        {&manager->jail_Bar_Shutdown, {"jail_Bar_Shutdown", "jail_bars"}},
        {&manager->lvl_Win_Sound, {"lvl_Win_Sound", "win"}},
        {&manager->lvl_Fail_Sound, {"lvl_Fail_Sound", "fail"}},
        {&manager->Money_Sound, {"Money_Sound", "coin"}},
        {&manager->congratulation_Sound, {"congratulation_Sound", "fanfare"}},
        {&manager->electric_Current_Sound, {"electric_Current_Sound", "electric_crackle"}},
        {&manager->hit_Sound, {"hit_Sound", "blow"}},
    };
    // Catches a surplus child that the loop over the table would never visit.
    EXPECT_EQ(holder->child_count(), std::size(expected));
    for (const auto& [field, names] : expected) {
        const auto& [object_name, clip_name] = names;
        ASSERT_TRUE(*field) << object_name;
        EXPECT_EQ((*field)->object().name(), object_name);
        EXPECT_EQ((*field)->object().parent(), holder);
        ASSERT_NE((*field)->clip, nullptr);
        EXPECT_EQ((*field)->clip->name(), clip_name) << object_name;
        // The source must share the registered clip object, not hold a copy with the same name.
        EXPECT_EQ(world.assets().audio_clip(clip_name), (*field)->clip);
    }

    world.prefs().set_float("Sound_Volume", 1.0f);
    manager->BT_Money_Sound();
    EXPECT_TRUE(manager->Money_Sound->is_playing()) << "a bound source really plays";
    // Headless, nobody hears it: it plays to its end without being made.
    world.step_seconds(1.0);
    EXPECT_FALSE(manager->Money_Sound->is_playing());
    EXPECT_FALSE(manager->Money_Sound->clip->synthesised());
    // The instance is static and would outlast this test's world, so it is cleared for the tests
    // that follow.
    Sound_Manager::instance.reset();
}

TEST(SoundClips, SynthesisingForAWindowMakesEveryRegisteredClip) {
    engine::Assets assets;
    for (const ClipCase& c : kCases) content::sound_clip(assets, c.kind);
    (void)assets.audio_clip(kCases[0].name)->samples();
    // One of the twelve was made just above by asking for its samples, which leaves eleven.
    const auto unmade = content::unmade_sound_clips(assets);
    EXPECT_EQ(unmade.size(), std::size(kCases) - 1) << "a clip already made is left alone";
    content::synthesise_sound_clips(unmade);
    for (const ClipCase& c : kCases) {
        const auto clip = assets.audio_clip(c.name);
        ASSERT_NE(clip, nullptr) << c.name;
        EXPECT_TRUE(clip->synthesised()) << c.name;
        // A freshly made clip serves as the reference, which works because synthesis is
        // repeatable.
        EXPECT_EQ(clip->samples(), content::make_sound_clip(c.kind)->samples()) << c.name;
    }
}

}  // namespace
