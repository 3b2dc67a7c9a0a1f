// Making the first store is safe even when the data folder's lock is not
// there to keep other copies out: copies that open an empty folder at the same
// moment never leave a half-made or "damaged" store behind, nor lose what the
// copy that got the store saved.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/prefs/player_prefs.hpp"
#include "platform/prefs_test_support.hpp"

namespace {

namespace fs = std::filesystem;
using platform::open_player_prefs;
using platform::OpenedPrefs;
using prefs_test::joined;
using prefs_test::ScratchDir;

// What a child saw, as its exit status.
enum Outcome { kSaved = 0, kInMemory = 1, kKeptAside = 2, kOdd = 3 };

TEST(PrefsCreateRace, CopiesOpeningAnEmptyFolderAtOnceLeaveOneWholeStore) {
    constexpr int kCopies = 4;
    for (int round = 0; round < 5; ++round) {
        ScratchDir dir;
        int go[2];
        ASSERT_EQ(::pipe(go), 0);
        std::vector<pid_t> children;
        for (int i = 0; i < kCopies; ++i) {
            const pid_t pid = ::fork();
            if (pid == 0) {
                ::close(go[1]);
                char start;
                if (::read(go[0], &start, 1) < 0) ::_exit(kOdd);  // all start together
                OpenedPrefs opened = open_player_prefs(dir.path());
                if (!opened.kept_aside.empty()) ::_exit(kKeptAside);
                opened.store->set_int("copy " + std::to_string(i), 1);
                ::usleep(100000);  // holds the store while the others try
                ::_exit(opened.persistent ? kSaved : kInMemory);
            }
            children.push_back(pid);
        }
        ::close(go[0]);
        ::close(go[1]);  // end of file: every child starts now
        std::vector<int> outcomes;
        for (pid_t pid : children) {
            int status = 0;
            ::waitpid(pid, &status, 0);
            outcomes.push_back(WIFEXITED(status) ? WEXITSTATUS(status) : kOdd);
        }
        EXPECT_EQ(std::count(outcomes.begin(), outcomes.end(), kKeptAside), 0) << "round " << round;
        EXPECT_EQ(std::count(outcomes.begin(), outcomes.end(), kOdd), 0) << "round " << round;
        EXPECT_GE(std::count(outcomes.begin(), outcomes.end(), kSaved), 1) << "round " << round;

        OpenedPrefs after = open_player_prefs(dir.path());
        EXPECT_TRUE(after.persistent) << joined(after.notices);
        EXPECT_EQ(joined(after.notices), "") << "round " << round;
        EXPECT_TRUE(after.kept_aside.empty());
        for (int i = 0; i < kCopies; ++i) {
            if (outcomes[i] != kSaved) continue;
            EXPECT_TRUE(after.store->has_key("copy " + std::to_string(i)))
                << "round " << round << ": copy " << i << " saved, and what it saved is in the store";
        }
        after.store.reset();
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir.path())) names.push_back(entry.path().filename());
        EXPECT_EQ(names, std::vector<std::string>{platform::kPrefsFileName}) << "round " << round;
    }
}

}  // namespace
