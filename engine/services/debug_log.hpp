#pragma once
// The debug log: plain lines, kept in memory (tests, the automation `log` command) and
// appended to the log file when one is open. One write is one line: the caller's text is
// kept as it is, except that CR and LF are written as the two characters "\r" and "\n", so a
// line never splits in two in the file. The file is only ever a regular file, and it is
// kept small: past a size limit it is renamed to "<name>.1" (replacing the one before) and
// a new file begun. Thread-safe.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class DebugLog {
public:
    static constexpr std::size_t kDefaultHistory = 10000;
    // About as much as a few hundred levels write; the file and the one before it stay
    // under twice this.
    static constexpr std::uint64_t kDefaultFileLimit = 1024 * 1024;

    explicit DebugLog(std::size_t history_limit = kDefaultHistory);

    // Adds one line. Returns false only on the write where the log file first failed; the file
    // is then closed (see file_error()) and lines go on being kept in memory.
    bool write(std::string_view line);
    // The lines written since the last take (those still in the history), oldest first.
    std::vector<std::string> take_new();
    // The last history_limit lines, oldest first.
    std::vector<std::string> all() const;

    // Appends from now on to `path`, creating it if needed; false (and file_error()) if it
    // cannot be opened or is not a regular file (a pipe, a device, a folder). Never waits.
    // Replaces any file already open. `limit`: the size at which the file is rotated.
    bool open_file(const std::filesystem::path& path, std::uint64_t limit = kDefaultFileLimit);
    void close_file();
    bool file_open() const;
    // Why the log file could not be opened or written, in plain words; empty when all is well.
    std::string file_error() const;
    // Told file_error() once, when a write to the open file first fails (not under the lock:
    // it may write to this log).
    void set_file_failure_handler(std::function<void(const std::string&)> handler);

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
    // Opens path_ for appending; false with file_error_ set. Called with the lock held.
    bool open_locked();
    // Starts a new file once this one is past the limit. Called with the lock held.
    void rotate_if_full(std::size_t next_line_bytes);

    std::filesystem::path file_path_;
    std::uint64_t file_limit_ = kDefaultFileLimit;
    std::uint64_t file_size_ = 0;
    std::string file_error_;
    std::function<void(const std::string&)> on_file_failure_;
};

}  // namespace engine
