/*
 * Runs the start of a level in a small built scene and checks what the managers leave behind in
 * the preferences, the log, the analytics recorder and the scene objects. LevelScene owns those
 * services and a world; loading the scene calls its build method, and the first frame after that
 * runs the managers' starts. Preferences and recorded events live outside the world, so they carry
 * over a reload while the managers are created anew. The tests therefore set stored values before
 * start_level and fetch managers again after reload_level. Three stored values steer a level: the
 * catalogue text, the environment index and the count of levels won.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/assets/material.hpp"
#include "engine/assets/texture.hpp"
#include "engine/physics/collider.hpp"
#include "engine/prefs/memory_prefs.hpp"
#include "engine/services/analytics.hpp"
#include "engine/services/debug_log.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/world.hpp"
#include "game/analytics/analytics_lvl_data_sent_manager.hpp"
#include "game/core/crime_scenes.hpp"
#include "game/core/data_manager.hpp"
#include "game/core/environment_manager.hpp"
#include "game/core/zev_game_manager.hpp"
#include "game/core/zev_ui_manager.hpp"

using engine::GameObject;
using engine::ProgressionStatus;

namespace {

constexpr const char* kScene = "ZodurEzudovidOder";
// The preference keys are spelled out here rather than taken from the managers, so renaming one in
// the game, which would orphan values already stored, fails these tests.
constexpr const char* kCatalogueKey = "zev_leveldata";
constexpr const char* kEnvironmentKey = "EnvironmentObject";
constexpr const char* kDisplayLevelKey = "_DISPLAY_LEVEL_NUMBER";

// A catalogue of `levels` levels, each with three persons of two questions;
// `tag` goes into every question so two catalogues can be told apart.
LevelData make_catalogue(int levels, const std::string& tag) {
    LevelData d;
    for (int l = 0; l < levels; ++l) {
        LevelInfo level;
        level.levelNumber = l + 1;
        level.suspectsOfLevels = 3;
        for (int p = 0; p < 3; ++p) {
            peoples person;
            // Only the middle person has dornavel set, so the three persons of a level are not
            // interchangeable.
            person.dornavel = p == 1;
            SelectionData marks;
            for (int q = 0; q < 2; ++q) {
                Question question;
                question.mainQuestion = tag + " level " + std::to_string(l) + " person " + std::to_string(p) +
                                        " question " + std::to_string(q);
                question.optionsOfQuestion = {"yes", "no"};
                // Alternates between 0 and 1, both of which are valid positions in the two options
                // above.
                question.mainAnswer = q % 2;
                person.questions.push_back(question);
                marks.selectionDataInfo.push_back({0, question.mainQuestion});
            }
            // Persons and marks are added in step, so entry p of both lists belongs to the same
            // person. CurrentPeople and CurrentSelection are checked against that shared index.
            level.peoplesQuestion.push_back(person);
            level.selectionQuestionData.push_back(marks);
        }
        d.levelInfos.push_back(level);
    }
    return d;
}

// Reads the environment index in its own on_enable, like the persons' faces do.
class EnvironmentProbe : public engine::Component {
public:
    // Starts at a value that no settled index has, so a probe that was never enabled cannot pass
    // for one that read 0.
    int seen = -1;

protected:
    void on_enable() override { seen = prefs().get_int(kEnvironmentKey); }
};

// What the level scene is built with; tests change it between loads.
struct SceneSetup {
    LevelData catalogue = make_catalogue(crime_scenes::kCount, "scene");  // one level per crime scene
    bool analytics = true;
    bool label = true;
    bool ui = true;
    std::string lvlString = "Level";
};

// The managers of the game scene with the bindings level start touches: five
// environments (the game's crime scenes with a "Scanner" child, then the
// interrogation room), three persons with box colliders, the detector
// materials and the level label.
struct LevelScene {
    // The services are declared before the world, which holds pointers to them. Members are
    // destroyed in reverse order, so the world goes first and its services are still there while
    // it is torn down.
    engine::MemoryPrefs prefs;
    engine::DebugLog log;
    engine::RecordingAnalytics analytics;
    std::unique_ptr<engine::World> world;
    // Read by build at each load, not when the scene is registered, so a change made here takes
    // effect at the next load.
    SceneSetup setup;

    // The fixture keeps its own references to the materials and textures. Tests can inspect them
    // even after a manager has dropped its binding.
    std::shared_ptr<engine::Material> screen = engine::Material::make("DetectorScreen");
    std::shared_ptr<engine::Material> ring = engine::Material::make("DetectorRing");
    std::shared_ptr<engine::Texture> lyingTex = engine::Texture::make("lying", 2, 2);
    std::shared_ptr<engine::Texture> notLyingTex = engine::Texture::make("notLying", 2, 2);
    std::shared_ptr<engine::Texture> noTexture = engine::Texture::make("noTexture", 2, 2);

    explicit LevelScene(uint64_t seed = 1) {
        engine::Services services;
        services.prefs = &prefs;
        services.log = &log;
        services.analytics = &analytics;
        world = std::make_unique<engine::World>(services, engine::ClockMode::Fixed, seed);
        // The builder captures this, so a LevelScene must stay at the same address for as long as
        // its world can load the scene.
        world->register_scene(kScene, [this](engine::World& w) { build(w); });
    }

    // Loads the scene and runs its first frame, in which every start happens.
    void start_level() {
        world->load_scene_now(kScene);
        world->step();
    }
    // A reload as after a win or loss: at the end of a frame, started the frame after.
    void reload_level() {
        world->load_scene(kScene);
        world->step();
        world->step();
    }

    ZEV_GameManager* game() const { return ZEV_GameManager::instance.get(); }
    ZEV_UIManager* ui() const { return ZEV_UIManager::instance.get(); }
    EnvironmentManager* environments() const { return EnvironmentManager::instance.get(); }
    GameObject* find(const char* name) const { return world->find(name); }
    // Looks the label up by name on every call, since a reload replaces the object. Gives null
    // when the scene was built without one.
    engine::Label* label() const {
        GameObject* o = find("LVL_NO_TXT");
        return o ? o->get<engine::Label>() : nullptr;
    }
    // Returns the matching lines in the order they were logged, so a test can check both their
    // number and their wording.
    std::vector<std::string> log_lines_with(const std::string& part) {
        std::vector<std::string> out;
        for (const std::string& line : log.all())
            if (line.find(part) != std::string::npos) out.push_back(line);
        return out;
    }

    void build(engine::World& w) {
        // Created ahead of the EnvironmentManager so that its on_enable comes earlier. It then
        // shows whether the index is settled before any other component reads it, or only once the
        // manager has been enabled.
        GameObject* probe = w.create("Probe");
        probe->add<EnvironmentProbe>();

        GameObject* environmentRoot = w.create("Environments");
        std::vector<engine::Ref<GameObject>> environmentObjects;
        // Position e in the list is the environment index kept in the preferences, so the creation
        // order has to match the numbers in the names.
        for (int e = 0; e < crime_scenes::kCount; ++e) {
            GameObject* env = w.create("Environment_" + std::to_string(e), environmentRoot);
            w.create("Props", env);
            w.create("Scanner", env);
            environmentObjects.emplace_back(env);
        }
        // Takes index kCount, right after the last crime scene. It is in the list but must not be
        // picked by the stored index.
        environmentObjects.emplace_back(w.create("InterrogationRoom", environmentRoot));
        auto* env = w.create("EnvironmentManager")->add<EnvironmentManager>();
        env->environmentObjects = environmentObjects;

        auto* game = w.create("GameManager")->add<ZEV_GameManager>();
        // The catalogue that belongs to the scene. DataManager may replace it with the stored one
        // during the first frame.
        game->levelDataRef = setup.catalogue;
        for (int p = 1; p <= 3; ++p) {
            GameObject* person = w.create("Person_" + std::to_string(p));
            person->add<engine::BoxCollider>();
            game->investigationPeople.emplace_back(person);
        }
        game->lyingOrNotMat = screen;
        game->lyingRingLightMat = ring;
        game->lyingTex = lyingTex;
        game->notLyingTex = notLyingTex;
        game->noTexture = noTexture;

        // The label is created inside this branch, so turning ui off removes the label as well,
        // whatever setup.label says.
        if (setup.ui) {
            auto* ui = w.create("UIManager")->add<ZEV_UIManager>();
            if (setup.label) ui->LVL_NO_TXT = w.create("LVL_NO_TXT")->add<engine::Label>("Level - ?");
        }
        w.create("DataManager")->add<DataManager>();
        if (setup.analytics) {
            auto* a = w.create("Analytics")->add<Analytics_LVL_Data_sent_Manager>();
            // Set during the build, before the first frame, so the start event of the level
            // already uses it.
            a->Lvl_string = setup.lvlString;
        }
    }
};

TEST(DataManagerLoad, FirstStartStoresTheScenesCatalogueAndPlaysIt) {
    LevelScene s;
    // Makes sure this is a first start: with a stored catalogue the scene's own would not be
    // written.
    ASSERT_FALSE(s.prefs.has_key(kCatalogueKey));
    s.start_level();
    ASSERT_TRUE(s.prefs.has_key(kCatalogueKey));
    EXPECT_EQ(s.prefs.get_string(kCatalogueKey), to_json_text(s.setup.catalogue));
    ASSERT_NE(s.game(), nullptr);
    EXPECT_EQ(s.game()->levelDataRef, s.setup.catalogue);
    // Despite the similar names, one call returns the catalogue as its JSON text and the other
    // returns it as data.
    EXPECT_EQ(DataManager::instance->SetLevelDataIntoPrefs(), to_json_text(s.setup.catalogue));
    EXPECT_EQ(DataManager::instance->GetLevelDataIntoPrefs(), s.setup.catalogue);
}

TEST(DataManagerLoad, LaterStartsPlayTheStoredCopyEvenWhenTheScenesCatalogueChanged) {
    LevelScene s;
    s.start_level();
    const std::string stored = s.prefs.get_string(kCatalogueKey);
    const LevelData first = s.setup.catalogue;

    // The rebuilt GameManager now begins with two levels under another tag, so finding the first
    // catalogue in it proves that the stored text was loaded over it.
    s.setup.catalogue = make_catalogue(2, "changed");
    s.reload_level();
    EXPECT_EQ(s.game()->levelDataRef, first);
    EXPECT_EQ(s.prefs.get_string(kCatalogueKey), stored) << "the stored copy is written once only";
}

TEST(DataManagerLoad, StoredDocumentsParseWithDefaultsForMissingKeys) {
    LevelScene s;
    // Stored before the scene starts, so DataManager finds it and plays it in place of the scene's
    // catalogue. The first person has no dornavel and the level has no selectionQuestionData; both
    // must read as defaults and not as errors.
    s.prefs.set_string(kCatalogueKey,
                       R"({"levelInfos":[{"levelNumber":1,"suspectsOfLevels":2,"peoplesQuestion":[)"
                       R"({"questions":[]},{"questions":[],"dornavel":true}]}]})");
    s.start_level();
    const LevelData& played = s.game()->levelDataRef;
    ASSERT_EQ(played.levelInfos.size(), 1u);
    ASSERT_EQ(played.levelInfos[0].peoplesQuestion.size(), 2u);
    EXPECT_FALSE(played.levelInfos[0].peoplesQuestion[0].dornavel);
    EXPECT_TRUE(played.levelInfos[0].peoplesQuestion[1].dornavel);
    EXPECT_EQ(played.levelInfos[0].suspectsOfLevels, 2);
    EXPECT_TRUE(played.levelInfos[0].selectionQuestionData.empty());
}

TEST(DataManagerLoad, UnreadableStoredTextIsLoggedKeptAndTheScenesCatalogueIsPlayed) {
    struct Case {
        const char* name;
        engine::PrefValue stored;
    };
    // The last two cases are not broken JSON: an empty text under the key is still a stored value,
    // and an integer is a value of another type. Both are handled like unreadable text and not
    // like a missing key.
    const Case cases[] = {
        {"cut short", std::string(R"({"levelInfos":[{"levelNumber":1,)")},
        {"not JSON", std::string("level data")},
        {"an array", std::string("[1,2,3]")},
        {"empty text", std::string()},
        {"an integer under the key", int32_t{5}},
    };
    for (const Case& c : cases) {
        LevelScene s;
        s.prefs.set(kCatalogueKey, c.stored);
        s.start_level();
        // One line naming the key, not one for each attempt to read it.
        EXPECT_EQ(s.log_lines_with(kCatalogueKey).size(), 1u) << c.name;
        const engine::PrefValue* after = s.prefs.find(kCatalogueKey);
        ASSERT_NE(after, nullptr) << c.name;
        // The unreadable value stays as it was, type included. Replacing it with the scene's
        // catalogue would destroy what was stored.
        EXPECT_TRUE(engine::pref_values_identical(*after, c.stored)) << c.name;
        EXPECT_EQ(s.game()->levelDataRef, s.setup.catalogue) << c.name;
    }
}

TEST(DataManagerLoad, ClipboardMarksOfALevelAreGoneAfterTheReload) {
    LevelScene s;
    s.start_level();
    const std::string stored = s.prefs.get_string(kCatalogueKey);
    // Points into the catalogue held by the current GameManager. The reload destroys that manager,
    // so the pointer must not be used afterwards and the marks are looked up afresh below.
    SelectionData* marks = &s.game()->levelDataRef.levelInfos[0].selectionQuestionData[1];
    marks->selectionDataInfo[0].selectionQuestionStatus = 1;
    marks->selectionDataInfo[1].selectionQuestionStatus = 2;

    s.reload_level();
    const auto& info = s.game()->levelDataRef.levelInfos[0].selectionQuestionData[1].selectionDataInfo;
    EXPECT_EQ(info[0].selectionQuestionStatus, 0);
    EXPECT_EQ(info[1].selectionQuestionStatus, 0);
    // Marks are changed in the played copy only. Were they written back to the preferences, the
    // reload would bring them back as 1 and 2.
    EXPECT_EQ(s.prefs.get_string(kCatalogueKey), stored);
}

TEST(DataManagerLoad, WithoutAGameManagerNothingIsStored) {
    engine::MemoryPrefs prefs;
    engine::Services services;
    services.prefs = &prefs;
    // Built by hand instead of through LevelScene, so that DataManager is the only component and
    // finds no catalogue to store.
    engine::World world(services);
    world.create("DataManager")->add<DataManager>();
    world.step();
    EXPECT_FALSE(prefs.has_key(kCatalogueKey)) << "an empty catalogue stored now would win forever";
    // With no stored catalogue the call gives an empty text and not the text of an empty
    // catalogue.
    EXPECT_EQ(DataManager::instance->SetLevelDataIntoPrefs(), "");
}

TEST(EnvironmentManagerSet, StoredIndexPicksTheCrimeSceneAndWrapsBeforeTheInterrogationRoom) {
    struct Case {
        bool stored;
        int index;
        int expected;
    };
    // The index is valid from 0 to kCount - 1. Anything outside, negative values included, settles
    // on 0 and is written back, so later readers of the key see the corrected value. The first row
    // leaves the key unset, as on a fresh install.
    const Case cases[] = {
        {false, 0, 0},
        {true, 0, 0},
        {true, 1, 1},
        {true, crime_scenes::kCount - 1, crime_scenes::kCount - 1},
        {true, crime_scenes::kCount, 0},  // the interrogation room's index
        {true, crime_scenes::kCount + 5, 0},
        {true, -1, 0},
    };
    for (const Case& c : cases) {
        LevelScene s;
        if (c.stored) s.prefs.set_int(kEnvironmentKey, c.index);
        s.start_level();
        const std::string what = c.stored ? "stored " + std::to_string(c.index) : "fresh install";
        ASSERT_TRUE(s.prefs.has_key(kEnvironmentKey)) << what;
        EXPECT_EQ(s.prefs.get_int(kEnvironmentKey), c.expected) << what;
        for (int e = 0; e < crime_scenes::kCount; ++e) {
            // The lookup by name has to return switched-off objects too, because all environments
            // but the chosen one are inactive here.
            GameObject* env = s.find(("Environment_" + std::to_string(e)).c_str());
            EXPECT_EQ(env->active_self(), e == c.expected) << what << ", environment " << e;
        }
        EXPECT_FALSE(s.find("InterrogationRoom")->active_self()) << what;
        GameObject* scanner =
            s.find(("Environment_" + std::to_string(c.expected)).c_str())->find_child("Scanner");
        // The manager must hold the scanner of the chosen environment. The scenes all have a child
        // of that name, so comparing names would not tell them apart.
        EXPECT_EQ(s.environments()->ScannerObject.get(), scanner) << what;
        EXPECT_FALSE(scanner->active_self()) << what << ": the scanner waits for the scanning phase";
        EXPECT_EQ(s.find("Probe")->get<EnvironmentProbe>()->seen, c.expected)
            << what << ": a component enabled earlier in the scene must already read the settled index";
    }
}

TEST(EnvironmentManagerSet, ScannerSwitchAndStateReport) {
    LevelScene s;
    s.prefs.set_int(kEnvironmentKey, 2);
    s.start_level();
    EnvironmentManager* env = s.environments();
    GameObject* scanner = s.find("Environment_2")->find_child("Scanner");
    env->EnableAndDisableScannerObject(true);
    // Checked through the hierarchy, because the scanner shows only if its environment is active
    // as well. When it is switched off, its own flag is enough.
    EXPECT_TRUE(scanner->active_in_hierarchy());
    env->EnableAndDisableScannerObject(false);
    EXPECT_FALSE(scanner->active_self());

    engine::Json state = engine::Json::object();
    env->describe_state(state);
    EXPECT_EQ(state["environmentIndex"], 2);
    EXPECT_EQ(state["ScannerObject"], scanner->path());

    // An environment without a scanner leaves none to show.
    s.find("Environment_0")->find_child("Scanner")->set_name("Broken");
    // The scanner is found by its child name, so the renamed object no longer counts as one.
    // Calling SetEnvironment again makes the manager read the new index without a reload.
    s.prefs.set_int(kEnvironmentKey, 0);
    env->SetEnvironment();
    // The reference to the scanner of Environment_2 has to be dropped. If it stayed, the next call
    // would switch on a scanner in an environment that is not in play.
    EXPECT_FALSE(env->ScannerObject);
    env->EnableAndDisableScannerObject(true);
    state = engine::Json::object();
    env->describe_state(state);
    EXPECT_TRUE(state["ScannerObject"].is_null());
}

TEST(LevelStart, FreshInstallShowsLevelOneSendsItsStartAndRollsTheReward) {
    LevelScene s;
    s.start_level();
    ASSERT_NE(s.label(), nullptr);
    // The number shown is the count of levels won plus one; nothing is stored yet, so 0 + 1 gives
    // 1.
    EXPECT_EQ(s.label()->text(), "Level - 1");
    auto events = s.analytics.progression_events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].status, ProgressionStatus::Start);
    EXPECT_EQ(events[0].level_name, "Level1");
    EXPECT_EQ(events[0].sub_level, "");
    // An empty sub level and a score of -1 are what a progression event carries when neither is
    // given.
    EXPECT_EQ(events[0].score, -1);
    // The log line separates prefix and number with a space, while the event name above joins
    // them.
    EXPECT_EQ(s.log_lines_with("Start :"), std::vector<std::string>{"Start :Level 1"});
    const int reward = s.ui()->playersRewardAfterLevelCompleteOrFail;
    EXPECT_GE(reward, 200);
    EXPECT_LE(reward, 249);
    EXPECT_EQ(s.prefs.get_int(kEnvironmentKey), 0);
    // Compares addresses: CurrentLevel hands out the entry inside the manager's catalogue, not a
    // copy, so changes made through it reach the played catalogue.
    EXPECT_EQ(s.game()->CurrentLevel(), &s.game()->levelDataRef.levelInfos[0]);
}

// Every crime scene won once: the next level comes back to the first scene under its own number.
TEST(LevelStart, TheLevelAfterTheLastCrimeScenePlaysEntryZeroUnderItsOwnNumber) {
    LevelScene s;
    // With kCount levels won, the label and the event show kCount + 1, while the environment index
    // kCount wraps to 0 and selects catalogue entry 0. The label therefore follows the win count
    // and not the levelNumber of the entry, which is 1 here.
    constexpr int won = crime_scenes::kCount;
    s.prefs.set_int(kEnvironmentKey, crime_scenes::kCount);
    s.prefs.set_int(kDisplayLevelKey, won);
    s.start_level();
    EXPECT_EQ(s.label()->text(), "Level - " + std::to_string(won + 1));
    ASSERT_EQ(s.analytics.progression_events().size(), 1u);
    EXPECT_EQ(s.analytics.progression_events()[0].level_name, "Level" + std::to_string(won + 1));
    EXPECT_EQ(s.prefs.get_int(kEnvironmentKey), 0);
    EXPECT_EQ(s.prefs.get_int(kDisplayLevelKey), won) << "the displayed number never wraps";
    EXPECT_EQ(s.game()->CurrentLevel(), &s.game()->levelDataRef.levelInfos[0]);
}

TEST(LevelStart, TheLastCountOfLevelsWonShowsItselfRatherThanWrapping) {
    LevelScene s;
    // Adding one to 2147483647 would overflow a 32-bit integer, so the displayed number has to
    // stay at that value.
    s.prefs.set_int(kDisplayLevelKey, std::numeric_limits<int32_t>::max());
    s.start_level();
    EXPECT_EQ(s.label()->text(), "Level - 2147483647");
    ASSERT_EQ(s.analytics.progression_events().size(), 1u);
    EXPECT_EQ(s.analytics.progression_events()[0].level_name, "Level2147483647");
}

TEST(LevelStart, ACountOfLevelsWonBelowZeroShowsLevelOne) {
    // A plain plus one would turn -1 into level 0 and the smallest value into a large negative
    // number. Both must be shown as level 1.
    for (int32_t stored : {-1, std::numeric_limits<int32_t>::min()}) {
        LevelScene s;
        s.prefs.set_int(kDisplayLevelKey, stored);
        s.start_level();
        EXPECT_EQ(s.label()->text(), "Level - 1") << stored;
        ASSERT_EQ(s.analytics.progression_events().size(), 1u);
        EXPECT_EQ(s.analytics.progression_events()[0].level_name, "Level1") << stored;
        EXPECT_EQ(s.prefs.get_int(kDisplayLevelKey), stored) << "the store is only read at the start";
    }
}

TEST(LevelStart, MissingLabelOrAnalyticsManagerSkipsOnlyTheirStep) {
    {
        // Each case has a block of its own, so the first world and the managers registered in
        // their static instances are gone before the second is built.
        LevelScene s;
        s.setup.label = false;
        s.start_level();
        EXPECT_EQ(s.analytics.progression_events().size(), 1u);
        EXPECT_GE(s.ui()->playersRewardAfterLevelCompleteOrFail, 200);
        EXPECT_LE(s.ui()->playersRewardAfterLevelCompleteOrFail, 249);
    }
    {
        LevelScene s;
        s.setup.analytics = false;
        s.start_level();
        EXPECT_TRUE(s.analytics.progression_events().empty());
        // The log line comes from the analytics manager as well, so it goes missing together with
        // the event.
        EXPECT_TRUE(s.log_lines_with("Start :").empty());
        EXPECT_EQ(s.label()->text(), "Level - 1");
        EXPECT_GE(s.ui()->playersRewardAfterLevelCompleteOrFail, 200);
        EXPECT_LE(s.ui()->playersRewardAfterLevelCompleteOrFail, 249);
    }
}

TEST(LevelStart, RewardOverManySeedsCoversExactly200To249) {
    std::set<int> seen;
    // The seeds are fixed, so the outcome is the same on every run. With 50 possible rewards, 1500
    // rolls give about 30 for each, which leaves practically no chance of missing one if the rolls
    // are even.
    for (uint64_t seed = 1; seed <= 1500; ++seed) {
        LevelScene s(seed);
        s.start_level();
        seen.insert(s.ui()->playersRewardAfterLevelCompleteOrFail);
    }
    std::set<int> expected;
    for (int r = 200; r < 250; ++r) expected.insert(r);
    // Comparing whole sets catches both a reward outside the range and one that never comes up,
    // for example a 249 lost to a wrong upper bound.
    EXPECT_EQ(seen, expected);
}

TEST(LevelStart, RetryAfterALossKeepsEnvironmentAndLabelAndRollsTheRewardAgain) {
    LevelScene s;
    s.prefs.set_int(kEnvironmentKey, 3);
    // Three levels won means level 4 is being played. A retry changes neither stored value, so the
    // label and the environment must stay the same through the reloads.
    s.prefs.set_int(kDisplayLevelKey, 3);
    s.start_level();
    std::vector<int> rewards{s.ui()->playersRewardAfterLevelCompleteOrFail};
    for (int attempt = 0; attempt < 5; ++attempt) {
        s.reload_level();
        EXPECT_EQ(s.label()->text(), "Level - 4");
        EXPECT_TRUE(s.find("Environment_3")->active_self());
        rewards.push_back(s.ui()->playersRewardAfterLevelCompleteOrFail);
    }
    auto events = s.analytics.progression_events();
    // One start event from the first load and five from the reloads; the recorder is not part of
    // the world and keeps them all.
    ASSERT_EQ(events.size(), 6u);
    for (const auto& e : events) EXPECT_EQ(e.level_name, "Level4");
    std::sort(rewards.begin(), rewards.end());
    // After sorting, the first and last are the smallest and largest reward. They are equal only
    // if all six rolls gave the same number.
    EXPECT_NE(rewards.front(), rewards.back()) << "each attempt rolls its own reward";
}

TEST(LevelStart, GameManagerClearsTheSpeechFlagAndSetsTheDetectorNeutral) {
    LevelScene s;
    // Loads without running a frame, so the managers exist but have not started. The values set
    // below are then overwritten by the start in the step, which shows that the start resets them.
    s.world->load_scene_now(kScene);
    s.game()->isTTSRunning = true;
    s.screen->set_main_texture(s.lyingTex);
    s.ring->set_color({1, 0, 0, 1});
    s.world->step();
    EXPECT_FALSE(s.game()->isTTSRunning);
    EXPECT_EQ(s.screen->main_texture(), s.noTexture);
    EXPECT_EQ(s.ring->color(), (engine::Color{0.5f, 0.5f, 0.5f, 1.0f}));
}

TEST(LevelStart, ManagersRegisterOnceAndAgainAfterAReload) {
    LevelScene s;
    s.start_level();
    ZEV_GameManager* firstGame = s.game();
    ASSERT_NE(firstGame, nullptr);
    ASSERT_NE(s.ui(), nullptr);
    EXPECT_TRUE(s.ui()->isAllSuspectCollected);
    ASSERT_TRUE(DataManager::instance);
    ASSERT_TRUE(Analytics_LVL_Data_sent_Manager::instance);

    // A second manager in the same scene does not take the registration.
    auto* second = s.world->create("SecondGameManager")->add<ZEV_GameManager>();
    EXPECT_EQ(s.game(), firstGame);
    // The second component still exists as an object of its own; it just does not replace the
    // registered instance, which other components may already be using.
    EXPECT_NE(second, firstGame);

    s.reload_level();
    ASSERT_NE(s.game(), nullptr);
    // Compared by name because the reload destroyed the first manager, and firstGame now points to
    // freed memory. The name also shows that the manager from the scene has registered, not the
    // second one.
    EXPECT_EQ(s.game()->object().name(), "GameManager");
    EXPECT_TRUE(s.ui());
    EXPECT_TRUE(DataManager::instance);
    EXPECT_TRUE(EnvironmentManager::instance);
    EXPECT_TRUE(Analytics_LVL_Data_sent_Manager::instance);
}

TEST(LevelStart, CurrentEntriesFollowTheEnvironmentAndThePersonInFocus) {
    LevelScene s;
    s.prefs.set_int(kEnvironmentKey, 2);
    s.start_level();
    ZEV_GameManager* game = s.game();
    LevelInfo* level = game->CurrentLevel();
    ASSERT_NE(level, nullptr);
    // Environment index 2 selects entry 2, and make_catalogue numbers its levels from 1, hence 3.
    EXPECT_EQ(level->levelNumber, 3);

    struct Case {
        int camId;
        int person;  // -1: none
    };
    // Camera ids 1 to 3 stand for the persons at index 0 to 2. Ids 0, 4 and -1 lie on either side
    // of that range and must give null, not an entry outside the lists.
    for (Case c : {Case{0, -1}, Case{1, 0}, Case{2, 1}, Case{3, 2}, Case{4, -1}, Case{-1, -1}}) {
        s.ui()->currentCamId = c.camId;
        if (c.person < 0) {
            EXPECT_EQ(game->CurrentPeople(), nullptr) << c.camId;
            EXPECT_EQ(game->CurrentSelection(), nullptr) << c.camId;
            EXPECT_EQ(game->GetTheCurrentPlayer(), nullptr) << c.camId;
        } else {
            // Addresses are compared again, so the answer has to be the entry in the catalogue
            // itself. The pointer level stays valid through the loop because nothing here changes
            // the list of levels.
            EXPECT_EQ(game->CurrentPeople(), &level->peoplesQuestion[size_t(c.person)]) << c.camId;
            EXPECT_EQ(game->CurrentSelection(), &level->selectionQuestionData[size_t(c.person)]) << c.camId;
            EXPECT_EQ(game->GetTheCurrentPlayer(), game->investigationPeople[size_t(c.person)].get())
                << c.camId;
        }
    }
}

TEST(LevelStart, AnEnvironmentWithoutACatalogueEntryHasNoCurrentLevel) {
    struct Case {
        const char* name;
        int levels;
        int environment;
    };
    // In the second case the index 3 is valid as an environment but the catalogue has only entries
    // 0 and 1. The level then has no entry, and the lookup must not wrap or read past the end.
    for (Case c : {Case{"empty catalogue", 0, 0}, Case{"two levels, environment 3", 2, 3}}) {
        LevelScene s;
        s.setup.catalogue = make_catalogue(c.levels, "short");
        s.prefs.set_int(kEnvironmentKey, c.environment);
        s.start_level();
        // Puts a person in focus, so the null results below come from the missing catalogue entry
        // and not from the camera.
        s.ui()->currentCamId = 1;
        EXPECT_EQ(s.game()->CurrentLevel(), nullptr) << c.name;
        EXPECT_EQ(s.game()->CurrentPeople(), nullptr) << c.name;
        EXPECT_EQ(s.game()->CurrentSelection(), nullptr) << c.name;
        s.world->step_frames(5);  // the per-frame checks skip it as well
    }
}

TEST(LevelStart, NoPersonInFocusWithoutTheInterfaceManager) {
    LevelScene s;
    s.setup.ui = false;
    s.start_level();
    EXPECT_EQ(s.game()->GetTheCurrentPlayer(), nullptr);
    EXPECT_EQ(s.game()->CurrentPeople(), nullptr);
    // The current level depends on the environment index alone, so it is still found; only the
    // lookups that need the camera id come back null.
    EXPECT_NE(s.game()->CurrentLevel(), nullptr);
}

TEST(LevelStart, StateReportsNameEveryField) {
    LevelScene s;
    s.start_level();
    // These two are set by hand so that the report is checked against values the test has chosen.
    s.game()->questionCTR = 2;
    s.game()->RandomAns = 1;
    engine::Json game = engine::Json::object();
    s.game()->describe_state(game);
    EXPECT_EQ(game["questionCTR"], 2);
    EXPECT_EQ(game["RandomAns"], 1);
    EXPECT_EQ(game["isTTSRunning"], false);
    EXPECT_EQ(game["LastPlayedAnimationName"], "");
    EXPECT_TRUE(game.contains("activeCameraSpot"));

    s.ui()->collectedSuspect = 2;
    s.ui()->selectedWeapon = 3;
    engine::Json ui = engine::Json::object();
    s.ui()->describe_state(ui);
    EXPECT_EQ(ui["currentCamId"], 0);
    EXPECT_EQ(ui["collectedSuspect"], 2);
    // The reward is random, so the report is compared with the field itself and not with a fixed
    // number.
    EXPECT_EQ(ui["playersRewardAfterLevelCompleteOrFail"], s.ui()->playersRewardAfterLevelCompleteOrFail);
    EXPECT_EQ(ui["selectedWeapon"], 3);
    EXPECT_EQ(ui["allSuspectCollected"], s.ui()->allSuspectCollected);
    EXPECT_EQ(ui["isAllSuspectCollected"], s.ui()->isAllSuspectCollected);
}

TEST(LevelStart, CopiedGameManagerKeepsBindingsWithTheSpeechFlagCleared) {
    LevelScene s;
    s.start_level();
    s.game()->isTTSRunning = true;
    s.game()->questionCTR = 2;
    // Made directly with the copy constructor, outside any scene object. The copy points to the
    // same materials and textures, and its question count comes along, but speech running on the
    // original is not running on the copy.
    ZEV_GameManager copy(*s.game());
    EXPECT_FALSE(copy.isTTSRunning);
    EXPECT_EQ(copy.questionCTR, 2);
    EXPECT_EQ(copy.levelDataRef, s.game()->levelDataRef);
    EXPECT_EQ(copy.investigationPeople, s.game()->investigationPeople);
    EXPECT_EQ(copy.lyingOrNotMat, s.screen);
    EXPECT_EQ(copy.noTexture, s.noTexture);
}

TEST(DetectorRig, SetLyingOrNotShowsTheStateOnScreenAndRing) {
    struct Case {
        int value;
        const char* texture;
        engine::Color ring;
    };
    // 1 shows the not lying texture with a green ring and 2 the lying texture with a red one;
    // other numbers give the neutral look. The neutral rows come after the red one on purpose, as
    // the scene is shared and they must clear what the row before has set.
    const Case cases[] = {
        {1, "notLying", {0, 1, 0, 1}},
        {2, "lying", {1, 0, 0, 1}},
        {0, "noTexture", {0.5f, 0.5f, 0.5f, 1}},
        {3, "noTexture", {0.5f, 0.5f, 0.5f, 1}},
        {-1, "noTexture", {0.5f, 0.5f, 0.5f, 1}},
    };
    LevelScene s;
    s.start_level();
    for (const Case& c : cases) {
        s.game()->SetLyingOrNot(c.value);
        ASSERT_NE(s.screen->texture("_MainTex"), nullptr) << c.value;
        // Read through the shader property name, the slot the material is drawn from, so the test
        // also covers that the main texture and "_MainTex" are the same thing.
        EXPECT_EQ(s.screen->texture("_MainTex")->name(), c.texture) << c.value;
        EXPECT_EQ(s.ring->color("_Color"), c.ring) << c.value;
    }
    // Unbound materials: nothing to show, nothing breaks.
    s.game()->lyingOrNotMat.reset();
    s.game()->lyingRingLightMat.reset();
    s.game()->SetLyingOrNot(2);
    // The last case left the screen neutral, and the call with 2 must not change that, as the
    // manager no longer has the material. The fixture's own reference keeps it readable.
    EXPECT_EQ(s.screen->texture("_MainTex")->name(), "noTexture");
}

TEST(LineUp, PeoplesCollidersSwitchTogether) {
    LevelScene s;
    s.start_level();
    ZEV_GameManager* game = s.game();
    game->investigationPeople.emplace_back(nullptr);                        // unbound entry
    game->investigationPeople.emplace_back(s.world->create("NoCollider"));  // person without a collider
    // Goes off, on and off again, so both directions are seen to take effect. The loop below
    // covers indices 0 to 2, because the two entries added above have no collider to check.
    for (bool flag : {false, true, false}) {
        game->EnableAndDisablePeoplesCollider(flag);
        for (int p = 0; p < 3; ++p) {
            auto* collider = game->investigationPeople[size_t(p)]->get<engine::BoxCollider>();
            EXPECT_EQ(collider->enabled(), flag) << "person " << p + 1;
            // A collider that is switched off must also leave the physics registration, not just
            // carry a cleared flag.
            EXPECT_EQ(collider->registered(), flag) << "person " << p + 1;
        }
    }
}

TEST(LevelAnalytics, EventsCarryStatusNameAndLogLine) {
    struct Case {
        // A pointer to the member function to call, so that the three kinds of event share one
        // loop.
        void (Analytics_LVL_Data_sent_Manager::*send)(int32_t);
        ProgressionStatus status;
        const char* prefix;
        int number;
        const char* name;
        const char* line;
    };
    const Case cases[] = {
        {&Analytics_LVL_Data_sent_Manager::SentLevelStartData, ProgressionStatus::Start, "Level", 3, "Level3",
         "Start :Level 3"},
        {&Analytics_LVL_Data_sent_Manager::SentLevelCompleteData, ProgressionStatus::Complete, "Level", 12,
         "Level12", "Complete :Level 12"},
        {&Analytics_LVL_Data_sent_Manager::SentLevelFailData, ProgressionStatus::Fail, "Level", 4, "Level4",
         "Fail :Level 4"},
        {&Analytics_LVL_Data_sent_Manager::SentLevelStartData, ProgressionStatus::Start, "Stage", 2, "Stage2",
         "Start :Stage 2"},
        {&Analytics_LVL_Data_sent_Manager::SentLevelFailData, ProgressionStatus::Fail, "Stage", 1, "Stage1",
         "Fail :Stage 1"},
    };
    for (const Case& c : cases) {
        engine::DebugLog log;
        engine::RecordingAnalytics analytics;
        engine::Services services;
        services.log = &log;
        services.analytics = &analytics;
        // No frame is run in this world, so no start method sends an event by itself and the
        // single one counted below comes from the call under test.
        engine::World world(services);
        auto* manager = world.create("Analytics")->add<Analytics_LVL_Data_sent_Manager>();
        manager->Lvl_string = c.prefix;
        // Discards whatever was logged while the world was set up. The next take_new then returns
        // just the line of the call.
        log.take_new();
        (manager->*c.send)(c.number);
        EXPECT_EQ(log.take_new(), std::vector<std::string>{c.line});
        ASSERT_EQ(analytics.progression_events().size(), 1u) << c.line;
        const auto e = analytics.progression_events()[0];
        EXPECT_EQ(e.status, c.status) << c.line;
        EXPECT_EQ(e.level_name, c.name);
        EXPECT_EQ(e.sub_level, "");
        EXPECT_EQ(e.score, -1);
    }
}

}  // namespace
