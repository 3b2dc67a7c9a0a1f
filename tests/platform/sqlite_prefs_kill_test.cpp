// A child process writes to the player's store and is killed at a random
// moment; afterwards every write it reported as done must be there, the file
// must be sound, and the store must hold exactly the state before or after the
// write that was under way.

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "engine/prefs/memory_prefs.hpp"
#include "platform/prefs/player_prefs.hpp"
#include "platform/prefs_test_support.hpp"

namespace {

namespace fs = std::filesystem;
using engine::PrefValue;
using prefs_test::describe;
using prefs_test::joined;

struct Write {
    enum class Kind { Set, Erase, Flush };
    Kind kind = Kind::Set;
    std::string key;
    PrefValue value;
};

using State = std::map<std::string, PrefValue>;

// Mostly overwrites of a few keys (changing type now and then), some new keys,
// some removals, and now and then a flush, which folds the log into the file.
std::vector<Write> make_writes(std::mt19937& rng, int round, size_t count) {
    std::vector<Write> writes;
    std::uniform_int_distribution<int> pick(0, 99);
    std::uniform_int_distribution<int> common_key(0, 11);
    std::uniform_int_distribution<uint32_t> any_bits;
    std::uniform_int_distribution<size_t> text_size(0, 600);
    for (size_t i = 0; i < count; ++i) {
        Write w;
        int roll = pick(rng);
        w.key = roll < 85 ? "key" + std::to_string(common_key(rng))
                          : "new-" + std::to_string(round) + "-" + std::to_string(i);
        int kind = pick(rng);
        if (kind < 2) {
            w.kind = Write::Kind::Flush;
        } else if (kind < 10) {
            w.kind = Write::Kind::Erase;
        } else if (kind < 38) {
            w.value = static_cast<int32_t>(any_bits(rng));
        } else if (kind < 68) {
            w.value = std::bit_cast<float>(any_bits(rng));
        } else {
            std::string text(text_size(rng), 'x');
            for (char& c : text) c = static_cast<char>('a' + any_bits(rng) % 26);
            w.value = text;
        }
        writes.push_back(std::move(w));
    }
    return writes;
}

void apply(State& state, const Write& w) {
    if (w.kind == Write::Kind::Erase) {
        state.erase(w.key);
    } else if (w.kind == Write::Kind::Set) {
        state[w.key] = w.value;
    }
}

void apply(engine::PrefsStore& store, const Write& w) {
    if (w.kind == Write::Kind::Flush) {
        store.flush();
    } else if (w.kind == Write::Kind::Erase) {
        store.delete_key(w.key);
    } else if (const int32_t* i = std::get_if<int32_t>(&w.value)) {
        store.set_int(w.key, *i);
    } else if (const float* f = std::get_if<float>(&w.value)) {
        store.set_float(w.key, *f);
    } else {
        store.set_string(w.key, std::get<std::string>(w.value));
    }
}

std::string describe(const State& state) {
    std::vector<engine::PrefEntry> entries;
    for (const auto& [key, value] : state) entries.push_back({key, value});
    return prefs_test::describe(entries);
}

constexpr int kChildCouldNotOpen = 3;

// Runs in the forked child: opens the store, writes, reports each write after
// it returned with one byte on the pipe, and never returns.
[[noreturn]] void child_writes(const fs::path& dir, const std::vector<Write>& writes, int report_fd) {
    platform::OpenedPrefs opened = platform::open_player_prefs(dir);
    if (!opened.persistent || !opened.notices.empty()) ::_exit(kChildCouldNotOpen);
    for (const Write& w : writes) {
        apply(*opened.store, w);
        const char done = 'w';
        if (::write(report_fd, &done, 1) != 1) ::_exit(4);
    }
    ::_exit(0);
}

std::string integrity_of(const fs::path& file) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        std::string error = db ? sqlite3_errmsg(db) : "cannot open";
        sqlite3_close(db);
        return error;
    }
    sqlite3_stmt* statement = nullptr;
    std::string result;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW) {
        result = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    } else {
        result = sqlite3_errmsg(db);
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return result;
}

uint64_t choose_seed() {
    if (const char* fixed = std::getenv("ALIBI_PREFS_KILL_SEED")) return std::strtoull(fixed, nullptr, 10);
    return std::random_device{}();
}

TEST(PrefsKill, EveryReportedWriteSurvivesAKillAtAnyMoment) {
    const uint64_t seed = choose_seed();
    SCOPED_TRACE("seed " + std::to_string(seed) + " (rerun with ALIBI_PREFS_KILL_SEED=" + std::to_string(seed) +
                 ")");
    std::mt19937 rng(static_cast<std::mt19937::result_type>(seed));
    prefs_test::ScratchDir dir;
    const fs::path file = dir.path() / platform::kPrefsFileName;
    constexpr int kRounds = 40;
    constexpr size_t kWritesPerRound = 3000;
    State saved;  // what the store holds between rounds

    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const std::vector<Write> writes = make_writes(rng, round, kWritesPerRound);
        // Some kills land while the child is still opening (or creating) the
        // store; a few rounds run long enough for SQLite to fold a full log into
        // the file on its own.
        const int length = std::uniform_int_distribution<int>(0, 19)(rng);
        const size_t kill_after = length < 5    ? 0
                                  : length < 17 ? std::uniform_int_distribution<size_t>(1, 150)(rng)
                                                : std::uniform_int_distribution<size_t>(500, 1500)(rng);
        const int delay_us = std::uniform_int_distribution<int>(0, 2000)(rng);
        if (length < 3) {
            // Start over with no store, so the kill can land while it is being made.
            for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(fs::path(file.string() + suffix));
            saved.clear();
        }

        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0) << std::strerror(errno);
        if (pid == 0) {
            ::close(fds[0]);
            child_writes(dir.path(), writes, fds[1]);
        }
        ::close(fds[1]);

        size_t reported = 0;
        bool stalled = false;
        char buffer[256];
        while (reported < kill_after) {
            pollfd waiting{fds[0], POLLIN, 0};
            int ready = ::poll(&waiting, 1, 20000);
            if (ready < 0 && errno == EINTR) continue;
            if (ready <= 0) {
                stalled = true;
                break;
            }
            ssize_t n = ::read(fds[0], buffer, std::min(sizeof buffer, kill_after - reported));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;  // the child ended on its own
            reported += static_cast<size_t>(n);
        }
        if (delay_us > 0) ::usleep(static_cast<useconds_t>(delay_us));
        ::kill(pid, SIGKILL);
        for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) != 0;) {
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) break;
            reported += static_cast<size_t>(n);
        }
        ::close(fds[0]);
        int status = 0;
        ::waitpid(pid, &status, 0);
        ASSERT_FALSE(stalled) << "the writing child made no progress for 20 s";
        ASSERT_TRUE(WIFSIGNALED(status) || (WIFEXITED(status) && WEXITSTATUS(status) == 0))
            << "the writing child failed (status " << status << ", exit code " << WEXITSTATUS(status) << ")";

        State before = saved;
        for (size_t i = 0; i < reported; ++i) apply(before, writes[i]);
        State after = before;
        if (reported < writes.size()) apply(after, writes[reported]);
        SCOPED_TRACE(std::to_string(reported) + " writes reported");

        if (fs::exists(file)) {
            EXPECT_EQ(integrity_of(file), "ok");
        } else {
            EXPECT_EQ(reported, 0u) << "writes were reported but there is no store";
        }
        platform::OpenedPrefs opened = platform::open_player_prefs(dir.path());
        ASSERT_TRUE(opened.persistent) << joined(opened.notices);
        ASSERT_EQ(joined(opened.notices), "");
        const std::string found = prefs_test::describe(opened.store->entries());
        const bool matches = found == describe(before) || found == describe(after);
        ASSERT_TRUE(matches) << "found:\n"
                             << found << "\nexpected the state after the reported writes:\n"
                             << describe(before) << "\nor after the write under way:\n"
                             << describe(after);
        saved = found == describe(before) ? before : after;
    }
}

}  // namespace
