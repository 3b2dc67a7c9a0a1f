// The headless game writes its analytics to analytics.jsonl in the data folder.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/cli.hpp"
#include "engine/json.hpp"

namespace {

namespace fs = std::filesystem;

TEST(HeadlessAnalytics, AutoplayWritesTheStartUpAndTheLevelStartToTheDataFolder) {
    // mkdtemp replaces the X's in place, so this must be a writable string; afterwards it holds
    // the folder's path.
    std::string pattern = (fs::path(testing::TempDir()) / "alibi-analytics-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const fs::path dir = pattern;

    std::vector<std::string> args = {"alibi", "--headless", "--autoplay", "--data-dir", dir.string()};
    // These pointers lead into the strings of args, which must not change until run_cli has
    // returned.
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    testing::internal::CaptureStdout();
    const int status = app::run_cli(static_cast<int>(argv.size()), argv.data());
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(status, 0);

    std::ifstream in(dir / "analytics.jsonl");
    ASSERT_TRUE(in) << "no analytics file";
    std::vector<std::string> kinds;
    std::string level;
    std::string line;
    while (std::getline(in, line)) {
        const engine::Json event = engine::Json::parse(line);
        kinds.push_back(event["kind"].get<std::string>());
        // With several starts in the file, the last one's level is kept.
        if (event["kind"] == "progression" && event["status"] == "start") level = event["level"];
    }
    const std::vector<std::string> start = {"social_init", "app_activation", "analytics_init", "progression"};
    // An ASSERT, because begin() + 4 below would run past a shorter list. Events after the first
    // four are free to vary.
    ASSERT_GE(kinds.size(), start.size());
    EXPECT_EQ(std::vector<std::string>(kinds.begin(), kinds.begin() + 4), start);
    EXPECT_EQ(level, "Level1");

    std::error_code ec;
    // The error_code form reports a failed removal without throwing, so clean-up cannot fail the
    // test.
    fs::remove_all(dir, ec);
}

}  // namespace
