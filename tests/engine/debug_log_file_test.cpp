// The debug log's file: only ever a regular file, opened without waiting, and
// kept small by starting a new one (keeping the one before) past a size limit.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/services/debug_log.hpp"

namespace {

namespace fs = std::filesystem;
using engine::DebugLog;

// Owns a fresh folder for one test. The destructor removes it with whatever the test put inside,
// so no log is left over to count towards another test's limit.
struct Scratch {
    fs::path path;
    Scratch() {
        std::string pattern = (fs::temp_directory_path() / "alibi-log-XXXXXX").string();
        // mkdtemp writes the unique name over the X's in the buffer itself, so the pattern has to
        // be a writable string that lives until the path has copied it.
        path = ::mkdtemp(pattern.data());
    }
    ~Scratch() {
        // With an error_code, a failed removal is ignored instead of throwing out of a destructor.
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

// One kind of thing that can stand where the log should be; `make` puts it at the given path
// before the log is opened.
struct NotAFile {
    const char* name;
    std::function<void(const fs::path& log)> make;
};

// googletest finds this by argument lookup and prints the case's name instead of the raw bytes of
// the struct.
void PrintTo(const NotAFile& c, std::ostream* out) { *out << c.name; }

class LogPathThatIsNotAFile : public testing::TestWithParam<NotAFile> {};

// Opens in a child, so that an open that waits for ever shows as a failure, not a hung test.
TEST_P(LogPathThatIsNotAFile, IsRefusedAtOnceAndTheLogStaysInMemory) {
    Scratch dir;
    const fs::path log = dir.path / "alibi.log";
    GetParam().make(log);
    const pid_t child = ::fork();
    // The child reports only through its exit code and leaves by _exit, so the Scratch destructor
    // does not remove the folder while the parent still uses it. If the open blocks, the alarm's
    // signal ends the child after five seconds.
    if (child == 0) {
        ::alarm(5);
        DebugLog debug_log;
        const bool opened = debug_log.open_file(log);
        const bool says_so = debug_log.file_error().find("not a regular file") != std::string::npos &&
                             debug_log.file_error().find(log.string()) != std::string::npos;
        // A refused file must not cost the entry: write still succeeds and the one line is found
        // in memory.
        const bool kept = debug_log.write("kept") && debug_log.all().size() == 1;
        ::_exit(!opened && says_so && kept ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status)) << "the open did not come back (killed by signal "
                                   << (WIFSIGNALED(status) ? WTERMSIG(status) : 0) << ")";
    // A child ended by a signal has no exit code, so it is read as -1 and fails here too.
    EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 0)
        << "the open was not refused with a message naming the file";
}

// Opening a pipe for writing normally waits for a reader, which is the case the alarm is for. The
// two links lead to devices, so judging the link alone would not be enough.
INSTANTIATE_TEST_SUITE_P(
    DebugLog, LogPathThatIsNotAFile,
    testing::Values(NotAFile{"NamedPipeWithNoReader", [](const fs::path& log) { ::mkfifo(log.c_str(), 0644); }},
                    NotAFile{"LinkToAFullDevice",
                             [](const fs::path& log) { fs::create_symlink("/dev/full", log); }},
                    NotAFile{"LinkToTheNullDevice",
                             [](const fs::path& log) { fs::create_symlink("/dev/null", log); }},
                    NotAFile{"Folder", [](const fs::path& log) { fs::create_directory(log); }}),
    [](const testing::TestParamInfo<NotAFile>& info) { return std::string(info.param.name); });

// A file that cannot be opened reads as no lines.
std::vector<std::string> lines_of(const fs::path& file) {
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST(DebugLogFile, PastItsLimitStartsANewFileAndKeepsOnlyThePreviousOne) {
    Scratch dir;
    const fs::path log = dir.path / "alibi.log";
    constexpr uint64_t kLimit = 4096;
    DebugLog debug_log;
    ASSERT_TRUE(debug_log.open_file(log, kLimit)) << debug_log.file_error();
    std::vector<std::string> written;
    // The lines take 22 to 24 bytes each with their newline, 23890 bytes in all, so the limit of
    // 4096 is passed several times and older files have to go.
    for (int i = 0; i < 1000; ++i) {
        written.push_back("line " + std::to_string(i) + " of a long game");
        debug_log.write(written.back());
    }
    fs::path previous = log;
    // += appends to the file name itself, giving alibi.log.1, where / would have made a folder
    // level.
    previous += ".1";
    EXPECT_LE(fs::file_size(log), kLimit);
    EXPECT_LE(fs::file_size(previous), kLimit);
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(dir.path)) files.push_back(entry.path().filename().string());
    EXPECT_THAT(files, testing::UnorderedElementsAre("alibi.log", "alibi.log.1"));
    // The newest lines, in order and whole, across the two files.
    std::vector<std::string> kept = lines_of(previous);
    for (const std::string& line : lines_of(log)) kept.push_back(line);
    ASSERT_FALSE(kept.empty());
    // Keeps the iterator arithmetic below from reaching before the start of `written`.
    ASSERT_LE(kept.size(), written.size());
    EXPECT_EQ(kept, std::vector<std::string>(written.end() - static_cast<long>(kept.size()), written.end()));
    // 25 is just above the longest line's 24 bytes, so at least 164 lines must remain (164 * 25 =
    // 4100).
    EXPECT_GT(kept.size() * 25, kLimit) << "more than one file's worth is kept";
}

TEST(DebugLogFile, ALogLeftFromAnEarlierRunCountsTowardsTheLimit) {
    Scratch dir;
    const fs::path log = dir.path / "alibi.log";
    // The temporary stream closes at the end of this statement, so all 5001 bytes are in the file
    // before the log opens it.
    std::ofstream(log) << std::string(5000, 'x') << "\n";
    DebugLog debug_log;
    ASSERT_TRUE(debug_log.open_file(log, 4096));
    debug_log.write("first of this run");
    EXPECT_EQ(lines_of(log), std::vector<std::string>{"first of this run"});
}

}  // namespace
