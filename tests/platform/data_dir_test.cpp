#include "platform/data_dir.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace {

// Sets or clears an environment variable for one test and puts it back after.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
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
    const char* name_;
    std::optional<std::string> old_;
};

struct DataDirCase {
    const char* name;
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

}  // namespace
