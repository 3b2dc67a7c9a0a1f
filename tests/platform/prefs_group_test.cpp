// Writes grouped in the player's store are saved together: a process killed
// inside a group leaves none of the group's writes, one killed after it leaves
// all of them, and the writes before the group are never touched.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>

#include "platform/prefs/player_prefs.hpp"

namespace {

namespace fs = std::filesystem;

// Each kill case runs in a forked child, which opens the store in a scratch folder, writes
// "before" outside any group, runs the case's writes and then kills itself. The parent waits for
// that death, opens the same folder again and checks what reached the disk. The child dies by
// signal, so no destructor tidies up for it and only what was already saved can be found. A last
// test stays in one process and checks that writes inside an open group can be read at once and
// are on disk after the group and store close.
struct TempDir {
    fs::path path;
    TempDir() {
        std::string pattern = (fs::temp_directory_path() / "alibi-group-XXXXXX").string();
        path = ::mkdtemp(pattern.data());
    }
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

struct KillCase {
    const char* name;
    std::function<void(engine::PrefsStore&)> writes;  // ends with the process killed
    // True when the group had ended before the kill, so both "weapon" and "balance" must be there;
    // false means neither may be.
    bool group_kept;
};

// GoogleTest finds this by argument lookup; without it a failing case would be shown as the raw
// bytes of the struct.
void PrintTo(const KillCase& c, std::ostream* out) {
    *out << c.name;
}

class PrefsGroupKill : public testing::TestWithParam<KillCase> {};

TEST_P(PrefsGroupKill, KeepsAllOfTheGroupOrNone) {
    TempDir dir;
    // The child gets a copy of `dir` but leaves by signal or `_exit`, so only the parent's
    // destructor removes the folder.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        platform::OpenedPrefs opened = platform::open_player_prefs(dir.path);
        // A normal exit with code 3 is not a signal, so the parent's check fails and prints the
        // status instead of testing an unsaved store.
        if (!opened.persistent) ::_exit(3);
        opened.store->set_int("before", 7);
        GetParam().writes(*opened.store);
        ::raise(SIGKILL);
        ::_exit(4);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // Anything but death by SIGKILL means the child never got as far as the kill, and the checks
    // below would prove nothing.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;

    platform::OpenedPrefs reopened = platform::open_player_prefs(dir.path);
    ASSERT_TRUE(reopened.persistent);
    EXPECT_TRUE(reopened.notices.empty());
    EXPECT_EQ(reopened.store->get_int("before"), 7);
    EXPECT_EQ(reopened.store->has_key("weapon"), GetParam().group_kept);
    EXPECT_EQ(reopened.store->has_key("balance"), GetParam().group_kept);
    // A missing key reads as 0, so a lost group gives 0 here and a kept one 400.
    EXPECT_EQ(reopened.store->get_int("balance"), GetParam().group_kept ? 400 : 0);
}

INSTANTIATE_TEST_SUITE_P(Prefs, PrefsGroupKill,
                         testing::Values(KillCase{"InsideTheGroup",
                                                  [](engine::PrefsStore& s) {
                                                      // Nothing ends this group, so it is still open when
                                                      // the child is killed.
                                                      s.begin_group();
                                                      s.set_int("weapon", 1);
                                                      s.set_int("balance", 400);
                                                  },
                                                  false},
                                         KillCase{"AfterTheGroup",
                                                  [](engine::PrefsStore& s) {
                                                      // The guard ends the group as the lambda returns,
                                                      // which is before the kill.
                                                      const engine::PrefsGroup group(s);
                                                      s.set_int("weapon", 1);
                                                      s.set_int("balance", 400);
                                                  },
                                                  true},
                                         KillCase{"AfterAnInnerGroupEnded",
                                                  [](engine::PrefsStore& s) {
                                                      s.begin_group();
                                                      {
                                                          // The inner guard ends while the outer group is
                                                          // still open. That must not save "weapon" by itself,
                                                          // since only the outermost end completes the group.
                                                          const engine::PrefsGroup inner(s);
                                                          s.set_int("weapon", 1);
                                                      }
                                                      s.set_int("balance", 400);
                                                  },
                                                  false}),
                         [](const testing::TestParamInfo<KillCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(PrefsGroup, WritesReadBackAtOnceAndAreSavedWhenTheGroupEnds) {
    TempDir dir;
    {
        platform::OpenedPrefs opened = platform::open_player_prefs(dir.path);
        ASSERT_TRUE(opened.persistent);
        // Declared after `opened`, so it is destroyed first and the group ends while the store
        // still exists.
        const engine::PrefsGroup group(*opened.store);
        opened.store->set_string("name", "Ada");
        opened.store->set_float("volume", 0.5f);
        EXPECT_EQ(opened.store->get_string("name"), "Ada");
        opened.store->delete_key("name");
        EXPECT_FALSE(opened.store->has_key("name"));
        opened.store->flush();  // nothing to fold in yet; the group goes on
        opened.store->set_int("level", 3);
    }
    platform::OpenedPrefs reopened = platform::open_player_prefs(dir.path);
    EXPECT_FALSE(reopened.store->has_key("name"));
    EXPECT_EQ(reopened.store->get_float("volume"), 0.5f);
    EXPECT_EQ(reopened.store->get_int("level"), 3);
}

}  // namespace
