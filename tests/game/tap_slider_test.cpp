#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

#include "game/fixture/confession_scene.hpp"

using fixture::ConfessionOptions;
using fixture::ConfessionScene;

namespace {

constexpr int kFrame = 1;  // the frame the panel opened in

// The panel open with the given weapon selected (owned or not: the tap game does not ask).
struct OpenGame {
    engine::MemoryPrefs prefs;
    ConfessionScene s;
    explicit OpenGame(int weapon = 0, float sound = 0.0f, uint64_t seed = 1)
        : s(
              prefs,
              [&] {
                  ConfessionOptions o;
                  o.sound = sound;
                  o.selected_weapon = weapon;
                  return o;
              }(),
              seed) {
        s.open();
        s.world.step();
        s.sounds();
    }
    float bar() const { return s.bar->value(); }
    // Taps, then lets the strike finish (the longest strike, the bat at half speed, lasts 1.2 s).
    void tap_and_settle() {
        s.taps->Clicking();
        s.world.step_seconds(1.25);
    }
};

// The panel open with a speech manager that is ready; the tests answer its utterances.
struct SpeakingGame {
    engine::MemoryPrefs prefs;
    ConfessionScene s;
    SpeakingGame()
        : s(prefs, [] {
              ConfessionOptions o;
              o.speech_manager = true;
              return o;
          }()) {
        s.speech.deliver_init(engine::kSpeechSuccess);
        s.world.step_seconds(1.0);
        s.open();
        s.world.step();
    }
    // Taps half a second apart until two taps have found the bar full (each full bar starts
    // an end routine); how many did.
    int tap_until_full_twice() {
        int taps_on_full_bar = 0;
        for (int tap = 0; tap < 12 && taps_on_full_bar < 2; ++tap) {
            if (s.bar->value() == 100.0f) ++taps_on_full_bar;
            s.taps->Clicking();
            s.world.step_seconds(0.5);
        }
        return taps_on_full_bar;
    }
    // Eight seconds in which every utterance ends as soon as it is spoken.
    void answer_every_utterance() {
        size_t delivered = 0;
        for (int second = 0; second < 8; ++second) {
            for (; delivered < s.speech.spoken().size(); ++delivered)
                s.speech.deliver_done(s.speech.spoken()[delivered].id);
            s.world.step_seconds(1.0);
        }
    }
    long times_the_truth_was_told() const {
        const auto& spoken = s.speech.spoken();
        return std::count_if(spoken.begin(), spoken.end(),
                             [](const auto& u) { return u.text == fixture::kTruthfulAnswer; });
    }
};

}  // namespace

TEST(TapSlider, OpeningThePanelShowsTheWeaponsAnEmptyBarAndTheHintForTwoSeconds) {
    OpenGame g;
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "first opening" : "reopened");
        EXPECT_EQ(g.bar(), 0.0f);
        EXPECT_TRUE(g.s.weapons->active_self());
        EXPECT_TRUE(g.s.hint->active_self());
        g.tap_and_settle();
        EXPECT_GT(g.bar(), 0.0f) << "taps count while the hint shows";
        g.s.world.step_frames(120 - 1 - 75 - kFrame);  // opened one frame before the first check
        EXPECT_TRUE(g.s.hint->active_self());
        g.s.world.step();
        EXPECT_FALSE(g.s.hint->active_self());

        g.s.panel->set_active(false);
        EXPECT_FALSE(g.s.weapons->active_self());
        g.s.world.step_seconds(0.5);
        g.s.open();
        g.s.world.step();
    }
}

TEST(TapSlider, ATapDuringTheSelectedWeaponsOwnStrikeDoesNothing) {
    // Clip lengths at their speeds: fists 0.4 s, bat 0.6 / 0.5, shock 0.8 / 4, hammer 0.6 / 0.5.
    struct Case {
        int weapon;
        int strike_frames;
    };
    for (const Case& c : {Case{0, 24}, Case{1, 72}, Case{2, 12}, Case{3, 72}}) {
        SCOPED_TRACE(c.weapon);
        OpenGame g(c.weapon);
        g.s.taps->Clicking();
        const float after_first = g.bar();
        ASSERT_GE(after_first, 15.0f);
        ASSERT_LE(after_first, 19.0f);
        EXPECT_FALSE(g.s.taps->IsAnyAnimationIsRunningOrNot() && c.weapon != 3);
        g.s.world.step_frames(c.strike_frames - 1);
        g.s.taps->Clicking();
        EXPECT_EQ(g.bar(), after_first) << "still striking";
        g.s.world.step();
        g.s.taps->Clicking();
        EXPECT_GT(g.bar(), after_first) << "the strike is over";
    }
}

TEST(TapSlider, TheFistsAreRefusedWhileEitherFistPunches) {
    for (int fist : {0, 1}) {
        SCOPED_TRACE(fist == 0 ? "left" : "right");
        OpenGame g(0);
        g.s.strikers[static_cast<size_t>(fist)]->play();
        g.s.taps->Clicking();
        EXPECT_EQ(g.bar(), 0.0f);
        g.s.world.step_seconds(0.5);
        g.s.taps->Clicking();
        EXPECT_GT(g.bar(), 0.0f);
    }
}

TEST(TapSlider, AWeaponOutsideTheFourIgnoresEveryTap) {
    for (int weapon : {-1, 4, 99}) {
        SCOPED_TRACE(weapon);
        OpenGame g(weapon);
        for (int i = 0; i < 3; ++i) g.tap_and_settle();
        EXPECT_EQ(g.bar(), 0.0f);
        EXPECT_TRUE(g.s.haptics.performed().empty());
        EXPECT_TRUE(g.s.sounds().empty());
    }
}

TEST(TapSlider, EachWeaponSwingsItsObjectAndLandsItsReactionAfterItsDelay) {
    struct Case {
        int weapon;
        int striker;  // the one strike object that plays
        float speed;  // of the named clip afterwards
        int delay_frames;
        const char* reaction;
        const char* sound;
    };
    for (const Case& c :
         {Case{1, 2, 0.5f, 18, "Hit_1", "hit"}, Case{2, 3, 4.0f, 6, "Electric_Shock", "electric"},
          Case{3, 4, 0.5f, 18, "Hit_1", "hit"}}) {
        SCOPED_TRACE(c.weapon);
        OpenGame g(c.weapon, 1.0f);
        g.s.taps->Clicking();
        for (size_t i = 0; i < g.s.strikers.size(); ++i)
            EXPECT_EQ(g.s.strikers[i]->is_playing(), static_cast<int>(i) == c.striker) << i;
        auto& striker = *g.s.strikers[static_cast<size_t>(c.striker)];
        EXPECT_EQ(striker.speed(striker.default_clip), c.speed);
        for (int w = 0; w < 4; ++w) EXPECT_EQ(g.s.weapon_shown(w), w == c.weapon) << w;
        g.s.world.step_frames(c.delay_frames - 1);
        EXPECT_FALSE(g.s.body->is_playing());
        EXPECT_TRUE(g.s.haptics.performed().empty());
        g.s.world.step();
        EXPECT_TRUE(g.s.body->is_playing(c.reaction));
        EXPECT_EQ(g.s.haptics.performed(), std::vector<engine::HapticKind>{engine::HapticKind::HeavyImpact});
        const std::vector<std::string> expected = c.weapon == 2
                                                      ? std::vector<std::string>{"electric"}
                                                      : std::vector<std::string>{"hit", "character_hit"};
        EXPECT_EQ(g.s.sounds(), expected);
    }
}

TEST(TapSlider, TheFistsAlternateByTheDrawAndEachHasItsReaction) {
    int left = 0;
    int right = 0;
    for (uint64_t seed = 1; seed <= 12; ++seed) {
        OpenGame g(0, 0.0f, seed);
        g.s.taps->Clicking();
        const bool is_left = g.s.strikers[0]->is_playing();
        EXPECT_NE(is_left, g.s.strikers[1]->is_playing()) << "exactly one fist";
        (is_left ? left : right)++;
        g.s.world.step_frames(12);  // 0.2 s
        EXPECT_TRUE(g.s.body->is_playing(is_left ? "Hit_2" : "Hit_1"));
    }
    EXPECT_GT(left, 0);
    EXPECT_GT(right, 0);
}

TEST(TapSlider, TheBruiseFollowsTheBarBandsAndTheGapsKeepThePreviousLevel) {
    struct Case {
        float bar;
        int level;  // -1: no band, the face keeps what it had
    };
    const Case cases[] = {{0, -1},  {1, 0},   {19, 0},  {20, -1}, {21, -1}, {22, 1},  {39, 1},
                          {40, -1}, {41, -1}, {42, 2},  {59, 2},  {60, -1}, {61, -1}, {62, 3},
                          {79, 3},  {80, -1}, {81, -1}, {82, 4},  {99, 4},  {100, -1}};
    OpenGame g(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bar);
        // A previous level that neither neighbouring band would give.
        const int previous = c.level >= 0 ? (c.level + 2) % 5 : (c.bar <= 50 ? 4 : 0);
        g.s.face->SetHitDarks(previous);
        g.s.bar->set_value(c.bar);
        g.s.taps->PunchingThroughSelectedWeapon("Hit_1", false);
        EXPECT_EQ(g.s.face->CurrentBruiseLevel(), c.level >= 0 ? c.level : previous);
    }
}

TEST(TapSlider, AShockShowsTheSparksAndASecondAndAHalfLaterThePersonSits) {
    OpenGame g(2);
    g.s.bar->set_value(95);  // the shock fills the bar: the sparks still end on time
    g.s.taps->Clicking();
    EXPECT_FALSE(g.s.sparks->active_self());
    g.s.world.step_frames(6);  // 0.1 s
    ASSERT_TRUE(g.s.sparks->active_self());
    auto* particles = g.s.sparks->get<engine::ParticleSystem>();
    EXPECT_TRUE(particles->is_emitting());
    EXPECT_TRUE(g.s.body->is_playing("Electric_Shock"));
    g.s.world.step_frames(90 - 1);
    EXPECT_TRUE(g.s.sparks->active_self());
    g.s.world.step();
    EXPECT_FALSE(g.s.sparks->active_self());
    EXPECT_FALSE(particles->is_emitting());
    EXPECT_TRUE(g.s.body->is_playing("Sit"));
}

TEST(TapSlider, TheShockSparksGoWithThePanelWhenItClosesWithinTheShock) {
    // Closed by hand half a second into the shock, or by the end of the confession while a
    // shock on the full bar is still glowing.
    for (bool by_the_end : {false, true}) {
        SCOPED_TRACE(by_the_end ? "the confession ends" : "the panel is hidden");
        OpenGame g(2);
        if (by_the_end) {
            g.s.bar->set_value(90);
            g.s.taps->Clicking();  // fills the bar: the panel closes 2 s later
            g.s.world.step_seconds(1.7);
            ASSERT_FALSE(g.s.sparks->active_self()) << "the first shock is over";
            g.s.taps->Clicking();  // one more shock, landing 0.2 s before the panel closes
            g.s.world.step_seconds(0.2);
            ASSERT_TRUE(g.s.panel->active_self());
            ASSERT_TRUE(g.s.sparks->active_self());
            g.s.world.step_seconds(0.15);
        } else {
            g.s.taps->Clicking();
            g.s.world.step_seconds(0.5);
            ASSERT_TRUE(g.s.sparks->active_self());
            g.s.panel->set_active(false);
        }
        ASSERT_FALSE(g.s.panel->active_self());
        EXPECT_FALSE(g.s.sparks->active_self());
        EXPECT_FALSE(g.s.sparks->get<engine::ParticleSystem>()->is_emitting());
        g.s.world.step_seconds(2.0);
        EXPECT_FALSE(g.s.sparks->active_self());
        EXPECT_FALSE(g.s.body->is_playing("Sit")) << "the shock's end went with the panel";
    }
}

TEST(TapSlider, TheBarIsFullOnTheSixthOrSeventhTapByTheDrawsAndTheConfessionEndsTwoSecondsLater) {
    for (uint64_t seed = 1; seed <= 20; ++seed) {
        SCOPED_TRACE(seed);
        OpenGame g(0, 0.0f, seed);
        std::vector<int> draws;
        int full_at = 0;
        for (int tap = 1; tap <= 8 && full_at == 0; ++tap) {
            const float before = g.bar();
            g.s.taps->Clicking();
            draws.push_back(static_cast<int>(g.bar() - before));
            if (g.bar() == 100.0f)
                full_at = tap;
            else
                g.s.world.step_seconds(0.5);
        }
        for (size_t i = 0; i + 1 < draws.size(); ++i) {
            EXPECT_GE(draws[i], 15);
            EXPECT_LE(draws[i], 19);
        }
        const int first_six =
            std::accumulate(draws.begin(), draws.begin() + std::min<size_t>(6, draws.size()), 0);
        EXPECT_EQ(full_at, first_six >= 100 ? 6 : 7);

        g.s.world.step_frames(120 - 1);
        EXPECT_TRUE(g.s.panel->active_self());
        g.s.world.step();
        EXPECT_FALSE(g.s.panel->active_self());
        EXPECT_FALSE(g.s.weapons->active_self());
        EXPECT_EQ(g.s.gm->DetectorState(), 1) << "not lying";
        EXPECT_TRUE(g.s.ui->answerBubbleOfPeoplePanel->active_self());
    }
}

TEST(TapSlider, TheFirstEndThatHidesThePanelAbandonsTheOthersAndTheTruthIsToldOnce) {
    // A speech manager speaks the answers; every utterance ends at once.
    SpeakingGame g;
    g.s.gm->isTTSRunning = true;  // the confess line has been spoken
    ASSERT_EQ(g.tap_until_full_twice(), 2) << "three end routines wait on the panel";
    EXPECT_TRUE(g.s.panel->active_self());
    g.answer_every_utterance();
    EXPECT_FALSE(g.s.panel->active_self());
    EXPECT_EQ(g.times_the_truth_was_told(), 1);
}

TEST(TapSlider, EndRoutinesThatWaitForSpeechStayOnThePanelAndTheTruthIsToldOnce) {
    // The confess line is still being spoken when the end routines make their first check, so
    // each looks again later; all the copies must still go with the panel.
    SpeakingGame g;
    g.s.gm->isTTSRunning = false;  // a line is still playing
    ASSERT_EQ(g.tap_until_full_twice(), 2) << "three end routines wait on the panel";
    g.s.world.step_seconds(3.0);  // every copy has looked once and is waiting again
    g.s.gm->isTTSRunning = true;  // the line ends
    g.answer_every_utterance();
    EXPECT_FALSE(g.s.panel->active_self());
    EXPECT_EQ(g.times_the_truth_was_told(), 1);
}
