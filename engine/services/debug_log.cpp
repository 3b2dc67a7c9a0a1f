/*
 * Writes each line to an optional file and then to a bounded in-memory history, whatever became of
 * the file. One mutex guards the file, the history and the counters. A null file_ means memory
 * only, so the failure paths just reset it and leave the reason in file_error_. Rotation and
 * open_file() both end in open_locked(), which reuses the stored path.
 */
#include "engine/services/debug_log.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

namespace engine {

namespace {

std::string escape_line_breaks(std::string_view text) {
    std::string line;
    line.reserve(text.size());
    for (char c : text) {
        if (c == '\n') {
            line += "\\n";
        } else if (c == '\r') {
            line += "\\r";
        } else {
            line += c;
        }
    }
    return line;
}

}  // namespace

// A limit of 0 is raised to 1, so the line just written is always still in the history.
DebugLog::DebugLog(std::size_t history_limit) : history_limit_(std::max<std::size_t>(history_limit, 1)) {}

bool DebugLog::write(std::string_view text) {
    std::string line = escape_line_breaks(text);
    std::function<void(const std::string&)> tell;
    std::string told;
    bool ok = true;
    {
        std::lock_guard lock(mutex_);
        if (file_) {
            rotate_if_full(line.size() + 1);
            // Rotation closes the old file before opening the next, so a failed reopen leaves
            // file_ null. It has to be reported here, because later writes find no file and skip
            // this block.
            if (!file_) {
                ok = false;
                tell = on_file_failure_;
                told = file_error_;
            }
        }
        if (file_) {
            // Flushed per line so a crash keeps everything logged before it.
            errno = 0;
            // The calls stop at the first failure, so errno belongs to that one and not to a later
            // call.
            const bool failed = std::fputs(line.c_str(), file_.get()) == EOF ||
                                std::fputc('\n', file_.get()) == EOF || std::fflush(file_.get()) != 0;
            if (failed) {
                // Saved at once, since building the message may change errno. A value of 0 means
                // no reason is known, and the text leaves it out.
                const int err = errno;
                file_error_ = "could not write the log file " + file_path_.string() +
                              (err ? ": " + std::string(std::strerror(err)) : std::string()) +
                              "; the log is now kept in memory only";
                file_.reset();
                ok = false;
                tell = on_file_failure_;
                told = file_error_;
            } else {
                file_size_ += line.size() + 1;
            }
        }
        // Moved only now, as the file step above still needs the text and its size.
        history_.push_back(std::move(line));
        ++written_;
        if (history_.size() > history_limit_) history_.pop_front();
    }
    // Both are copies made under the lock, so replacing the handler meanwhile does not disturb
    // this call.
    if (tell) tell(told);
    return ok;
}

std::vector<std::string> DebugLog::take_new() {
    std::lock_guard lock(mutex_);
    const std::uint64_t first_kept = written_ - history_.size();
    const std::uint64_t from = std::max(taken_, first_kept);
    taken_ = written_;
    return {history_.begin() + static_cast<std::ptrdiff_t>(from - first_kept), history_.end()};
}

std::vector<std::string> DebugLog::all() const {
    std::lock_guard lock(mutex_);
    return {history_.begin(), history_.end()};
}

bool DebugLog::open_file(const std::filesystem::path& path, std::uint64_t limit) {
    std::lock_guard lock(mutex_);
    file_.reset();
    file_path_ = path;
    file_limit_ = limit;
    return open_locked();
}

bool DebugLog::open_locked() {
    // Non-blocking, so a named pipe with no reader cannot hold the game up; a pipe, a
    // device or a folder is then refused, as only a regular file is a log.
    struct stat info {};
    // A missing path makes stat() fail, which is no refusal: the open below then creates the file.
    const bool other_thing = ::stat(file_path_.c_str(), &info) == 0 && !S_ISREG(info.st_mode);
    const int fd = other_thing ? -1
                               : ::open(file_path_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_NOCTTY |
                                                                O_CLOEXEC, 0644);
    std::string why;
    if (other_thing) {
        why = "it is not a regular file";
    } else if (fd < 0) {
        why = std::strerror(errno);
    } else if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        // This second look is at the descriptor itself, as the path may have come to name
        // something else since stat().
        why = "it is not a regular file";
    } else if (const int flags = ::fcntl(fd, F_GETFL); flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        why = std::strerror(errno);
    } else if (std::FILE* file = ::fdopen(fd, "a")) {
        // The stream now owns fd, so this branch must return before the close below.
        file_.reset(file);
        // Starts from what the file already holds, so text from earlier runs counts towards the
        // limit.
        file_size_ = static_cast<std::uint64_t>(info.st_size);
        file_error_.clear();
        return true;
    } else {
        why = std::strerror(errno);
    }
    if (fd >= 0) ::close(fd);
    file_error_ = "could not open the log file " + file_path_.string() + ": " + why + "; the log is kept in memory only";
    return false;
}

void DebugLog::rotate_if_full(std::size_t next_line_bytes) {
    // With a limit of 1000 and 950 bytes in the file, a line of 50 bytes with its newline still
    // fits and one of 51 rotates. An empty file is never rotated, so a line longer than the limit
    // is still written whole.
    if (file_size_ == 0 || file_size_ + next_line_bytes <= file_limit_) return;
    // An open stream would follow the renamed file and go on writing to it.
    file_.reset();
    std::filesystem::path previous = file_path_;
    previous += ".1";
    // Where the rename fails, the file is begun again in place rather than grow without end.
    if (std::rename(file_path_.c_str(), previous.c_str()) != 0) {
        const int fd = ::open(file_path_.c_str(), O_WRONLY | O_TRUNC | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd >= 0) ::close(fd);
    }
    open_locked();
}

void DebugLog::close_file() {
    std::lock_guard lock(mutex_);
    file_.reset();
}

bool DebugLog::file_open() const {
    std::lock_guard lock(mutex_);
    return file_ != nullptr;
}

// Only write() calls the handler; a failed open_file() reports through its result and
// file_error(). An empty handler turns the notice off.
void DebugLog::set_file_failure_handler(std::function<void(const std::string&)> handler) {
    std::lock_guard lock(mutex_);
    on_file_failure_ = std::move(handler);
}

std::string DebugLog::file_error() const {
    std::lock_guard lock(mutex_);
    return file_error_;
}

}  // namespace engine
