// What the player's store does with files it cannot use and folders it cannot
// write: nothing is deleted, the player is told, and the game goes on.

#include <grp.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/prefs/memory_prefs.hpp"
#include "platform/prefs/player_prefs.hpp"
#include "platform/prefs/sqlite_prefs.hpp"
#include "platform/prefs_test_support.hpp"

namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;
using platform::open_player_prefs;
using platform::OpenedPrefs;
using prefs_test::describe_tree;
using prefs_test::joined;
using prefs_test::read_bytes;
using prefs_test::ScratchDir;
using prefs_test::write_bytes;

// A table of makers puts something unusable where the store belongs, such as random bytes, a cut
// or overwritten store, or another program's database. The test then opens the folder and checks
// that the old thing was renamed without a changed byte, that one notice gives the reason, and
// that a new store works. A second table covers folders and files that forbid writing or reading;
// there the store has to run in memory and leave the folder exactly as it was. Those opens run in
// a child process without root rights when the tests run as root, and the child reports back
// through a pipe. The remaining tests cover leftover side files, a store already in use and one
// from a newer version.
fs::path with_suffix(fs::path path, const std::string& suffix) {
    path += suffix;
    return path;
}

// A linear congruential generator, so the same seed gives the same bytes on each run and a failure
// can be repeated. Unsigned arithmetic wraps at 32 bits by definition. With seed 1 the first state
// is 1015568748, whose top byte is 60.
std::string garbage(size_t size, uint32_t seed) {
    std::string out(size, '\0');
    for (char& c : out) {
        seed = seed * 1664525u + 1013904223u;
        // The top byte is taken because the low bits of such a generator repeat after short
        // cycles.
        c = static_cast<char>(seed >> 24);
    }
    return out;
}

// Works on the file directly through SQLite, past the store's own code. It returns nothing so that
// ASSERT can be used, which means a caller has to check for a fatal failure if it depends on the
// result.
void run_sql(const fs::path& file, const std::string& statements) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    int rc = sqlite3_exec(db, statements.c_str(), nullptr, nullptr, &error);
    EXPECT_EQ(rc, SQLITE_OK) << (error ? error : "");
    // `sqlite3_exec` allocates the message, so it is freed here; freeing null when there was no
    // error does nothing.
    sqlite3_free(error);
    sqlite3_close(db);
}

// A real store with enough values to span many pages, closed; returns its file.
fs::path make_real_store(const fs::path& folder, int values) {
    OpenedPrefs opened = open_player_prefs(folder);
    EXPECT_TRUE(opened.persistent) << joined(opened.notices);
    for (int i = 0; i < values; ++i) {
        // Each value is 200 equal letters, chosen by `i % 26`, so key0 and key26 both hold "a"s.
        // With 300 values that is 60000 bytes of text, well over the eight 4096-byte pages some
        // cases ask for.
        opened.store->set_string("key" + std::to_string(i), std::string(200, static_cast<char>('a' + i % 26)));
    }
    // `opened` is destroyed on return, so the caller gets the path of a store that is already
    // closed.
    return folder / platform::kPrefsFileName;
}

// A real store with `sql` run on it, put at `file`.
void add_to_real_store(const fs::path& file, const std::string& sql) {
    // The store is built in a folder of its own and only the finished file is copied, so nothing
    // else turns up next to `file`.
    ScratchDir source;
    fs::path real = make_real_store(source.path(), 3);
    run_sql(real, sql);
    // Moves everything from the write-ahead log into the main file; the copy below takes only that
    // file and would otherwise miss recent changes.
    run_sql(real, "PRAGMA wal_checkpoint(TRUNCATE);");
    fs::copy_file(real, file);
}

// One unusable thing and what the notice must say about it. `make` runs before the store is
// opened, with the folder there and the store's path still free.
struct DamageCase {
    std::string name;
    std::function<void(const fs::path& file)> make;  // puts the unusable thing where the store goes
    std::string reason;                              // words the notice must give as the reason
    std::vector<std::string> side_files;             // suffixes of the side files make() leaves
};

void PrintTo(const DamageCase& c, std::ostream* out) { *out << c.name; }

const std::vector<DamageCase>& damage_cases() {
    static const std::vector<DamageCase> table = {
        {"Garbage", [](const fs::path& file) { write_bytes(file, garbage(8192, 1)); }, "not a database", {}},
        {"ZeroLengthFile", [](const fs::path& file) { write_bytes(file, ""); }, "empty", {}},
        {"ShortFile", [](const fs::path& file) { write_bytes(file, "SQLite format 3"s); }, "not a database", {}},
        {"FolderWhereTheFileGoes",
         [](const fs::path& file) {
             // A folder with a file in it shows that the contents are kept too, not just the name.
             fs::create_directory(file);
             write_bytes(file / "note.txt", "someone's notes");
         },
         "folder",
         {}},
        {"DanglingLink",
         [](const fs::path& file) { fs::create_symlink(file.parent_path() / "gone", file); },
         "does not exist",
         {}},
        {"SqliteHeaderThenGarbage",
         [](const fs::path& file) {
             // Passes the header check (magic and our id), so SQLite itself has to refuse it.
             std::string bytes = garbage(8192, 2);
             // The literal is 15 characters and a zero byte, exactly the 16 bytes of SQLite's
             // header text; the `s` suffix keeps that zero.
             bytes.replace(0, 16, "SQLite format 3\0"s);
             // SQLite keeps the application id at byte 68, high byte first.
             bytes.replace(68, 4, "Alib");
             write_bytes(file, bytes);
         },
         "damaged",
         {}},
        {"TruncatedStore",
         [](const fs::path& file) {
             ScratchDir source;
             std::string bytes = read_bytes(make_real_store(source.path(), 300));
             // Makes sure the store really spans many pages, so that cutting it in half loses
             // pages and not just spare room.
             ASSERT_GT(bytes.size(), 8 * 4096u);
             // The first half still has a valid header, so checking the header alone would not
             // notice the loss.
             write_bytes(file, bytes.substr(0, bytes.size() / 2));
         },
         "damaged",
         {}},
        {"OverwrittenPage",
         [](const fs::path& file) {
             ScratchDir source;
             std::string bytes = read_bytes(make_real_store(source.path(), 300));
             ASSERT_GT(bytes.size(), 8 * 4096u);
             // Overwrites bytes 16384 to 20479, the fifth page if pages are 4096 bytes. The header
             // on the first page stays whole, and the size check above keeps the range inside the
             // file.
             bytes.replace(4 * 4096, 4096, std::string(4096, '\xa5'));
             write_bytes(file, bytes);
         },
         "damaged",
         {}},
        {"DamagedStoreWithItsLog",
         [](const fs::path& file) {
             // A store whose latest write is still in its log, copied while open;
             // folding that log in on close would change the file before it is kept.
             ScratchDir source;
             fs::path real = make_real_store(source.path(), 300);
             sqlite3* db = nullptr;
             ASSERT_EQ(sqlite3_open(real.c_str(), &db), SQLITE_OK);
             // With automatic checkpoints off, the update stays in the log and does not reach the
             // main file.
             ASSERT_EQ(sqlite3_exec(db,
                                    "PRAGMA wal_autocheckpoint = 0; "
                                    "UPDATE prefs SET value = 'changed' WHERE key = 'key1';",
                                    nullptr, nullptr, nullptr),
                       SQLITE_OK);
             // Both files are read before the close below, since closing the last connection folds
             // the log in and removes it.
             std::string bytes = read_bytes(real);
             std::string wal = read_bytes(with_suffix(real, "-wal"));
             sqlite3_close(db);
             ASSERT_GT(wal.size(), 0u);
             // Only the last page of the main file is spoilt; the log is copied as it was.
             bytes.replace(bytes.size() - 4096, 4096, std::string(4096, '\xa5'));
             write_bytes(file, bytes);
             write_bytes(with_suffix(file, "-wal"), wal);
         },
         "damaged",
         {"-wal"}},
        {"OtherProgramsDatabase",
         [](const fs::path& file) { run_sql(file, "CREATE TABLE scores (name TEXT, points INTEGER);"); },
         "not an Alibi preferences file",
         {}},
        {"OurIdWithoutOurTable",
         [](const fs::path& file) {
             // The id is the four bytes "Alib" read as one number, 0x416c6962. With id and version
             // both right, only the missing table can give this file away.
             run_sql(file, "PRAGMA application_id = 1097623906; PRAGMA user_version = 1; "
                           "CREATE TABLE settings (k TEXT, v TEXT);");
         },
         "does not hold the table",
         {}},
        {"ValueOfUnknownType",
         [](const fs::path& file) {
             ScratchDir source;
             fs::path real = make_real_store(source.path(), 3);
             run_sql(real, "PRAGMA ignore_check_constraints = ON; INSERT INTO prefs VALUES ('odd', 7, x'00');");
             fs::copy_file(real, file);
         },
         "CHECK constraint failed",
         {}},
        // Everything in the file must be what the game made: anything else could act on its own
        // (a trigger can rewrite the balance as it is saved).
        {"TriggerAdded",
         [](const fs::path& file) {
             add_to_real_store(file, "CREATE TRIGGER rich AFTER UPDATE ON prefs BEGIN "
                                     "UPDATE prefs SET value = 999999 WHERE key = 'key0'; END;");
         },
         "did not make: the trigger \"rich\"",
         {}},
        {"ViewAdded",
         [](const fs::path& file) { add_to_real_store(file, "CREATE VIEW everything AS SELECT * FROM prefs;"); },
         "did not make: the view \"everything\"",
         {}},
        {"TableAdded",
         [](const fs::path& file) { add_to_real_store(file, "CREATE TABLE extra (x INTEGER);"); },
         "did not make: the table \"extra\"",
         {}},
        {"IndexAdded",
         [](const fs::path& file) { add_to_real_store(file, "CREATE INDEX by_type ON prefs (type);"); },
         "did not make: the index \"by_type\"",
         {}},
        {"GarbageWithSideFiles",
         [](const fs::path& file) {
             // Three different seeds give three different contents, so files that were swapped or
             // mixed up would be noticed.
             write_bytes(file, garbage(4096, 3));
             write_bytes(with_suffix(file, "-wal"), garbage(3000, 4));
             write_bytes(with_suffix(file, "-shm"), garbage(2000, 5));
         },
         "not a database",
         {"-wal", "-shm"}},
    };
    return table;
}

// prefs.sqlite3.unreadable-YYYYMMDD-HHMMSS, then -N when that name was taken.
bool is_kept_aside_name(const std::string& name) {
    // Checks the name from left to right: fixed prefix, date and time by shape, then an optional
    // counter. "-2" after the time is accepted, while "-" alone or "2" without the dash is
    // refused.
    const std::string prefix = "prefs.sqlite3.unreadable-";
    const std::string shape = "dddddddd-dddddd";
    // The length is checked here so that the loop below cannot read past the end of a short name.
    if (name.compare(0, prefix.size(), prefix) != 0 || name.size() < prefix.size() + shape.size()) return false;
    for (size_t i = 0; i < shape.size(); ++i) {
        char c = name[prefix.size() + i];
        // A "d" in the shape stands for a digit and any other character for itself. The cast
        // matters because `isdigit` is undefined for negative values, which a plain char may hold.
        if (shape[i] == 'd' ? !std::isdigit(static_cast<unsigned char>(c)) : c != shape[i]) return false;
    }
    std::string rest = name.substr(prefix.size() + shape.size());
    if (rest.empty()) return true;
    return rest.size() > 1 && rest[0] == '-' &&
           rest.find_first_not_of("0123456789", 1) == std::string::npos;
}

class DamagedStore : public testing::TestWithParam<DamageCase> {};

TEST_P(DamagedStore, IsKeptAsideUntouchedAndAFreshStoreStarts) {
    const DamageCase& c = GetParam();
    ScratchDir dir;
    const fs::path file = dir.path() / platform::kPrefsFileName;
    // An ASSERT inside `make` only leaves that function; this turns it into the end of the test,
    // so a half-built case is not judged.
    ASSERT_NO_FATAL_FAILURE(c.make(file));
    // Taken before the open, as the description covers a file's bytes, a link's target or a
    // folder's whole contents.
    const std::string before = describe_tree(file);
    std::vector<std::string> sides_before;
    for (const std::string& suffix : c.side_files) sides_before.push_back(describe_tree(with_suffix(file, suffix)));

    OpenedPrefs opened = open_player_prefs(dir.path());
    ASSERT_TRUE(opened.persistent) << joined(opened.notices);
    ASSERT_EQ(opened.notices.size(), 1u) << joined(opened.notices);
    // The main file comes first in the list, followed by its side files in the order the case
    // names them; the checks below index by that order.
    ASSERT_EQ(opened.kept_aside.size(), 1 + c.side_files.size()) << joined(opened.notices);

    const fs::path& kept = opened.kept_aside[0];
    const std::string& notice = opened.notices[0];
    EXPECT_EQ(kept.parent_path(), dir.path());
    EXPECT_TRUE(is_kept_aside_name(kept.filename().string())) << kept;
    EXPECT_NE(notice.find("\"" + kept.string() + "\""), std::string::npos) << notice;
    EXPECT_NE(notice.find(c.reason), std::string::npos) << notice;
    EXPECT_EQ(describe_tree(kept), before);
    for (size_t i = 0; i < c.side_files.size(); ++i) {
        // A side file keeps its suffix after the new name, so it still sits beside the file it
        // belongs to.
        EXPECT_EQ(opened.kept_aside[1 + i], with_suffix(kept, c.side_files[i]));
        EXPECT_EQ(describe_tree(with_suffix(kept, c.side_files[i])), sides_before[i]) << c.side_files[i];
    }

    EXPECT_TRUE(opened.store->entries().empty());
    opened.store->set_string("after", "fresh");
    // Closes the fresh store so that the next open finds it free and has to read from disk.
    opened.store.reset();
    OpenedPrefs again = open_player_prefs(dir.path());
    EXPECT_TRUE(again.persistent);
    EXPECT_EQ(joined(again.notices), "");
    EXPECT_EQ(again.store->get_string("after"), "fresh");
    // Looks once more, because writing, closing and reopening the new store must not touch the old
    // file either.
    EXPECT_EQ(describe_tree(kept), before);
}

INSTANTIATE_TEST_SUITE_P(Prefs, DamagedStore, testing::ValuesIn(damage_cases()),
                         [](const testing::TestParamInfo<DamageCase>& param) { return param.param.name; });

// The rounds run quickly enough to fall within the same second, where the time in the name is not
// enough to tell the kept files apart.
TEST(DamagedStoreAgain, EachDamagedFileGetsItsOwnName) {
    ScratchDir dir;
    const fs::path file = dir.path() / platform::kPrefsFileName;
    std::vector<std::string> contents = {garbage(1000, 10), garbage(1000, 11), garbage(1000, 12)};
    std::vector<fs::path> kept;
    for (const std::string& bytes : contents) {
        // The fresh store from the previous round goes first, as if the player had moved it.
        std::error_code ec;
        // In the first round there is nothing to remove, which is no error.
        fs::remove(file, ec);
        write_bytes(file, bytes);
        OpenedPrefs opened = open_player_prefs(dir.path());
        ASSERT_TRUE(opened.persistent) << joined(opened.notices);
        ASSERT_EQ(opened.kept_aside.size(), 1u) << joined(opened.notices);
        kept.push_back(opened.kept_aside[0]);
    }
    for (size_t i = 0; i < kept.size(); ++i) {
        // Matching contents show that no later file was written over an earlier one; comparing
        // each name with those before it shows that no name was used twice.
        EXPECT_EQ(read_bytes(kept[i]), contents[i]) << kept[i];
        for (size_t j = 0; j < i; ++j) EXPECT_NE(kept[i], kept[j]);
    }
}

// Side files with no store beside them would otherwise be read into the new store.
TEST(LeftoverSideFiles, AreKeptAsideBeforeAFreshStoreStarts) {
    ScratchDir dir;
    const fs::path file = dir.path() / platform::kPrefsFileName;
    const std::string wal = garbage(5000, 20);
    // Only the log is written and no main file, so the one entry expected in `kept_aside` is the
    // log itself.
    write_bytes(with_suffix(file, "-wal"), wal);

    OpenedPrefs opened = open_player_prefs(dir.path());
    ASSERT_TRUE(opened.persistent) << joined(opened.notices);
    ASSERT_EQ(opened.kept_aside.size(), 1u);
    EXPECT_EQ(read_bytes(opened.kept_aside[0]), wal);
    ASSERT_EQ(opened.notices.size(), 1u);
    EXPECT_NE(opened.notices[0].find(opened.kept_aside[0].string()), std::string::npos) << opened.notices[0];
    opened.store->set_int("n", 3);
    opened.store.reset();
    EXPECT_EQ(open_player_prefs(dir.path()).store->get_int("n"), 3);
}

// ---- No way to save: the game runs on a memory store and says so once. ----

size_t count_not_saved(const std::vector<std::string>& notices) {
    size_t n = 0;
    // Each comparison adds 0 or 1, so this counts notices holding the words, not how often the
    // words occur.
    for (const std::string& notice : notices) n += notice.find("will not be saved") != std::string::npos;
    return n;
}

TEST(UnwritableDataFolder, FolderThatCannotBeMadeFallsBackToMemory) {
    // A folder under a regular file cannot be made, even by root.
    ScratchDir scratch;
    // `data` would lie beneath a plain file, which no permission can make possible, so the test
    // needs no change of user.
    const fs::path blocker = scratch.path() / "blocker";
    write_bytes(blocker, "a plain file");
    const fs::path data = blocker / "alibi";

    OpenedPrefs opened = open_player_prefs(data);
    ASSERT_NE(opened.store, nullptr);
    EXPECT_FALSE(opened.persistent);
    ASSERT_EQ(opened.notices.size(), 1u) << joined(opened.notices);
    EXPECT_EQ(count_not_saved(opened.notices), 1u) << opened.notices[0];
    EXPECT_NE(opened.notices[0].find(data.string()), std::string::npos) << opened.notices[0];
    // The fallback must be the memory store, and the lines below show that it takes writes and
    // gives them back.
    EXPECT_NE(dynamic_cast<engine::MemoryPrefs*>(opened.store.get()), nullptr);
    opened.store->set_float("volume", 0.6f);
    EXPECT_EQ(opened.store->get_float("volume"), 0.6f);
    EXPECT_EQ(read_bytes(blocker), "a plain file");
}

// What the checks need to know about an open, in plain values that can be sent from one process to
// another. A store itself could not be.
struct Outcome {
    bool persistent = false;
    std::vector<std::string> notices;
    std::string entries;
    bool memory_store_works = false;
};

// Describes the entries before writing its own key, so "written this session" does not show up
// among what the store started with.
Outcome summarise(OpenedPrefs& opened) {
    Outcome out;
    out.persistent = opened.persistent;
    out.notices = opened.notices;
    out.entries = prefs_test::describe(opened.store->entries());
    opened.store->set_int("written this session", 42);
    out.memory_store_works = opened.store->get_int("written this session") == 42;
    return out;
}

// Puts the length in front, so "Ada" becomes "3:Ada". Colons and line breaks inside a field need
// no escaping, because the reader goes by the count.
void put_field(std::string& out, const std::string& field) { out += std::to_string(field.size()) + ":" + field; }

// Takes one field off the front of `in`. From "3:Ada1:1" it reads length 3, gives "Ada" and leaves
// "1:1". A missing colon or too few bytes returns false and leaves both arguments as they were.
bool take_field(std::string_view& in, std::string& field) {
    size_t colon = in.find(':');
    if (colon == std::string_view::npos) return false;
    size_t size = std::stoul(std::string(in.substr(0, colon)));
    if (in.size() < colon + 1 + size) return false;
    field = std::string(in.substr(colon + 1, size));
    in.remove_prefix(colon + 1 + size);
    return true;
}

// Used as both the group and the user id when the child gives up root.
constexpr uid_t kNobody = 65534;

// Opens the store as a player who may not write where the folder forbids it.
// Root may write anywhere, so as root the open runs in a child process that
// gives root up first. Sets skip when that is impossible here.
Outcome open_without_root(const fs::path& data, std::string& skip) {
    // Without root the permissions already apply to this process, so no child is needed.
    if (::geteuid() != 0) {
        OpenedPrefs opened = open_player_prefs(data);
        return summarise(opened);
    }
    int fds[2];
    if (::pipe(fds) != 0) {
        ADD_FAILURE() << "pipe: " << std::strerror(errno);
        return {};
    }
    pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        std::string message;
        // The order matters: groups and group id must go while the process is still root, as it
        // may no longer change them once the user id is given up.
        if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) {
            // The first letter tells the parent what follows: "S" for a reason to skip, "O" for an
            // outcome.
            message = "S" + std::string(std::strerror(errno));
        } else {
            OpenedPrefs opened = open_player_prefs(data);
            Outcome outcome = summarise(opened);
            message = "O";
            // The parent takes the fields in this same order, with the number of notices ahead of
            // the notices, so both sides have to be changed together.
            put_field(message, outcome.persistent ? "1" : "0");
            put_field(message, outcome.memory_store_works ? "1" : "0");
            put_field(message, outcome.entries);
            put_field(message, std::to_string(outcome.notices.size()));
            for (const std::string& notice : outcome.notices) put_field(message, notice);
        }
        size_t sent = 0;
        while (sent < message.size()) {
            // A pipe may accept only part of a long message, so the loop goes on from where the
            // last write stopped.
            ssize_t n = ::write(fds[1], message.data() + sent, message.size() - sent);
            if (n <= 0) break;
            sent += static_cast<size_t>(n);
        }
        ::_exit(0);
    }
    ::close(fds[1]);
    std::string message;
    char buffer[4096];
    // Reads until every write end is closed, which is why the parent has just closed its own;
    // otherwise the end would never come. Reading before waiting also matters, since a child with
    // a report larger than the pipe can hold would block while the parent waited for it.
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) != 0;) {
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) break;
        message.append(buffer, static_cast<size_t>(n));
    }
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // An empty message counts as a failure even after a normal exit, and it keeps `message[0]`
    // below meaningful.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || message.empty()) {
        ADD_FAILURE() << "the unprivileged child ended badly (status " << status << ")";
        return {};
    }
    if (message[0] == 'S') {
        skip = "running as root, and root could not be given up to test an unwritable folder: " + message.substr(1);
        return {};
    }
    Outcome outcome;
    std::string_view in(message);
    in.remove_prefix(1);
    std::string persistent, works, count;
    // The && chain takes the fields strictly in order and stops at the first bad one, so `count`
    // is filled only if all went well.
    bool ok = take_field(in, persistent) && take_field(in, works) && take_field(in, outcome.entries) &&
              take_field(in, count);
    // `ok` is tested first, so `std::stoul` is never given an empty count, which would make it
    // throw.
    for (size_t i = 0; ok && i < std::stoul(count); ++i) {
        outcome.notices.emplace_back();
        ok = take_field(in, outcome.notices.back());
    }
    if (!ok) ADD_FAILURE() << "garbled report from the unprivileged child";
    outcome.persistent = persistent == "1";
    outcome.memory_store_works = works == "1";
    return outcome;
}

// A data folder that cannot be used as usual. `setup` fills it while it is still writable, and
// `folder_perms` is applied afterwards.
struct ReadOnlyCase {
    std::string name;
    std::function<void(const fs::path& data)> setup;
    fs::perms folder_perms;
    std::string entries;                      // what the memory store starts with
    std::vector<std::string> notice_words;  // besides "will not be saved"
};

void PrintTo(const ReadOnlyCase& c, std::ostream* out) { *out << c.name; }

// Read and execute for everybody, write for nobody. Execute has to stay, since files in a folder
// cannot be reached without it.
constexpr fs::perms kReadOnlyFolder = fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                      fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec;

// The store closes on return, so the later open does not find it in use.
void save_sample(const fs::path& data) {
    OpenedPrefs opened = open_player_prefs(data);
    ASSERT_TRUE(opened.persistent) << joined(opened.notices);
    opened.store->set_int("level", 4);
    opened.store->set_float("volume", 0.6f);
    opened.store->set_string("name", "Ada");
}

std::string sample_entries() {
    // Listed in key order, as `entries()` gives them, because the result is compared as text.
    return prefs_test::describe({{"level", 4}, {"name", "Ada"s}, {"volume", 0.6f}});
}

const std::vector<ReadOnlyCase>& read_only_cases() {
    static const std::vector<ReadOnlyCase> table = {
        {"SavedStoreIsStillRead", save_sample, kReadOnlyFolder, sample_entries(), {"cannot be changed", "loaded"}},
        {"ReadOnlyFileInWritableFolder",
         [](const fs::path& data) {
             save_sample(data);
             // Only the file is read-only here; the folder itself stays open to all.
             fs::permissions(data / platform::kPrefsFileName,
                             fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
         },
         fs::perms::all,
         sample_entries(),
         {"cannot be changed", "loaded"}},
        {"DamagedFileIsLeftAsItIs",
         [](const fs::path& data) { write_bytes(data / platform::kPrefsFileName, garbage(3000, 30)); },
         kReadOnlyFolder,
         "",
         {"could not be read", "left as it is"}},
        {"NoStoreYet", [](const fs::path&) {}, kReadOnlyFolder, "", {"could not be made"}},
        // Not damaged, only not ours to read: it stays where it is, for its owner.
        {"StoreThisUserMayNotRead",
         [](const fs::path& data) {
             save_sample(data);
             fs::permissions(data / platform::kPrefsFileName, fs::perms::owner_read | fs::perms::owner_write);
         },
         fs::perms::all,
         "",
         {"cannot be read", "Permission denied", "left in place"}},
    };
    return table;
}

class ReadOnlyDataFolder : public testing::TestWithParam<ReadOnlyCase> {};

TEST_P(ReadOnlyDataFolder, GameRunsOnWithoutSavingAndTouchesNothing) {
    const ReadOnlyCase& c = GetParam();
    ScratchDir scratch;
    // The scratch folder is made for its owner alone, and the child without root could not pass
    // through it to reach `data`.
    fs::permissions(scratch.path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                        fs::perms::others_read | fs::perms::others_exec);
    const fs::path data = scratch.path() / "data";
    fs::create_directory(data);
    ASSERT_NO_FATAL_FAILURE(c.setup(data));
    // Comes after the setup, which still has to write into the folder.
    fs::permissions(data, c.folder_perms);
    const std::string before = describe_tree(data);

    std::string skip;
    Outcome outcome = open_without_root(data, skip);
    // Gives the owner full rights back before any check can end the test, so that the folder can
    // be read and removed even after a skip.
    fs::permissions(data, fs::perms::owner_all, fs::perm_options::add);
    if (!skip.empty()) GTEST_SKIP() << skip;

    EXPECT_FALSE(outcome.persistent);
    ASSERT_EQ(outcome.notices.size(), 1u) << joined(outcome.notices);
    const std::string& notice = outcome.notices[0];
    EXPECT_EQ(count_not_saved(outcome.notices), 1u) << notice;
    EXPECT_NE(notice.find(data.string()), std::string::npos) << notice;
    for (const std::string& word : c.notice_words) EXPECT_NE(notice.find(word), std::string::npos) << notice;
    // The memory store starts with the saved values when they could be read, and with none
    // otherwise.
    EXPECT_EQ(outcome.entries, c.entries);
    EXPECT_TRUE(outcome.memory_store_works);
    // The description takes in every file in the folder, so a stray log or a renamed file left by
    // the open would show here.
    EXPECT_EQ(describe_tree(data), before);
}

INSTANTIATE_TEST_SUITE_P(Prefs, ReadOnlyDataFolder, testing::ValuesIn(read_only_cases()),
                         [](const testing::TestParamInfo<ReadOnlyCase>& param) { return param.param.name; });

// The first store keeps its hold on the file while the second is opened in the same folder. The
// second must treat this as a store in use and not as damage, so nothing is moved aside.
TEST(StoreInUse, SecondOpenRunsInMemoryAndLeavesTheFileAlone) {
    ScratchDir dir;
    OpenedPrefs first = open_player_prefs(dir.path());
    ASSERT_TRUE(first.persistent) << joined(first.notices);
    first.store->set_int("level", 2);

    OpenedPrefs second = open_player_prefs(dir.path());
    EXPECT_FALSE(second.persistent);
    ASSERT_EQ(second.notices.size(), 1u) << joined(second.notices);
    EXPECT_EQ(count_not_saved(second.notices), 1u);
    EXPECT_NE(second.notices[0].find("another copy"), std::string::npos) << second.notices[0];
    EXPECT_TRUE(second.kept_aside.empty());
    // Written to memory only; if it reached the file, the last check would find 9.
    second.store->set_int("level", 9);

    first.store->set_int("level", 3);
    // The second store is closed last, so anything it wrote on closing would come after the first
    // one's 3 and be seen.
    first.store.reset();
    second.store.reset();
    OpenedPrefs third = open_player_prefs(dir.path());
    EXPECT_EQ(joined(third.notices), "");
    EXPECT_EQ(third.store->get_int("level"), 3);
}

TEST(StoreFromNewerVersion, IsLeftUnchangedAndNothingIsSaved) {
    ScratchDir dir;
    const fs::path file = make_real_store(dir.path(), 2);
    // One above the version 1 that the table of damaged files uses for a current store.
    ASSERT_NO_FATAL_FAILURE(run_sql(file, "PRAGMA user_version = 2;"));
    const std::string before = read_bytes(file);

    OpenedPrefs opened = open_player_prefs(dir.path());
    EXPECT_FALSE(opened.persistent);
    ASSERT_EQ(opened.notices.size(), 1u) << joined(opened.notices);
    EXPECT_NE(opened.notices[0].find("newer version"), std::string::npos) << opened.notices[0];
    // A store from a newer version is whole, so it must not be renamed as an unreadable one would
    // be.
    EXPECT_TRUE(opened.kept_aside.empty());
    // Closing comes before the comparison, so a change made only on close would be caught too.
    opened.store.reset();
    EXPECT_EQ(read_bytes(file), before);
}

}  // namespace
