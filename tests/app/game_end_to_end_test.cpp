// A fresh install played through the automation protocol, from the scene's
// start to "Tap To Start" in the interrogation room, the way an outside
// script would: by names, paths and screen points only.

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "app/automation.hpp"
#include "app/autoplay.hpp"
#include "content/catalogue.hpp"
#include "content/game_scene/game_scene.hpp"
#include "content/scene_constants.hpp"
#include "engine/prefs/prefs_store.hpp"
#include "engine/services/debug_log.hpp"
#include "engine/services/speech.hpp"
#include "engine/world.hpp"

using engine::Json;

namespace {

// Gives each test its own world with the game scene already loaded. Actions and readings go
// through ok(), one request and one reply at a time, so time in the game passes only when a
// request asks for it.
class FreshInstall : public testing::Test {
protected:
    // Both members are built before this body runs, so the session exists before the scene is
    // loaded. A derived fixture hands in services here; by default there are none.
    explicit FreshInstall(engine::Services services = {}) : world(services) {
        content::register_game_scene(world);
        world.load_scene_now(content::kGameSceneName);
    }
    // Uses EXPECT because it returns a value, and gtest's ASSERT needs a void function. A refused
    // request is recorded with its reply, and the caller still gets that reply.
    Json ok(const Json& request) {
        Json r = session.handle_line(request.dump());
        EXPECT_TRUE(r["ok"].get<bool>()) << request.dump() << " -> " << r.dump();
        return r;
    }
    Json get(const std::string& target) { return ok({{"cmd", "get"}, {"target", target}})["object"]; }
    Json state() { return ok({{"cmd", "state"}})["state"]; }
    bool active(const std::string& target) { return get(target)["active_in_hierarchy"].get<bool>(); }
    // Waits in small steps until the object is shown; false after `seconds`.
    bool wait_shown(const std::string& target, double seconds) {
        // Looks before it waits, so an object already shown costs no game time. Adding 0.1 ten
        // times in doubles gives a little under 1.0, so a limit of 1.0 allows eleven waits, not
        // ten.
        for (double t = 0; t < seconds; t += 0.1) {
            if (active(target)) return true;
            ok({{"cmd", "wait"}, {"seconds", 0.1}});
        }
        // The look that takes in the last wait; without it an object shown by that wait would be
        // missed.
        return active(target);
    }

    // From the scene's start to "Tap To Start", tapping every suspect at its screen point.
    void play_to_tap_to_start() {
        // Three seconds let the story line finish typing before the tap on it.
        ok({{"cmd", "wait"}, {"seconds", 3.0}});
        ok({{"cmd", "tap"}, {"target", "storyTellingPNL"}});
        ASSERT_TRUE(wait_shown("suspectPanel", 4.0));
        ok({{"cmd", "wait"}, {"seconds", 1.0}});
        // The paths are listed once, before any tap. Whether a suspect is showing is asked again
        // just before its own tap, and those not showing are passed over.
        const Json paths = ok({{"cmd", "find"}, {"component", "SuspectCollectManager"}})["paths"];
        for (auto& p : paths) {
            if (!active(p.get<std::string>())) continue;
            // The point is read right before it is used, since tap_at knows nothing of objects and
            // hits whatever is at those coordinates.
            Json at = get(p.get<std::string>())["screen_point"];
            ok({{"cmd", "tap_at"}, {"x", at[0]}, {"y", at[1]}});
            ok({{"cmd", "wait"}, {"seconds", 0.6}});
        }
        ASSERT_TRUE(wait_shown("congratulationPanel", 1.0));
        ok({{"cmd", "tap"}, {"target", "congratulationPanel/#1/#0/#1"}});
        ASSERT_TRUE(wait_shown("tapToPanel", 1.0));
    }

    // Interrogates one person: asks until the "Investigation Completed" panel,
    // letting the person go after a lie. Returns the questions asked.
    int interrogate(const std::string& person) {
        // Returns a value, so the checks here are EXPECTs and a failed one doesn't stop the
        // questioning.
        ok({{"cmd", "tap"}, {"target", person}});
        EXPECT_TRUE(wait_shown("tapToPanel", 15.0)) << person << " sits down";
        // The same panel says "Tap To Start" before the first interrogation, so that it is shown
        // doesn't tell which step the game has reached; its text does.
        EXPECT_EQ(get("tapToPanel/#0/#0/#0")["text"], "Tap To Continue");
        ok({{"cmd", "tap"}, {"target", "tapToPanel"}});
        int asked = 0;
        // Ends on the closing panel or after ten questions, so a person who never finishes can't
        // hang the test. The heading check after the loop fails if the cap ended it without that
        // panel.
        while (!active("congratulationPanel") && asked < 10) {
            EXPECT_TRUE(active("investigationQuestionPanel"));
            ok({{"cmd", "tap"}, {"target", "question_BTN"}});
            ++asked;
            // Polls up to 300 times at 0.1 seconds, about 30 seconds of game time for one answer,
            // and stops as soon as no answer is pending.
            for (int i = 0; i < 300 && state()["ZEV_UIManager"]["answerPending"].get<bool>(); ++i)
                ok({{"cmd", "wait"}, {"seconds", 0.1}});
            EXPECT_NE(state()["ZEV_GameManager"]["detectorState"], 0) << "every answer is judged";
            if (active("wrongAnsPanel")) {
                // Letting the person go leads to the closing panel without another question, so
                // once it is shown the loop's condition ends the questioning.
                ok({{"cmd", "tap"}, {"target", "letThemGo_BTN"}});
                EXPECT_TRUE(wait_shown("congratulationPanel", 30.0));
            }
            // Steps the world once more before the loop looks for the closing panel again.
            ok({{"cmd", "step"}});
        }
        EXPECT_EQ(get("congratulationPanel/#1/#0/#0/#0")["text"], "Investigation Completed");
        ok({{"cmd", "tap"}, {"target", "congratulationPanel/#1/#0/#1"}});
        ok({{"cmd", "wait"}, {"seconds", 1.5}});
        return asked;
    }

    // Plays the whole first level up to the choice of the guilty person. The sound setting has to
    // be made before the call, because the questions are asked in here.
    void interrogate_everyone_to_the_clipboard() {
        play_to_tap_to_start();
        ok({{"cmd", "tap"}, {"target", "tapToPanel"}});
        EXPECT_EQ(get("headingForInvestigator/#0")["text"], "Select to interrogate");
        ok({{"cmd", "wait"}, {"seconds", 1.0}});
        for (const char* person : {"Suspect_1", "Suspect_2", "Suspect_3"}) EXPECT_GE(interrogate(person), 1);
        // Read after the last interrogation, so that one pass over the list covers all three
        // people.
        Json people = state()["ZEV_GameManager"]["people"];
        ASSERT_EQ(people.size(), 3u);
        for (auto& p : people) EXPECT_TRUE(p["myInterrogation"].get<bool>()) << p.dump();
        // Once everyone has been questioned, a tap on a person no longer starts an interrogation:
        // it opens the clipboard with the guilty button and that person's name in the heading.
        ok({{"cmd", "tap"}, {"target", "Suspect_2"}});
        ok({{"cmd", "step"}});
        EXPECT_TRUE(active("clipBoardPanel"));
        EXPECT_TRUE(active("guilty_BTN"));
        EXPECT_EQ(get("headingForInvestigator/#0")["text"], "Dornavel ?");
    }

    // Must stay above the session, which is built from it: members are constructed in this order
    // and destroyed in reverse.
    engine::World world;
    app::AutomationSession session{world};
};

// The same, with sound on and a speech service that reports every utterance done.
class FreshInstallWithSpeech : public FreshInstall {
protected:
    // Runs while the base constructor's argument is worked out, so the reply mode is set before
    // the world is built and the scene can speak.
    static engine::Services with(engine::RecordingSpeech& speech) {
        speech.set_auto_reply(engine::RecordingSpeech::AutoReply::Done);
        engine::Services s;
        s.speech = &speech;
        return s;
    }
    // Static because the base class is constructed before the members of this one: an ordinary
    // member would not exist yet when with() uses it. It also outlives the world that points to
    // it, and is shared by all tests of this fixture.
    inline static engine::RecordingSpeech speech_;
    FreshInstallWithSpeech() : FreshInstall(with(speech_)) {}
};

}  // namespace

// Covers the same stretch as play_to_tap_to_start(), but checks texts, camera spots and counters
// on the way. The camera goes from spot 6 in the story to 3 for the scanning and 4 in the
// interrogation room.
TEST_F(FreshInstall, FromTheStoryToTapToStartByTappingEverySuspect) {
    ok({{"cmd", "step"}});
    EXPECT_EQ(get("LVL_NO_TXT")["text"], "Level - 1");
    Json prefs = ok({{"cmd", "prefs"}})["prefs"];
    bool seeded = false;
    for (auto& p : prefs) seeded |= p["key"] == "zev_leveldata";
    EXPECT_TRUE(seeded) << "the first start stores the catalogue";
    // The reward lies from 200 up to but not including 250, so the test checks the range and not
    // one value.
    int reward = state()["ZEV_UIManager"]["playersRewardAfterLevelCompleteOrFail"].get<int>();
    EXPECT_GE(reward, 200);
    EXPECT_LT(reward, 250);

    ok({{"cmd", "wait"}, {"seconds", 3.0}});  // the story line types itself out
    EXPECT_EQ(get("storyTellingPNL/#0/#0/#0/#0")["text"], "• Look, the murder happened there!! ");
    EXPECT_EQ(state()["ZEV_GameManager"]["activeCameraSpot"], 6);

    ok({{"cmd", "tap"}, {"target", "storyTellingPNL"}});
    ASSERT_TRUE(wait_shown("suspectPanel", 4.0)) << "the tour opens the scanning phase";
    EXPECT_EQ(state()["ZEV_GameManager"]["activeCameraSpot"], 3);
    ok({{"cmd", "wait"}, {"seconds", 1.0}});  // let the camera settle on the overview

    // The visible suspects are fixed before the first tap, so that their number can be compared
    // with the game's own count afterwards.
    Json suspects = ok({{"cmd", "find"}, {"component", "SuspectCollectManager"}})["paths"];
    std::vector<std::string> visible;
    for (auto& p : suspects)
        if (active(p.get<std::string>())) visible.push_back(p.get<std::string>());
    ASSERT_FALSE(visible.empty());
    for (const std::string& path : visible) {
        Json s = get(path)["screen_point"];
        // Checked before it is indexed: an object without a point on the screen must not be
        // tapped.
        ASSERT_TRUE(s.is_array()) << path;
        ok({{"cmd", "tap_at"}, {"x", s[0]}, {"y", s[1]}});
        ok({{"cmd", "wait"}, {"seconds", 0.6}});
    }
    // Each visible suspect counts exactly once; a missed tap or one counted twice breaks the
    // equality.
    EXPECT_EQ(state()["ZEV_UIManager"]["collectedSuspect"], static_cast<int>(visible.size()));

    ASSERT_TRUE(wait_shown("congratulationPanel", 1.0));
    EXPECT_EQ(get("congratulationPanel/#1/#0/#0/#0")["text"], "Clues Collected Successfully");
    ok({{"cmd", "tap"}, {"target", "congratulationPanel/#1/#0/#1"}});
    ASSERT_TRUE(wait_shown("tapToPanel", 1.0));
    EXPECT_EQ(get("tapToPanel/#0/#0/#0")["text"], "Tap To Start");
    EXPECT_FALSE(active("suspectPanel"));
    EXPECT_EQ(state()["ZEV_GameManager"]["activeCameraSpot"], 4);
}

// The volume is set and a frame stepped before anything is asked, so the whole interrogation runs
// without sound. It must still reach the clipboard, which shows that no answer waits for speech
// that never comes.
TEST_F(FreshInstall, InterrogatesAllThreeWithSoundOffToTheClipboard) {
    ok({{"cmd", "set_pref"}, {"key", "Sound_Volume"}, {"type", "float"}, {"value", 0.0}});
    ok({{"cmd", "step"}});
    interrogate_everyone_to_the_clipboard();
    const Json events = ok({{"cmd", "events"}})["events"];
    for (auto& e : events) EXPECT_NE(e["kind"], "speech") << "sound off: nothing spoken";
}

TEST_F(FreshInstallWithSpeech, InterrogatesAllThreeWithSpokenQuestionsAndAnswers) {
    ok({{"cmd", "set_pref"}, {"key", "Sound_Volume"}, {"type", "float"}, {"value", 1.0}});
    ok({{"cmd", "step"}});
    interrogate_everyone_to_the_clipboard();
    int spoken = 0;
    const Json events = ok({{"cmd", "events"}})["events"];
    // The comparison adds 1 for a speech event and 0 for any other. Three people with at least one
    // question and one answer each make the 6 expected below.
    for (auto& e : events) spoken += e["kind"] == "speech";
    EXPECT_GE(spoken, 6) << "at least a question and an answer for each person";
}

TEST(Autoplay, PlaysTheFirstLevelToTheInterrogationRoom) {
    engine::World world;
    content::register_game_scene(world);
    world.load_scene_now(content::kGameSceneName);
    std::ostringstream out;
    app::AutoplayResult result = app::run_autoplay(world, 1, out);
    EXPECT_TRUE(result.reached_interrogation) << out.str();
    EXPECT_FALSE(result.stuck) << out.str();
    EXPECT_NE(out.str().find("Tap To Start"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("Dornavel ?"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("Clues Collected Successfully"), std::string::npos) << out.str();
}

// Headless, the fake speech engine reports its start as the window's engine does: after the
// speech manager listens, so the game takes the same voice set-up path.
TEST(HeadlessSpeech, TheSpeechManagerHearsTheEngineStart) {
    // Declared before the world, which is given a pointer to it, so it is destroyed after the
    // world.
    engine::RecordingSpeech speech;
    speech.set_auto_reply(engine::RecordingSpeech::AutoReply::Done);
    engine::Services services;
    services.speech = &speech;
    engine::World world(services);
    content::register_game_scene(world);
    world.load_scene_now(content::kGameSceneName);
    world.step_seconds(1.0);
    const std::vector<std::string> lines = world.log().all();
    // Exactly one notice: none would mean the manager began to listen too late, two that the start
    // was reported twice.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "[TextToSpeechDemo]: OnInit status: 1"), 1)
        << testing::PrintToString(lines);
    EXPECT_TRUE(speech.is_initialised());
}

namespace {

// The bot accuses from what it learned: on a stored catalogue whose answers
// say something else than the level's solution knows, nothing it heard means
// anything to it, so it says so and guesses.
TEST(Autoplay, SaysSoAndGuessesWhenItLearnedTooLittle) {
    // Only the first level is reworded, which is enough because the bot plays just that one.
    LevelData reworded = content::shipped_catalogue();
    for (auto& person : reworded.levelInfos[0].peoplesQuestion)
        for (auto& question : person.questions)
            for (auto& answer : question.optionsOfQuestion) answer = "In other words: " + answer;
    engine::World world;
    // Stored before the scene loads, so the game starts with this catalogue instead of storing the
    // shipped one.
    world.prefs().set_string("zev_leveldata", to_json_text(reworded));
    content::register_game_scene(world);
    world.load_scene_now(content::kGameSceneName);
    std::ostringstream out;
    app::AutoplayResult result = app::run_autoplay(world, 1, out);
    EXPECT_FALSE(result.stuck) << out.str();
    // Only that the level was played is checked, not that it was won, since the accusation is a
    // guess.
    EXPECT_EQ(result.levels_played, 1) << out.str();
    EXPECT_NE(out.str().find("learned too little to decide (Martha, Daniel, Oliver could each have done it); "
                             "guessing Martha"),
              std::string::npos)
        << out.str();
    EXPECT_EQ(out.str().find("learned: "), std::string::npos) << out.str();
}

// Every crime scene once and the first again: each level won from what the bot learned.
TEST(Autoplay, WinsEveryShippedLevelAndComesBackToTheFirstScene) {
    engine::World world;
    content::register_game_scene(world);
    world.load_scene_now(content::kGameSceneName);
    std::ostringstream out;
    // One more than the number of scenes, so that the last level played is the first scene again.
    const int levels = content::kCrimeScenes + 1;
    app::AutoplayResult result = app::run_autoplay(world, levels, out, /*quiet=*/false);
    EXPECT_EQ(result.won, levels) << out.str();
    const std::string log = out.str();
    EXPECT_EQ(log.find("learned too little"), std::string::npos) << log;
    size_t murders = 0;
    // Counts the story line of the first scene, moving on one character after each find. It has to
    // turn up twice, at the first level and at the last.
    for (size_t at = log.find("story: \"\u2022 Look, the murder"); at != std::string::npos;
         at = log.find("story: \"\u2022 Look, the murder", at + 1))
        ++murders;
    EXPECT_EQ(murders, 2u) << "level " << levels << " is the first scene again";
}

// The summary lists the weapons owned one by one, apart from the event counts after them.
struct WeaponsOwnedCase {
    // The listed text ends with "; " so that it matches only if the list stops there; a further
    // weapon would put a comma in that place.
    const char* name;
    int balance;
    std::vector<int> owned;  // weapon numbers stored as bought before the run
    const char* listed;
};

// gtest finds this by its name and signature and prints the case's name in its messages instead of
// the struct's raw bytes.
void PrintTo(const WeaponsOwnedCase& c, std::ostream* os) { *os << c.name; }

class AutoplaySummary : public testing::TestWithParam<WeaponsOwnedCase> {};

TEST_P(AutoplaySummary, ListsTheWeaponsOwnedApartFromEachOther) {
    const WeaponsOwnedCase& c = GetParam();
    engine::World world;
    world.prefs().set_int("playerMoneyValue", c.balance);
    // For weapon 2 the key is "Image_ConfessWeapon_2PurchasedOrNot". The purchases and the balance
    // are stored before the scene loads, so the game starts with them.
    for (int n : c.owned) world.prefs().set_int("Image_ConfessWeapon_" + std::to_string(n) + "PurchasedOrNot", 1);
    content::register_game_scene(world);
    world.load_scene_now(content::kGameSceneName);
    std::ostringstream out;
    app::run_autoplay(world, 1, out, /*quiet=*/true);
    EXPECT_NE(out.str().find(c.listed), std::string::npos) << out.str();
}

// Fists are listed even with nothing stored as bought, and the three stored numbers give three
// names with fists among them. A balance of 3500 buys one weapon during the run, which is marked
// as such; with 1000 none is bought.
INSTANTIATE_TEST_SUITE_P(
    Cases, AutoplaySummary,
    testing::Values(
        WeaponsOwnedCase{"FistsOnly", 1000, {}, "weapons owned: fists; "},
        WeaponsOwnedCase{"ThreeOwned", 1000, {1, 2, 3}, "weapons owned: fists, hand-held weapon, electric shock; "},
        WeaponsOwnedCase{"BoughtInTheRun", 3500, {},
                         "weapons owned: fists, hand-held weapon (bought during level 1 of the run); "}),
    [](const testing::TestParamInfo<WeaponsOwnedCase>& info) { return std::string(info.param.name); });

// Playing the shipped level, it learns the facts and names the one they single out.
TEST(Autoplay, AccusesThePersonItsTrustedAnswersSingleOut) {
    engine::World world;
    content::register_game_scene(world);
    world.load_scene_now(content::kGameSceneName);
    std::ostringstream out;
    app::AutoplayResult result = app::run_autoplay(world, 1, out);
    EXPECT_EQ(result.won, 1) << out.str();
    // A win alone could come from a lucky guess, so the log must also show a learned fact and the
    // reasoning that led to the accusation.
    EXPECT_NE(out.str().find("learned: Daniel was in the hall at 21:30"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("the trusted answers single out Oliver"), std::string::npos) << out.str();
}

}  // namespace
