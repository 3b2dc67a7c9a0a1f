// A fresh install of the real executable played through the automation
// protocol for two whole levels: the first won (after a confession and a
// refused purchase), the second lost. Afterwards the saved store and the
// analytics file must hold exactly what the play produced.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/prefs/prefs_store.hpp"
#include "app/fixture/game_process.hpp"
#include "platform/prefs/player_prefs.hpp"

namespace fs = std::filesystem;
using engine::Json;

namespace {

class TwoLevels : public testing::Test {
protected:
    TwoLevels() {
        std::string pattern = (fs::path(testing::TempDir()) / "alibi-two-levels-XXXXXX").string();
        if (::mkdtemp(pattern.data())) dir = pattern;
        game = std::make_unique<test_support::GameProcess>(
            std::vector<std::string>{"--headless", "--automation", "--data-dir", dir.string(), "--seed", "11"});
    }
    ~TwoLevels() override {
        game.reset();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    Json ok(const Json& request) {
        Json r = game->request(request);
        EXPECT_TRUE(r.is_object() && r["ok"] == true) << request.dump() << " -> " << r.dump();
        return r.is_object() ? r : Json::object();
    }
    Json get(const std::string& target) { return ok({{"cmd", "get"}, {"target", target}})["object"]; }
    Json state() { return ok({{"cmd", "state"}})["state"]; }
    bool active(const std::string& target) {
        Json o = get(target);
        return o.is_object() && o["active_in_hierarchy"] == true;
    }
    void wait(double seconds) { ok({{"cmd", "wait"}, {"seconds", seconds}}); }
    void tap(const std::string& target) { ok({{"cmd", "tap"}, {"target", target}}); }
    bool wait_shown(const std::string& target, double seconds) {
        for (double t = 0; t < seconds; t += 0.1) {
            if (active(target)) return true;
            wait(0.1);
        }
        return active(target);
    }
    int balance() {
        const Json prefs = ok({{"cmd", "prefs"}})["prefs"];
        for (auto& p : prefs)
            if (p["key"] == "playerMoneyValue") return p["value"].get<int>();
        return -1;
    }
    std::string level_label() { return get("LVL_NO_TXT")["text"].get<std::string>(); }

    // Story, tour and scanning, up to "Tap To Start" in the room.
    void investigate() {
        wait(3.0);
        tap("storyTellingPNL");
        ASSERT_TRUE(wait_shown("suspectPanel", 4.0));
        wait(1.0);
        const Json paths = ok({{"cmd", "find"}, {"component", "SuspectCollectManager"}})["paths"];
        for (auto& p : paths) {
            if (!active(p.get<std::string>())) continue;
            Json at = get(p.get<std::string>())["screen_point"];
            ok({{"cmd", "tap_at"}, {"x", at[0]}, {"y", at[1]}});
            wait(0.6);
        }
        ASSERT_TRUE(wait_shown("congratulationPanel", 1.0));
        tap("congratulationPanel/#1/#0/#1");
        ASSERT_TRUE(wait_shown("tapToPanel", 1.0));
        tap("tapToPanel");
        wait(1.0);
    }

    // Hits the person with the fists until the bar is full and the confession panel closes.
    void confess_with_fists() {
        ASSERT_TRUE(wait_shown("confessPeoplePanel", 30.0));
        // The second weapon costs more than a fresh balance: refused, nothing charged.
        const int before = balance();
        tap("Image_ConfessWeapon_2");
        EXPECT_TRUE(active("notEnoughMoney"));
        EXPECT_EQ(balance(), before);
        tap("Ok_BTN");
        EXPECT_FALSE(active("notEnoughMoney"));
        for (int i = 0; i < 100 && active("confessPeoplePanel"); ++i) {
            tap("TapArea");
            wait(0.2);
        }
        EXPECT_FALSE(active("confessPeoplePanel")) << "the bar fills and the confession ends";
    }

    // Asks the seated person everything; the level's first lie is confessed,
    // later lies let the person go.
    void interrogate(const std::string& person) {
        tap(person);
        ASSERT_TRUE(wait_shown("tapToPanel", 15.0)) << person << " sits down";
        tap("tapToPanel");
        for (int asked = 0; asked < 12 && !active("congratulationPanel"); ++asked) {
            if (active("tapToPanel")) {  // "Tap To Continue" after a confession
                tap("tapToPanel");
                continue;
            }
            ASSERT_TRUE(wait_shown("investigationQuestionPanel", 10.0));
            tap("question_BTN");
            for (int i = 0; i < 300 && state()["ZEV_UIManager"]["answerPending"] == true; ++i) wait(0.1);
            if (active("wrongAnsPanel")) {
                if (confessions_this_level == 0) {
                    tap("makeItConfess_BTN");
                    confess_with_fists();
                    ++confessions_this_level;
                    // The forced answer is told, then the questioning goes on.
                    for (int i = 0; i < 100 && !active("tapToPanel") && !active("congratulationPanel"); ++i)
                        wait(0.1);
                } else {
                    tap("letThemGo_BTN");
                    ASSERT_TRUE(wait_shown("congratulationPanel", 30.0));
                }
            }
            wait(0.1);
        }
        ASSERT_TRUE(active("congratulationPanel"));
        tap("congratulationPanel/#1/#0/#1");
        wait(1.5);
    }

    // Interrogates all three, then accuses `accused` (1-based) from the clipboard.
    void accuse(int accused) {
        confessions_this_level = 0;
        for (const char* person : {"Suspect_1", "Suspect_2", "Suspect_3"}) interrogate(person);
        EXPECT_EQ(confessions_this_level, 1) << "someone lied and was made to confess";
        tap("Suspect_1");
        ASSERT_TRUE(wait_shown("clipBoardPanel", 2.0));
        for (int i = 1; i < accused; ++i) {
            tap("right_BTN");
            wait(0.6);
        }
        tap("guilty_BTN");
    }

    // Presses the panel's button twice (the second must do nothing) and waits for the reload.
    void collect(const std::string& button, int expected_balance) {
        tap(button);
        tap(button);
        EXPECT_EQ(balance(), expected_balance) << "credited once";
        wait(3.0);
        ok({{"cmd", "step"}});
    }

    int confessions_this_level = 0;
    fs::path dir;
    std::unique_ptr<test_support::GameProcess> game;
};

TEST_F(TwoLevels, OneWonOneLostAndTheStoreKeepsWhatHappened) {
    ASSERT_TRUE(game->running());
    ok({{"cmd", "step"}});
    EXPECT_EQ(level_label(), "Level - 1");
    EXPECT_EQ(balance(), 1000);
    // Vibration off through the settings pop-up; sound stays on.
    tap("Settings_BTN");
    ASSERT_TRUE(active("SettingsPopUp"));
    tap("Vibrate_BTN");
    tap("CloseSettings_BTN");
    EXPECT_FALSE(active("SettingsPopUp"));

    // Level 1 (the living-room murder): the third person is the guilty one.
    investigate();
    accuse(3);
    ASSERT_TRUE(wait_shown("levelComplete", 5.0)) << "won";
    const int first_reward = state()["ZEV_UIManager"]["playersRewardAfterLevelCompleteOrFail"].get<int>();
    EXPECT_GE(first_reward, 200);
    EXPECT_LT(first_reward, 250);  // level 1: times one
    EXPECT_EQ(balance(), 1000) << "nothing is paid before the collect";
    collect("Next_BTN", 1000 + first_reward);
    // Then each of the ten coins flies in a tenth of it.
    const int first_paid = first_reward + 10 * (first_reward / 10);
    EXPECT_EQ(balance(), 1000 + first_paid);
    EXPECT_EQ(level_label(), "Level - 2");

    // Level 2 (the robbed shop): accusing the second person is wrong.
    investigate();
    accuse(2);
    ASSERT_TRUE(wait_shown("levelFail", 5.0)) << "lost";
    const int second_reward = state()["ZEV_UIManager"]["playersRewardAfterLevelCompleteOrFail"].get<int>();
    EXPECT_GE(second_reward, 400) << "a loss still pays the reward times the level";
    EXPECT_LT(second_reward, 500);
    collect("Restart_BTN", 1000 + first_paid + second_reward);
    const int second_paid = second_reward + 10 * (second_reward / 10);
    EXPECT_EQ(level_label(), "Level - 2") << "a loss replays the level";

    EXPECT_EQ(ok({{"cmd", "quit"}})["ok"], true);
    EXPECT_EQ(game->finish(), 0);

    // The store, reopened as the next start would.
    platform::OpenedPrefs opened = platform::open_player_prefs(dir);
    ASSERT_TRUE(opened.persistent);
    engine::PrefsStore& prefs = *opened.store;
    EXPECT_EQ(prefs.get_int("_DISPLAY_LEVEL_NUMBER"), 1);
    EXPECT_EQ(prefs.get_int("EnvironmentObject"), 1);
    EXPECT_EQ(prefs.get_int("playerMoneyValue"), 1000 + first_paid + second_paid);
    EXPECT_EQ(prefs.get_int("Image_ConfessWeapon_1PurchasedOrNot"), 1);
    EXPECT_EQ(prefs.get_int("Image_ConfessWeapon_2PurchasedOrNot"), 0);
    EXPECT_EQ(prefs.get_float("Sound_Volume"), 1.0f);
    EXPECT_EQ(prefs.get_float("VIBRATION"), 0.0f);
    EXPECT_TRUE(prefs.has_key("zev_leveldata"));

    // The analytics file: start-up, then start / complete of level 1 and
    // start / fail / start of level 2.
    std::ifstream in(dir / "analytics.jsonl");
    ASSERT_TRUE(in) << "no analytics file";
    std::vector<std::string> progression;
    std::string line;
    while (std::getline(in, line)) {
        auto event = engine::parse_json(line);
        ASSERT_TRUE(event) << line;
        if ((*event.value)["kind"] == "progression")
            progression.push_back((*event.value)["status"].get<std::string>() + " " +
                                  (*event.value)["level"].get<std::string>());
    }
    const std::vector<std::string> expected = {"start Level1", "complete Level1", "start Level2", "fail Level2",
                                               "start Level2"};
    EXPECT_EQ(progression, expected);
}

}  // namespace
