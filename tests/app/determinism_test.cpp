// The headless game is a pure function of its seed and its input: the same
// automation script on a fresh data folder gives the same transcript, byte for
// byte, however often it runs and across a load of the scene.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "app/cli.hpp"
#include "game/core/scene_contract.hpp"

namespace {

// From the story through the tour, a drag of the scanner, the clues, the room
// and one question with its answer; then another crime scene is loaded and its
// start played. Every command of the protocol that changes or reads the game is used.
constexpr const char* kScript = R"({"cmd":"step"}
{"cmd":"prefs"}
{"cmd":"state"}
{"cmd":"wait","seconds":3}
{"cmd":"tap","target":"storyTellingPNL"}
{"cmd":"wait","seconds":5}
{"cmd":"drag","from":[200,900],"to":[900,1300],"frames":30}
{"cmd":"tap","target":"Environments/MurderScene_LivingRoom/Clues/Clue_Knife"}
{"cmd":"wait","seconds":0.6}
{"cmd":"tap","target":"Environments/MurderScene_LivingRoom/Clues/Clue_BloodStain"}
{"cmd":"wait","seconds":0.6}
{"cmd":"tap","target":"Environments/MurderScene_LivingRoom/Clues/Clue_Footprint"}
{"cmd":"wait","seconds":0.6}
{"cmd":"state"}
{"cmd":"events"}
{"cmd":"wait","seconds":1}
{"cmd":"tap","target":"congratulationPanel/#1/#0/#1"}
{"cmd":"wait","seconds":1}
{"cmd":"tap","target":"tapToPanel"}
{"cmd":"wait","seconds":1}
{"cmd":"tap","target":"Suspect_1"}
{"cmd":"wait","seconds":8}
{"cmd":"tap","target":"tapToPanel"}
{"cmd":"step","frames":5}
{"cmd":"tap","target":"question_BTN"}
{"cmd":"wait","seconds":6}
{"cmd":"get","target":"answerBubbleOfPeoplePanel/#0/#0/#0"}
{"cmd":"state"}
{"cmd":"events"}
{"cmd":"log"}
{"cmd":"prefs"}
{"cmd":"set_pref","key":"EnvironmentObject","type":"int","value":1}
{"cmd":"load","scene":"ZodurEzudovidOder"}
{"cmd":"state"}
{"cmd":"wait","seconds":3}
{"cmd":"tap","target":"storyTellingPNL"}
{"cmd":"wait","seconds":5}
{"cmd":"find","component":"SuspectCollectManager"}
{"cmd":"state"}
{"cmd":"events"}
{"cmd":"log"}
{"cmd":"prefs"}
)";

class Determinism : public testing::Test {
protected:
    void TearDown() override {
        std::error_code ec;
        for (const auto& dir : dirs_) std::filesystem::remove_all(dir, ec);
    }

    // The transcript of `alibi --headless --automation --seed SEED` on a fresh data folder.
    std::string transcript(int seed) {
        // A folder of its own: the tests of this file run side by side under ctest -j.
        std::string pattern = (std::filesystem::path(testing::TempDir()) / "alibi-determinism-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) {
            ADD_FAILURE() << "cannot make a temporary folder";
            return {};
        }
        const std::filesystem::path dir = pattern;
        dirs_.push_back(dir);
        std::istringstream in(kScript);
        std::ostringstream out;
        std::streambuf* old_in = std::cin.rdbuf(in.rdbuf());
        std::streambuf* old_out = std::cout.rdbuf(out.rdbuf());
        std::vector<std::string> args = {"alibi",      "--headless", "--automation",      "--data-dir",
                                         dir.string(), "--seed",     std::to_string(seed)};
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        const int status = app::run_cli(static_cast<int>(argv.size()), argv.data());
        std::cin.rdbuf(old_in);
        std::cout.rdbuf(old_out);
        EXPECT_EQ(status, 0);
        return out.str();
    }

    static std::vector<std::string> lines(const std::string& text) {
        std::vector<std::string> out;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);) out.push_back(line);
        return out;
    }

    // Which reply differs first, for the failure message.
    static std::string first_difference(const std::string& a, const std::string& b) {
        const auto la = lines(a), lb = lines(b);
        for (size_t i = 0; i < la.size() && i < lb.size(); ++i)
            if (la[i] != lb[i]) return "reply " + std::to_string(i + 1) + ":\n" + la[i] + "\n" + lb[i];
        return "one transcript has " + std::to_string(la.size()) + " replies, the other " +
               std::to_string(lb.size());
    }

private:
    std::vector<std::filesystem::path> dirs_;
};

TEST_F(Determinism, SameSeedAndScriptGiveTheSameTranscriptTwiceInARowAndAcrossALoad) {
    const std::string first = transcript(7);
    const std::string second = transcript(7);
    EXPECT_EQ(first, second) << first_difference(first, second);

    // The script really plays: every command is served, the question is answered
    // and the scene is loaded again half-way.
    const std::vector<std::string> replies = lines(first);
    ASSERT_EQ(replies.size(), lines(kScript).size());
    for (size_t i = 0; i < replies.size(); ++i)
        EXPECT_EQ(replies[i].rfind("{\"ok\":true", 0), 0u) << lines(kScript)[i] << " -> " << replies[i];
    const std::string& answer = replies[26];  // the get of the answer bubble's text
    EXPECT_NE(answer.find(std::string("\"name\":\"") + contract::kAnswerLabel.leaf() + "\""), std::string::npos)
        << answer;
    EXPECT_EQ(answer.find("\"text\":\"\""), std::string::npos) << "an answer was given: " << answer;
    EXPECT_NE(first.find("\"scene\":\"ZodurEzudovidOder\""), std::string::npos);
}

TEST_F(Determinism, AnotherSeedGivesAnotherTranscript) {
    const std::string seven = transcript(7);
    EXPECT_NE(seven, transcript(8)) << "the transcript shows what the seed decides (the reward, the answers)";
}

}  // namespace
