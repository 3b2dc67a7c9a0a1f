#pragma once
// The debug log: plain lines, kept in memory (tests, the automation `log` command) and
// appended to the log file when one is open. One write is one line: the caller's text is
// kept as it is, except that CR and LF are written as the two characters "\r" and "\n", so a
// line never splits in two in the file. Thread-safe.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class DebugLog {
public:
    static constexpr std::size_t kDefaultHistory = 10000;

    explicit DebugLog(std::size_t history_limit = kDefaultHistory);

    // Adds one line. Returns false only on the write where the log file first failed; the file
    // is then closed (see file_error()) and lines go on being kept in memory.
    bool write(std::string_view line);
    // The lines written since the last take (those still in the history), oldest first.
    std::vector<std::string> take_new();
    // The last history_limit lines, oldest first.
    std::vector<std::string> all() const;

    // Appends from now on to `path`, creating it if needed; false (and file_error()) if it
    // cannot be opened. Replaces any file already open.
    bool open_file(const std::filesystem::path& path);
    void close_file();
    bool file_open() const;
    // Why the log file could not be opened or written, in plain words; empty when all is well.
    std::string file_error() const;

private:
    struct CloseFile {
        void operator()(std::FILE* f) const { std::fclose(f); }
    };

    mutable std::mutex mutex_;
    std::size_t history_limit_;
    std::deque<std::string> history_;
    std::uint64_t written_ = 0;  // lines ever written
    std::uint64_t taken_ = 0;    // lines written before the last take_new
    std::unique_ptr<std::FILE, CloseFile> file_;
    std::filesystem::path file_path_;
    std::string file_error_;
};

}  // namespace engine
