// The synthesised clips against what happens on screen when they play.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "content/audio/sound_clips.hpp"
#include "content/game_scene/game_scene.hpp"
#include "engine/tween/tween.hpp"
#include "engine/world.hpp"

namespace {

using content::SoundKind;

double rms(const engine::AudioClip& clip, double from, double to) {
    const auto& s = clip.samples();
    const auto a = static_cast<std::size_t>(from * clip.sample_rate());
    const auto b = std::min(s.size(), static_cast<std::size_t>(to * clip.sample_rate()));
    double sum = 0;
    for (std::size_t i = a; i < b; ++i) sum += static_cast<double>(s[i]) * static_cast<double>(s[i]);
    return b > a ? std::sqrt(sum / static_cast<double>(b - a)) : 0.0;
}

// Start of the loudest 10 ms of the clip.
double loudest_moment(const engine::AudioClip& clip) {
    double best = 0, at = 0;
    for (double t = 0; t + 0.01 <= clip.duration(); t += 0.001) {
        const double level = rms(clip, t, t + 0.01);
        if (level > best) {
            best = level;
            at = t;
        }
    }
    return at;
}

// The sound starts with the bars' drop; its slam must come when they land, not before.
TEST(JailBarsClip, SlamsWhenTheScenesBarsLand) {
    engine::World world;
    content::register_game_scene(world);
    ASSERT_TRUE(world.load_scene_now(content::kGameSceneName));
    const engine::Tween* drop = nullptr;
    for (const engine::Tween* t : world.find_all<engine::Tween>())
        if (t->id() == "Jail_Shut") drop = t;
    ASSERT_NE(drop, nullptr) << "the scene has no drop of the jail bars";
    EXPECT_NEAR(drop->settings().delay + drop->settings().duration, content::kJailBarsLand, 0.005)
        << "the bars land at another moment than the clip's slam";

    const auto clip = content::make_sound_clip(SoundKind::JailBars);
    const double slam = loudest_moment(*clip);
    EXPECT_GE(slam, content::kJailBarsLand - 0.005);
    EXPECT_LE(slam, content::kJailBarsLand + 0.02);
}

TEST(JailBarsClip, TheFallIsHeardGrowingBeforeTheSlam) {
    const auto clip = content::make_sound_clip(SoundKind::JailBars);
    const double land = content::kJailBarsLand;
    const double start = rms(*clip, 0.0, 0.1);
    const double just_before = rms(*clip, land - 0.1, land - 0.005);
    const double slam = rms(*clip, land, land + 0.1);
    EXPECT_GT(start, 0.005) << "the fall starts at once";
    EXPECT_GT(just_before, 2.0 * start) << "the fall speeds up";
    EXPECT_LT(just_before, 0.5 * slam) << "the landing stands out";
    EXPECT_LT(rms(*clip, clip->duration() - 0.15, clip->duration()), 0.1 * slam) << "rings out";
}

// The shock is a buzz with sparks in it, not sparks alone: the buzz holds its level from the
// first tenth to the last.
TEST(ElectricCrackleClip, TheBuzzCarriesTheWholeShock) {
    const auto clip = content::make_sound_clip(SoundKind::ElectricCrackle);
    const double whole = rms(*clip, 0.0, clip->duration());
    EXPECT_GT(whole, 0.12);
    const double tenth = clip->duration() / 10;
    for (int i = 1; i < 9; ++i) {
        EXPECT_GT(rms(*clip, i * tenth, (i + 1) * tenth), 0.5 * whole) << "tenth " << i << " drops out";
    }
}

}  // namespace
