/*
 * Checks which folder is chosen for player data and what is said when something blocks it. One
 * parameterised suite sets XDG_DATA_HOME and HOME through a guard, calls player_data_dir and
 * compares the path as text. The other puts an obstacle in a scratch folder, claims a folder at or
 * beneath it, and looks for a phrase in the reason given. The environment and the scratch path
 * belong to the whole process, so cases must run one after another within it.
 */
#include "platform/data_dir.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>

namespace {

// Sets or clears an environment variable for one test and puts it back after.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        // The old value is copied before the environment changes, because the pointer from getenv
        // may not stay valid afterwards. A variable that was unset leaves old_ empty, which is
        // distinct from one set to an empty string.
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) {
            ::setenv(name, value, 1);
        } else {
            ::unsetenv(name);
        }
    }
    ~ScopedEnv() {
        if (old_) {
            ::setenv(name_, old_->c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    // Just the pointer is kept, so the name must outlive the guard; a string literal does.
    const char* name_;
    std::optional<std::string> old_;
};

struct DataDirCase {
    const char* name;
    // nullopt means no override was given, while an empty string is an override that is given and
    // expected to be ignored.
    std::optional<std::string> override_dir;
    const char* xdg_data_home;  // nullptr: unset
    const char* home;
    std::string expected;
};

class PlayerDataDir : public testing::TestWithParam<DataDirCase> {};

TEST_P(PlayerDataDir, FollowsOverrideThenXdgThenHome) {
    const DataDirCase& c = GetParam();
    ScopedEnv xdg("XDG_DATA_HOME", c.xdg_data_home);
    ScopedEnv home("HOME", c.home);
    EXPECT_EQ(platform::player_data_dir(c.override_dir).string(), c.expected);
}

// An override is expected back unchanged, while the XDG and HOME paths gain a subfolder. For
// instance, with no override and the relative "xdg/data", XDG is passed over and HOME gives
// /home/ada/.local/share/alibi.
INSTANTIATE_TEST_SUITE_P(
    Platform, PlayerDataDir,
    testing::Values(DataDirCase{"OverrideWins", "/games/saves", "/xdg", "/home/ada", "/games/saves"},
                    DataDirCase{"RelativeOverrideKeptAsGiven", "saves", "/xdg", "/home/ada", "saves"},
                    DataDirCase{"EmptyOverrideIgnored", "", "/xdg", "/home/ada", "/xdg/alibi"},
                    DataDirCase{"XdgDataHome", std::nullopt, "/xdg/data", "/home/ada", "/xdg/data/alibi"},
                    DataDirCase{"RelativeXdgIgnored", std::nullopt, "xdg/data", "/home/ada",
                                "/home/ada/.local/share/alibi"},
                    DataDirCase{"EmptyXdgIgnored", std::nullopt, "", "/home/ada", "/home/ada/.local/share/alibi"},
                    DataDirCase{"HomeWhenNoXdg", std::nullopt, nullptr, "/home/ada",
                                "/home/ada/.local/share/alibi"}),
    [](const testing::TestParamInfo<DataDirCase>& param) { return param.param.name; });

// What stands where the data folder should be is named, not reported as the system's
// "Not a directory" or "File exists".
struct InTheWayCase {
    const char* name;
    std::function<void(const std::filesystem::path&)> setup;  // puts something at the folder's path
    const char* relative;                                      // the folder claimed, below the scratch folder
    const char* reason;                                        // a part of what the player is told
};

// GoogleTest finds this by argument-dependent lookup and prints a failing case by its name instead
// of the struct's raw bytes.
void PrintTo(const InTheWayCase& c, std::ostream* out) { *out << c.name; }

class DataFolderInTheWay : public testing::TestWithParam<InTheWayCase> {};

TEST_P(DataFolderInTheWay, SaysWhatIsThere) {
    const InTheWayCase& c = GetParam();
    namespace fs = std::filesystem;
    const fs::path scratch = fs::temp_directory_path() / ("alibi-data-dir-test-" + std::to_string(::getpid()));
    // An interrupted run with the same process id may have left its obstacle here, and
    // create_symlink fails if the link already exists.
    fs::remove_all(scratch);
    fs::create_directories(scratch);
    c.setup(scratch);
    const platform::DataFolder folder = platform::DataFolder::claim(scratch / c.relative);
    EXPECT_EQ(folder.state(), platform::DataFolder::State::ReadOnly);
    EXPECT_NE(folder.reason().find(c.reason), std::string::npos) << folder.reason();
    fs::remove_all(scratch);
}

INSTANTIATE_TEST_SUITE_P(
    Platform, DataFolderInTheWay,
    testing::Values(
        InTheWayCase{"AFile", [](const std::filesystem::path& d) { std::ofstream(d / "data") << "x"; }, "data",
                     "is a file, not a folder"},
        InTheWayCase{"AFileOnTheWay", [](const std::filesystem::path& d) { std::ofstream(d / "saves") << "x"; },
                     "saves/alibi", "is a file, not a folder"},
        InTheWayCase{"ALinkToNothing",
                     [](const std::filesystem::path& d) {
                         // The target "gone" is never created, so the link dangles; making a
                         // symlink does not need its target to exist.
                         std::filesystem::create_symlink(d / "gone", d / "data");
                     },
                     "data", "is a link to a folder that does not exist"}),
    [](const testing::TestParamInfo<InTheWayCase>& param) { return std::string(param.param.name); });

}  // namespace
