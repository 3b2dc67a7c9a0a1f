// Random play of the whole game with every invariant checked after every
// frame. CI plays a fixed set of seeds; ALIBI_SOAK_FRAMES sets the frames per
// seed, and ALIBI_SOAK_SEEDS (e.g. "7" or "1-40") plays other seeds in
// RandomPlay.ReplaysTheSeedsGiven, so a failure printed by CI replays exactly.

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "content/game_scene/game_scene.hpp"
#include "engine/pointer_router.hpp"
#include "engine/prefs/memory_prefs.hpp"
#include "engine/world.hpp"
#include "game/core/zev_game_manager.hpp"
#include "game/core/zev_ui_manager.hpp"
#include "soak/random_play.hpp"

namespace {

// One million frames over the CI seeds.
constexpr uint64_t kCiSeeds[] = {11, 23, 37, 41, 53, 67, 79, 83};
// The eight seeds at 125,000 frames each make up the million.
constexpr uint64_t kCiFramesPerSeed = 125'000;

// An unset or empty variable gives the fallback. Text that does not begin with a number is read as
// 0 frames, not as the fallback.
uint64_t frames_per_seed(uint64_t fallback) {
    const char* text = std::getenv("ALIBI_SOAK_FRAMES");
    if (!text || !*text) return fallback;
    return std::strtoull(text, nullptr, 10);
}

// "7", "1,5,9" or "1-40" (ranges and lists mixed).
std::vector<uint64_t> seeds_from(const std::string& text) {
    std::vector<uint64_t> seeds;
    size_t at = 0;
    // Takes one comma-separated part per turn: "1-3,7" gives "1-3" and then "7", so the result is
    // 1, 2, 3, 7. Order is kept, and a seed named twice is played twice.
    while (at < text.size()) {
        size_t end = text.find(',', at);
        if (end == std::string::npos) end = text.size();
        const std::string part = text.substr(at, end - at);
        const size_t dash = part.find('-');
        // strtoull stops at the first character that is not a digit, so in "1-40" it reads 1 here
        // and 40 from the place after the dash.
        const uint64_t first = std::strtoull(part.c_str(), nullptr, 10);
        const uint64_t last =
            dash == std::string::npos ? first : std::strtoull(part.c_str() + dash + 1, nullptr, 10);
        // Without a dash last equals first, which gives one seed. A range written backwards, such
        // as "9-5", gives none.
        for (uint64_t s = first; s <= last; ++s) seeds.push_back(s);
        at = end + 1;
    }
    return seeds;
}

class RandomPlaySeed : public testing::TestWithParam<uint64_t> {};

TEST_P(RandomPlaySeed, EveryInvariantHoldsEveryFrame) {
    const soak::RandomPlayResult r = soak::run_random_play(GetParam(), frames_per_seed(kCiFramesPerSeed));
    // An EXPECT, not an ASSERT, so that the summary below is printed for a failed run too.
    EXPECT_TRUE(r.failure.empty()) << soak::describe(r);
    std::printf("%s\n", soak::describe(r).c_str());
}

INSTANTIATE_TEST_SUITE_P(Ci, RandomPlaySeed, testing::ValuesIn(kCiSeeds));

TEST(RandomPlay, ReplaysTheSeedsGiven) {
    const char* seeds = std::getenv("ALIBI_SOAK_SEEDS");
    // Skipped rather than passed, so a plain run shows that no seed was replayed here.
    if (!seeds || !*seeds) GTEST_SKIP() << "set ALIBI_SOAK_SEEDS (and ALIBI_SOAK_FRAMES) to play other seeds";
    for (uint64_t seed : seeds_from(seeds)) {
        const soak::RandomPlayResult r = soak::run_random_play(seed, frames_per_seed(kCiFramesPerSeed));
        EXPECT_TRUE(r.failure.empty()) << soak::describe(r);
        std::printf("%s\n", soak::describe(r).c_str());
    }
}

TEST(RandomPlay, TheSameSeedPlaysTheSameGame) {
    const soak::RandomPlayResult a = soak::run_random_play(5, 30'000);
    const soak::RandomPlayResult b = soak::run_random_play(5, 30'000);
    // Two runs that failed in the same way would also give equal lines, so the first has to be
    // clean before they are compared.
    ASSERT_TRUE(a.failure.empty()) << soak::describe(a);
    EXPECT_EQ(soak::describe(a), soak::describe(b));
    // Rules out two equal runs in which nothing happened: one scene load and no utterance add up
    // to 1, which is not enough.
    EXPECT_GT(a.scene_loads + static_cast<uint64_t>(a.utterances), 1u)
        << "the bot got somewhere: " << soak::describe(a);
}

// A game broken on purpose is caught, with the seed and frame to replay it.
TEST(RandomPlay, AGameThatCannotGoOnIsReportedStuck) {
    // The story panel is gone, and with it the only way into the level.
    const soak::RandomPlayResult r = soak::run_random_play(3, 20'000, [](engine::World&) {
        // This runs after every frame, so a reload of the scene that brings the panel back does
        // not undo the break.
        if (ZEV_UIManager* ui = ZEV_UIManager::instance.get())
            if (ui->storyTellingPNL) ui->storyTellingPNL->set_active(false);
    });
    EXPECT_NE(r.failure.find("stuck"), std::string::npos) << soak::describe(r);
    EXPECT_NE(soak::describe(r).find("seed 3, frame " + std::to_string(r.failure_frame)), std::string::npos);
    // 120 times 60 is 7,200 frames: the report must not come earlier than that, and a run of
    // 20,000 frames leaves room for it.
    EXPECT_GE(r.failure_frame, 120u * 60u);
}

TEST(RandomPlay, ASpeechWaitThatNeverEndsIsReported) {
    // Sound on, and the end of every line is lost whatever the speech manager does.
    bool primed = false;
    const soak::RandomPlayResult r = soak::run_random_play(8, 200'000, [&](engine::World& world) {
        // The volume is raised once only, after the first frame; what the bot does to the sound
        // later is left alone.
        if (!primed) {
            world.prefs().set_float("Sound_Volume", 1.0f);
            primed = true;
        }
        // The waits read this flag, and holding it at false after every frame is what keeps them
        // from ending.
        if (ZEV_GameManager* gm = ZEV_GameManager::instance.get()) gm->isTTSRunning = false;
    });
    EXPECT_NE(r.failure.find("speech wait"), std::string::npos) << soak::describe(r);
}

// --- the invariants, one broken rule at a time --------------------------------

class Invariants : public testing::Test {
protected:
    // The store is set before the world is built from the services, and the scene is registered
    // before it is loaded by name. The one step gives each test a level that has run its first
    // frame.
    Invariants() {
        services.prefs = &prefs;
        world = std::make_unique<engine::World>(services);
        content::register_game_scene(*world);
        world->load_scene_now(content::kGameSceneName);
        world->step();
    }
    // Members are destroyed in reverse order, so the checker and the world go before the services
    // and the store they were working with.
    engine::MemoryPrefs prefs;
    engine::Services services;
    std::unique_ptr<engine::World> world;
    soak::InvariantChecker checker;
};

// The break gets the checker as well as the world, because some rules depend on what the checker
// was told or saw earlier: a spoken line, or the last level number.
struct BrokenRule {
    const char* name;
    std::function<void(engine::World&, soak::InvariantChecker&)> breaks;
    const char* reported;  // part of the sentence that must name it
};

// GoogleTest finds this by argument-dependent lookup; without it a failing case would be printed
// as raw bytes.
void PrintTo(const BrokenRule& rule, std::ostream* out) {
    *out << rule.name;
}

// The parameter comes in through WithParamInterface because Invariants already derives from
// testing::Test, and TestWithParam would add a second such base.
class InvariantsBroken : public Invariants, public testing::WithParamInterface<BrokenRule> {};

TEST_P(InvariantsBroken, AreReportedInPlainWords) {
    // Shows that the rule reported later comes from the break alone.
    ASSERT_EQ(checker.check(*world), std::nullopt) << "a level that has just started breaks nothing";
    GetParam().breaks(*world, checker);
    auto broken = checker.check(*world);
    ASSERT_TRUE(broken.has_value());
    EXPECT_NE(broken->find(GetParam().reported), std::string::npos) << *broken;
}

INSTANTIATE_TEST_SUITE_P(
    Soak, InvariantsBroken,
    testing::Values(BrokenRule{"TwoCameraSpots",
                               [](engine::World&, soak::InvariantChecker&) {
                                   auto& spots = ZEV_GameManager::instance->cameraSpots;
                                   // Two spots are enough to break the rule; the size check keeps
                                   // the index in range when there are fewer.
                                   for (size_t i = 0; i < 2 && i < spots.size(); ++i)
                                       spots[i]->set_active(true);
                               },
                               "camera spots are active:"},
                    BrokenRule{"QuestionBelowRange",
                               [](engine::World&, soak::InvariantChecker&) {
                                   ZEV_GameManager::instance->questionCTR = -1;
                               },
                               "questionCTR is -1"},
                    BrokenRule{"QuestionAboveRange",
                               [](engine::World&, soak::InvariantChecker&) {
                                   ZEV_GameManager::instance->questionCTR = 99;
                               },
                               "questionCTR is 99"},
                    BrokenRule{"TooManySuspects",
                               [](engine::World&, soak::InvariantChecker&) {
                                   // One more than the level's number of suspects is the smallest
                                   // count over the limit.
                                   ZEV_UIManager::instance->collectedSuspect =
                                       ZEV_GameManager::instance->CurrentLevel()->suspectsOfLevels + 1;
                               },
                               "collectedSuspect is"},
                    BrokenRule{"NegativeBalance",
                               [](engine::World& w, soak::InvariantChecker&) {
                                   w.prefs().set_int("playerMoneyValue", -1);
                               },
                               "the balance is -1"},
                    BrokenRule{"LevelCounterBack",
                               [](engine::World& w, soak::InvariantChecker& c) {
                                   // The rule compares with an earlier value, so the check between
                                   // the two writes makes the checker remember 5 before the
                                   // counter drops to 4.
                                   w.prefs().set_int("_DISPLAY_LEVEL_NUMBER", 5);
                                   (void)c.check(w);
                                   w.prefs().set_int("_DISPLAY_LEVEL_NUMBER", 4);
                               },
                               "went back from 5 to 4"},
                    BrokenRule{"SpeechWaitPastItsBound",
                               [](engine::World& w, soak::InvariantChecker& c) {
                                   w.prefs().set_float("Sound_Volume", 1.0f);
                                   c.note_spoken(w, "Where were you?");
                                   // These 600 frames have to outlast the bound for this short
                                   // line. The flag is cleared before each step so that nothing
                                   // the game did in the step before can end the wait.
                                   for (int i = 0; i < 60 * 10; ++i) {
                                       ZEV_GameManager::instance->isTTSRunning = false;
                                       w.step();
                                   }
                               },
                               "is not over"}),
    [](const testing::TestParamInfo<BrokenRule>& info) { return std::string(info.param.name); });

TEST_F(Invariants, ASpeechWaitWithinItsBoundIsFine) {
    world->prefs().set_float("Sound_Volume", 1.0f);
    checker.note_spoken(*world, "Where were you?");
    ZEV_GameManager::instance->isTTSRunning = false;
    // The same line and flag as in SpeechWaitPastItsBound, but only two seconds pass: a wait is
    // reported for lasting too long, not for being there.
    world->step_seconds(2.0);
    EXPECT_EQ(checker.check(*world), std::nullopt);
}

// --- progress -------------------------------------------------------------------

TEST_F(Invariants, ProgressIsTheRoadNotPanelsOpenedAgain) {
    soak::ProgressWatch watch;
    EXPECT_TRUE(watch.update(*world)) << "a load of the scene";
    world->step_seconds(3.0);  // the story types itself out
    for (int i = 0; i < 5; ++i) world->step();
    // Time passing while the story types itself out reaches no milestone.
    EXPECT_FALSE(watch.update(*world));

    // Opening and closing a panel it has already seen is not progress.
    ZEV_UIManager* ui = ZEV_UIManager::instance.get();
    ui->clipBoardPanel->set_active(true);
    EXPECT_TRUE(watch.update(*world));
    ui->clipBoardPanel->set_active(false);
    EXPECT_FALSE(watch.update(*world));
    ui->clipBoardPanel->set_active(true);
    EXPECT_FALSE(watch.update(*world));
    ui->clipBoardPanel->set_active(false);

    // The tap on the story starts the tour, which opens the scanning phase.
    world->input().queue_tap(*engine::tap_point(*ui->storyTellingPNL));
    bool moved_on = false;
    for (int i = 0; i < 60 * 5; ++i) {
        world->step();
        // update() is true only in the frame that first reaches a milestone, so the answers of all
        // 300 frames are gathered; the last one alone could miss it.
        moved_on |= watch.update(*world);
    }
    EXPECT_TRUE(moved_on);
    EXPECT_TRUE(ui->suspectPanel->active_in_hierarchy());
}

}  // namespace
